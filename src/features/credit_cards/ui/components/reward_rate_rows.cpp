/*
 * Builds the widgets that present a card's reward rates: the row for one rate, the empty state,
 * the banner, the summary box and the value pill. RateRowView does the layout and the menu, while
 * RateRow and PendingRateRow only turn their own rate type into its badge, title and note. User
 * actions leave through std::function callbacks, so nothing here changes a rate itself. The make
 * functions return widgets without a parent, which the caller has to put into a layout or own.
 * Colours are taken from appColors() during construction and written into the style sheets as
 * text.
 */
#include "features/credit_cards/ui/components/reward_rate_rows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/utils/reward_rate_format.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The texts are set once, here; a changed rate needs a new row. Either callback may be empty, in
// which case its menu entry still shows but does nothing.
RateRowView::RateRowView(const QString& badge, const QString& title, const std::optional<QString>& note,
                         std::function<void()> onEdit, std::function<void()> onRemove, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("rateRow"));
  const ColorScheme& c = appColors();
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 8, 4, 8);
  h->setSpacing(14);
  badge_ = new QLabel(badge);
  badge_->setObjectName(QStringLiteral("rateBadge"));
  badge_->setAlignment(Qt::AlignCenter);
  // A fixed size gives each row the same badge column, so the titles of stacked rows start at the
  // same x: 16 margin + 52 badge + 14 spacing = 82.
  badge_->setFixedSize(52, 44);
  badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; font-weight: bold; }")
                            .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
  setTextRole(badge_, TextRole::LabelMedium);
  h->addWidget(badge_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = makeLabel(title, TextRole::BodyLarge);
  title_->setObjectName(QStringLiteral("rateTitle"));
  title_->setWordWrap(true);
  texts->addWidget(title_);
  // An absent note and an empty one are treated alike: no label is made, so the row doesn't keep
  // an empty second line.
  if (note && !note->isEmpty()) {
    auto* sub = makeWrappedLabel(*note, TextRole::BodySmall, true);
    sub->setObjectName(QStringLiteral("rateNote"));
    // Two lines at most.
    sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(sub);
  }
  // The stretch of 1 gives the texts all the spare width, which keeps the badge at the left edge
  // and the menu button at the right.
  h->addLayout(texts, 1);
  // The row is the menu's parent because QToolButton::setMenu() doesn't take ownership; this way
  // the menu and its two actions are deleted with the row.
  auto* menu = new QMenu(this);
  edit_ = menu->addAction(materialIcon(MaterialIcon::Edit, c.onSurfaceVariant), QStringLiteral("Edit"));
  remove_ = menu->addAction(materialIcon(MaterialIcon::Delete, c.error), QStringLiteral("Remove"));
  // The lambda holds its own copy of the callback, as the parameter is gone once the constructor
  // returns. The test matters because calling an empty std::function throws.
  connect(edit_, &QAction::triggered, this, [onEdit] {
    if (onEdit) onEdit();
  });
  connect(remove_, &QAction::triggered, this, [onRemove] {
    if (onRemove) onRemove();
  });
  QToolButton* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"));
  more->setObjectName(QStringLiteral("rateMenu"));
  more->setMenu(menu);
  // InstantPopup opens the menu on press, without a delay; the button has no action of its own.
  // The style sheet below then drops the small arrow Qt draws on buttons with a menu.
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  h->addWidget(more);
}

QString RateRowView::badgeText() const { return badge_->text(); }
QString RateRowView::titleText() const { return title_->text(); }

// A stored rate has its title worked out by rewardRateLabel() from the whole row, whereas
// PendingRateRow takes the label the rate already carries. Both use the same badge formatter, so
// equal percent and unit give the same badge.
RateRow::RateRow(const CcRewardRateRow& rate, std::function<void()> onEdit, std::function<void()> onRemove,
                 QWidget* parent)
    : RateRowView(rewardBadgeText(rate.rewardPercent, rate.rewardUnit), rewardRateLabel(rate), rate.notes,
                  std::move(onEdit), std::move(onRemove), parent) {}

PendingRateRow::PendingRateRow(const PendingRewardRate& rate, std::function<void()> onEdit,
                               std::function<void()> onRemove, QWidget* parent)
    : RateRowView(rewardBadgeText(rate.rewardPercent, rate.rewardUnit), rate.label, rate.notes, std::move(onEdit),
                  std::move(onRemove), parent) {}

