/*
 * Draws a collapsible group of source cards, either paused ones or ones with nothing due, under a
 * header that shows their count. The constructor builds every card at once and hides it; a click
 * on the header goes to setExpanded(), which only shows or hides what exists. Taps on a card and
 * choices in its menu are passed to the two callbacks together with the source, and the group
 * itself changes no data.
 */
#include "features/bills/ui/kind_tab/components/source_group.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/bills/ui/kind_tab/components/detail_sections.h"
#include "features/bills/ui/kind_tab/components/kind_menu.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {
namespace {

constexpr auto kSourcePauseIcon = static_cast<MaterialIcon>(0xe036);
constexpr auto kEventBusyIcon = static_cast<MaterialIcon>(0xe615);

}  // namespace

SourceGroup::SourceGroup(const QString& title, QList<ScheduleSource> sources, bool paused,
                         std::function<void(const ScheduleSource&)> onOpen,
                         std::function<void(const ScheduleSource&, ScheduleAction)> onAction, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
  setObjectName(QStringLiteral("SourceGroup"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // An empty group takes no height and gets no header. setExpanded() and headerText() test header_
  // for null to cover this case.
  if (sources_.isEmpty()) {
    setFixedHeight(0);
    return;
  }
  const ColorScheme& c = appColors();
  auto* headerRow = new ClickableRow;
  headerRow->setObjectName(QStringLiteral("sourceGroupHeader"));
  headerRow->setCursor(Qt::PointingHandCursor);
  auto* line = new QHBoxLayout(headerRow);
  line->setContentsMargins(4, 12, 4, 4);
  // The count is taken once: a title "Paused" with three sources reads "Paused (3)".
  header_ = makeSpacedCapsLabel(title + QStringLiteral(" (") + QString::number(sources_.size()) + QLatin1Char(')'));
  line->addWidget(header_);
  chevron_ = new IconView(MaterialIcon::ExpandMore, 18, c.onSurfaceVariant);
  line->addWidget(chevron_);
  line->addStretch();
  column->addWidget(headerRow);

  for (const ScheduleSource& s : sources_) {
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("sourceCard"));
    card->setFill(c.surfaceContainerLowest);
    card->setBorder(c.outlineVariant, 1);
    // The slot copies both the callback and the source, as it runs long after this loop's
    // reference is gone. An empty callback makes the tap do nothing.
    card->setOnTap([onOpen, s] {
      if (onOpen) onOpen(s);
    });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 6, 10);
    row->setSpacing(12);
    // The one paused flag holds for the whole group: it picks the icon, the second line, the menu
    // entries and the dimming.
    row->addWidget(new IconView(paused ? kSourcePauseIcon : kEventBusyIcon, 22, c.onSurfaceVariant));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(s.name);
    name->setFont(textFont(TextRole::BodyLarge));
    texts->addWidget(name);
    texts->addWidget(makeLabel(paused ? QStringLiteral("Paused - not counted") : QStringLiteral("Nothing due this month"),
                               TextRole::BodySmall, true));
    row->addLayout(texts, 1);
    auto* amount = makeLabel(formatCurrency(s.amount), TextRole::BodyMedium);
    amount->setFont(weightedFont(TextRole::BodyMedium, QFont::DemiBold));
    row->addWidget(amount);
    QList<ActionEntry> entries{{ScheduleAction::edit, QStringLiteral("Edit"), MaterialIcon::Edit, true, false}};
    entries << sourceActions(s.kind, paused);
    row->addWidget(new KindMenu(entries, [onAction, s](ScheduleAction a) {
      if (onAction) onAction(s, a);
    }));
    if (paused) {
      // The effect covers the whole card, its menu button included. The card takes ownership of
      // it.
      auto* dim = new QGraphicsOpacityEffect(card);
      dim->setOpacity(0.6);
      card->setGraphicsEffect(dim);
    }
    // Cards start hidden to agree with the ExpandMore chevron set above.
    card->hide();
    cards_.append(card);
    column->addWidget(card);
  }
  connect(headerRow, &ClickableRow::clicked, this, [this] { setExpanded(!expanded_); });
}

// Flag, chevron and cards change together here, so expanding from elsewhere should also go through
// this method. On an empty group it returns before touching the flag.
void SourceGroup::setExpanded(bool expanded) {
  if (!header_) return;
  expanded_ = expanded;
  chevron_->setGlyph(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore);
  for (CardFrame* card : cards_) card->setVisible(expanded);
}

QString SourceGroup::headerText() const { return header_ ? header_->text() : QString(); }

}  // namespace cw::schedule
