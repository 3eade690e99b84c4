/*
 * Shows the quick options as chips and marks the selected one; a selected value found only in the
 * full list gets a chip in front of them. A tap or a browse entry only emits `changed`, and the
 * mark moves when the owner calls `setSelected`, which itself emits nothing. `chips_` and
 * `shownValues_` are parallel lists filled together by `rebuild`; `setSelected` compares the
 * second with `shownOptions` to tell whether the row has to be built anew.
 */
#include "shared/widgets/chip_option_picker.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ChipOptionPicker::ChipOptionPicker(const QString& label, std::vector<ChipOption> quickOptions,
                                   std::vector<ChipOption> allOptions, bool allowNone, bool showBrowse,
                                   const QString& noneLabel, QWidget* parent)
    : QWidget(parent),
      label_(label),
      quick_(std::move(quickOptions)),
      all_(std::move(allOptions)),
      allowNone_(allowNone),
      showBrowse_(showBrowse),
      noneLabel_(noneLabel) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeLabel(label, TextRole::TitleSmall));
  auto* chipsBox = new QWidget;
  flow_ = new FlowLayout(chipsBox, 8, 8);
  column->addWidget(chipsBox);
  rebuild();
}

void ChipOptionPicker::setSelected(const QVariant& value) {
  selected_ = value;
  // The same chips stay in place, only their marks change: taking them down
  // and up again collapsed the row for a moment, which pulled a scrolled
  // form back up, and dropped the focus of the chip just tapped.
  if (shownOptions() == shownValues_) {
    for (size_t i = 0; i < chips_.size() && i < shownValues_.size(); ++i)
      chips_[i]->setHighlighted(selected_.isValid() && shownValues_[i] == selected_);
    return;
  }
  // Has to be asked before `rebuild`, which empties `chips_`. The focus then goes to the selected
  // chip, or to none when nothing is selected.
  const bool hadFocus = std::any_of(chips_.begin(), chips_.end(), [](const ChipButton* c) { return c->hasFocus(); });
  rebuild();
  if (hadFocus)
    for (size_t i = 0; i < chips_.size() && i < shownValues_.size(); ++i)
      if (shownValues_[i] == selected_) chips_[i]->setFocus(Qt::OtherFocusReason);
}

// Must choose and order the values just as `rebuild` does, or `setSelected` would rebuild a row
// that has not changed. With quick options A, B and a full list A to E, selecting D gives D, A, B;
// going back to B gives A, B again.
std::vector<QVariant> ChipOptionPicker::shownOptions() const {
  std::vector<QVariant> shown;
  const bool selectedIsQuick =
      std::any_of(quick_.begin(), quick_.end(), [this](const ChipOption& o) { return o.value == selected_; });
  if (selected_.isValid() && !selectedIsQuick) {
    const auto it =
        std::find_if(all_.begin(), all_.end(), [this](const ChipOption& o) { return o.value == selected_; });
    // A value in neither list gets no chip, and then nothing in the row is marked.
    if (it != all_.end()) shown.push_back(it->value);
  }
  for (const ChipOption& o : quick_) shown.push_back(o.value);
  return shown;
}

// Tapping the selected chip asks for "none" where that is allowed and otherwise does nothing.
// `selected_` is left as it is in each case.
void ChipOptionPicker::tap(const QVariant& value) {
  if (selected_.isValid() && value == selected_) {
    if (allowNone_) Q_EMIT changed(QVariant());
    return;
  }
  Q_EMIT changed(value);
}

void ChipOptionPicker::rebuild() {
  flow_->clear();
  chips_.clear();
  // Stays null when `showBrowse_` is off, and `browseChip` then returns null.
  browse_ = nullptr;
  std::vector<ChipOption> shown;
  const bool selectedIsQuick =
      std::any_of(quick_.begin(), quick_.end(), [this](const ChipOption& o) { return o.value == selected_; });
  if (selected_.isValid() && !selectedIsQuick) {
    const auto it = std::find_if(all_.begin(), all_.end(), [this](const ChipOption& o) { return o.value == selected_; });
    if (it != all_.end()) shown.push_back(*it);
  }
  shown.insert(shown.end(), quick_.begin(), quick_.end());
  shownValues_.clear();
  for (const ChipOption& option : shown) {
    shownValues_.push_back(option.value);
    auto* chip = new ChipButton(option.label);
    chip->setHighlighted(selected_.isValid() && option.value == selected_);
    // The value is copied into the handler because `shown` ends with this call.
    connect(chip, &ChipButton::clicked, this, [this, value = option.value] { tap(value); });
    flow_->addWidget(chip);
    chips_.push_back(chip);
  }
  if (showBrowse_) {
    browse_ = new ChipButton(tr("Browse all"));
    browse_->setObjectName(QStringLiteral("browseAll"));
    browse_->setIcon(materialIcon(MaterialIcon::Search, appColors().onSurfaceVariant));
    browse_->setIconSize(QSize(18, 18));
    connect(browse_, &ChipButton::clicked, this, [this] { openBrowse(); });
    flow_->addWidget(browse_);
  }
}

ModalOverlay* ChipOptionPicker::openBrowse() {
  const ColorScheme& c = appColors();
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The rows are built before there is an overlay, so the buttons wait here and are connected once
  // there is one to finish.
  std::vector<std::pair<QPushButton*, QVariant>> entries;
  auto addEntry = [&](const QString& text, const QVariant& value, bool marked) {
    auto* entry = new QPushButton;
    setButtonVariant(entry, ButtonVariant::Text);
    entry->setStyleSheet(QStringLiteral("border-radius: 0px;"));
    // The visible text sits in a child label, so the button has no text of its own for a screen
    // reader.
    entry->setAccessibleName(text);
    entry->setMinimumHeight(48);
    entry->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 0, 12, 0);
    QLabel* name = makeLabel(text, TextRole::BodyLarge);
    // Lets clicks on the text fall through to the button beneath.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSurface)));
    row->addWidget(name, 1);
    if (marked) row->addWidget(new IconView(MaterialIcon::Check, 20, c.primary));
    column->addWidget(entry);
    entries.emplace_back(entry, value);
  };
  if (allowNone_) addEntry(noneLabel_, QVariant(), !selected_.isValid());
  for (const ChipOption& o : all_) addEntry(o.label, o.value, selected_.isValid() && o.value == selected_);

  AlertSpec spec;
  spec.title = label_;
  spec.content = list;
  ModalOverlay* overlay = showAlertDialog(this, spec);
  for (auto& [button, value] : entries) {
    // Unlike `tap`, picking the marked entry emits its value again; "none" has a row of its own
    // with an invalid QVariant.
    connect(button, &QPushButton::clicked, this, [this, overlay, v = value] {
      Q_EMIT changed(v);
      overlay->finish(v);
    });
  }
  return overlay;
}

}  // namespace cw