// The object name doubles as the style sheet's id selector, so it must be usable as one. Selecting
// by id keeps the fill and border on the panel itself; a bare rule would also reach the child
// widgets.
QFrame* makeRewardPanel(const QString& objectName, const QColor& fill, const std::optional<QColor>& border) {
  auto* box = new QFrame;
  box->setObjectName(objectName);
  box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3; border-radius: 12px; }")
                         .arg(objectName, cssColor(fill),
                              border ? QStringLiteral("1px solid ") + cssColor(*border) : QStringLiteral("none")));
  return box;
}

// Only the icon and texts, with no button, so that each caller can add its own action below.
QWidget* makeRewardsEmptyMessage(const QString& title, const QString& text) {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(24, 32, 24, 24);
  v->setSpacing(8);
  v->addWidget(new IconView(MaterialIcon::Percent, 64, appColors().outline), 0, Qt::AlignHCenter);
  auto* t = makeLabel(title, TextRole::TitleMedium);
  t->setAlignment(Qt::AlignCenter);
  v->addWidget(t);
  auto* s = makeWrappedLabel(text, TextRole::BodyMedium, true);
  s->setAlignment(Qt::AlignCenter);
  v->addWidget(s);
  return box;
}

RewardRatesEmptyState::RewardRatesEmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RewardRatesEmptyState"));
  auto* v = new QVBoxLayout(this);
  // No margins here, since the message brings its own of 24 to 32 pixels; the button below it is
  // centred instead.
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(makeRewardsEmptyMessage(QStringLiteral("No reward rates yet."),
                                       QStringLiteral("Add the rates for this card so the AI knows\nwhen to "
                                                      "recommend it.")));
  auto* add = makeButton(QStringLiteral("Add Reward Rate"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("emptyAddRate"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, [onAdd] {
    if (onAdd) onAdd();
  });
  v->addWidget(add, 0, Qt::AlignHCenter);
  v->addSpacing(16);
}

QWidget* makeRewardRatesBanner() {
  const ColorScheme& c = appColors();
  QFrame* box = makeRewardPanel(QStringLiteral("rewardRatesBanner"), c.secondaryContainer);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(14, 12, 14, 12);
  h->setSpacing(10);
  h->addWidget(new IconView(MaterialIcon::InfoOutline, 20, c.onSecondaryContainer), 0, Qt::AlignTop);
  h->addWidget(makeWrappedLabel(QStringLiteral("Document your card's reward rates here. The AI uses these to "
                                               "recommend the best card for each purchase."),
                                TextRole::BodySmall),
               1);
  return box;
}

// The box is built for any summary, even an empty one, so the caller decides whether it should
// appear at all.
QWidget* makeAiSummaryBox(const QString& summary) {
  const ColorScheme& c = appColors();
  QFrame* box = makeRewardPanel(QStringLiteral("aiSummaryBox"), c.surfaceContainerLow, c.outlineVariant);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new IconView(MaterialIcon::AutoAwesome, 16, c.primary));
  head->addWidget(makeBoldLabel(QStringLiteral("AI Summary"), TextRole::LabelLarge), 1);
  v->addLayout(head);
  auto* text = makeWrappedLabel(summary, TextRole::BodySmall, true);
  text->setObjectName(QStringLiteral("aiSummaryText"));
  v->addWidget(text);
  return box;
}

// The object name follows the highlight too: "rateBadgeBest" or "rateBadgePlain". Code that looks
// the pill up by name therefore has to know which of the two it wants.
QLabel* makeRateBadge(const QString& text, bool highlighted) {
  const ColorScheme& c = appColors();
  auto* badge = new QLabel(text);
  badge->setObjectName(highlighted ? QStringLiteral("rateBadgeBest") : QStringLiteral("rateBadgePlain"));
  badge->setAlignment(Qt::AlignCenter);
  setTextRole(badge, TextRole::LabelMedium);
  badge->setStyleSheet(
      QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 4px 10px; font-weight: bold; }")
          .arg(cssColor(highlighted ? c.primaryContainer : c.surfaceContainerHighest),
               cssColor(highlighted ? c.onPrimaryContainer : c.onSurfaceVariant)));
  return badge;
}

}  // namespace cw
