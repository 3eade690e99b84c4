/*
 * Shows a checkbox row for each optional home tile and reports changes through a callback. The
 * constructor builds the rows once and records their widgets in rows_; from then on a click goes
 * to handleToggle(), which updates hidden_, and refresh() derives the look of all rows and the
 * limit card from hidden_ and mode_. No row keeps a state of its own, so a change to hidden_ must
 * be followed by refresh().
 */
#include "features/dashboard/ui/widgets/widget_picker_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/dashboard/dashboard_tile_config.h"
#include "features/dashboard/dashboard_widget_registry.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The caller gets the inner label through textOut when it needs to name or change it; a null
// textOut is allowed. The card has no parent yet, so whoever asked for it must put it into a
// layout.
QWidget* makeWidgetLimitCard(const QString& text, QLabel** textOut) {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setRadius(12);
  card->setFill(c.errorContainer);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 10, 12, 10);
  QLabel* label = makeWrappedLabel(text, TextRole::BodySmall);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onErrorContainer)));
  row->addWidget(label, 1);
  if (textOut) *textOut = label;
  return card;
}

WidgetPickerSheet::WidgetPickerSheet(QSet<QString> hiddenIds, QString mode, OnToggle onToggle, QWidget* parent)
    : QWidget(parent), hidden_(std::move(hiddenIds)), mode_(std::move(mode)), onToggle_(std::move(onToggle)) {
  setObjectName(QStringLiteral("widgetPickerSheet"));
  const ColorScheme& c = appColors();
  setMaximumSize(480, 520);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 16, 12, 16);
  col->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->addWidget(makeBoldLabel(QStringLiteral("Add / Remove Widgets"), TextRole::TitleMedium), 1);
  QPushButton* done = makeButton(QStringLiteral("Done"), ButtonVariant::Text);
  done->setObjectName(QStringLiteral("pickerDone"));
  connect(done, &QPushButton::clicked, this, [this] {
    // Outside an overlay there is nothing to finish and the button has no effect.
    if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
  });
  header->addWidget(done);
  col->addLayout(header);

  QLabel* limitText = nullptr;
  QWidget* card = makeWidgetLimitCard(
      QStringLiteral("Simple mode allows max 5 widgets. Remove one or switch to Power User mode in Settings."),
      &limitText);
  card->setObjectName(QStringLiteral("pickerLimitCard"));
  limitText->setObjectName(QStringLiteral("pickerLimitText"));
  limitCard_ = card;
  col->addWidget(card);

  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  // The 8 here and the sheet's right margin of 12 add up to 20, equal to the left margin, while
  // the scroll bar can sit closer to the edge.
  rows->setContentsMargins(0, 0, 8, 0);
  rows->setSpacing(0);
  for (const DashboardWidgetEntry& e : DashboardWidgetRegistry::entries()) {
    // Mandatory tiles get no row, so checkBox() returns null for their ids.
    if (e.mandatory) continue;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pickerRow_") + e.id);
    row->setMinimumHeight(44);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(14);
    auto* icon = new IconView(MaterialIcon(e.icon), 22, c.onSurfaceVariant);
    line->addWidget(icon);
    QLabel* title = makeLabel(e.title, TextRole::BodyLarge);
    line->addWidget(title, 1);
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("pickerBox_") + e.id);
    box->setAccessibleName(e.title);
    line->addWidget(box);
    const QString id = e.id;
    // Uses clicked, not toggled: clicked is not emitted by setChecked, so refresh() can set the
    // boxes without calling back into handleToggle(). The lambda holds its own copy of the id.
    connect(box, &QCheckBox::clicked, this, [this, id](bool ticked) { handleToggle(id, ticked); });
    rows_.push_back({e.id, row, icon, title, box});
    rows->addWidget(row);
  }
  rows->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(list);
  col->addWidget(scroll, 1);
  // The boxes were created unticked; this sets them from the hidden ids before the sheet is shown.
  refresh();
}

ModalOverlay* WidgetPickerSheet::open(QWidget* context, const QSet<QString>& hiddenIds, const QString& mode,
                                      OnToggle onToggle) {
  OverlayOptions o;
  o.minWidth = 280;
  o.maxWidth = 480;
  o.verticalMargin = 80;  // 40 above and below
  auto* sheet = new WidgetPickerSheet(hiddenIds, mode, std::move(onToggle));
  return ModalOverlay::open(context, sheet, o);
}

bool WidgetPickerSheet::atLimit() const { return pickerAtLimit(mode_, hidden_); }

QCheckBox* WidgetPickerSheet::checkBox(const QString& id) const {
  for (const Row& r : rows_)
    if (r.id == id) return r.box;
  return nullptr;
}

void WidgetPickerSheet::handleToggle(const QString& id, bool ticked) {
  if (ticked)
    hidden_.remove(id);
  else
    hidden_.insert(id);
  // Redrawn before the callback, so code called by onToggle_ already finds hidden(), atLimit() and
  // the boxes in their new state.
  refresh();
  if (onToggle_) onToggle_(id, ticked);
}

void WidgetPickerSheet::refresh() {
  const ColorScheme& c = appColors();
  const bool limit = atLimit();
  limitCard_->setVisible(limit);
  for (const Row& r : rows_) {
    const bool ticked = !hidden_.contains(r.id);
    // A ticked row stays usable at the limit, otherwise no tile could be removed to get below it.
    // Unticking one clears the limit, and the same pass enables the other rows again.
    const bool enabled = ticked || !limit;
    r.box->setChecked(ticked);
    r.box->setEnabled(enabled);
    r.row->setEnabled(enabled);
    r.icon->setColor(enabled ? c.onSurfaceVariant : c.outline);
    r.title->setStyleSheet(enabled ? QString() : QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  }
}

}  // namespace cw
