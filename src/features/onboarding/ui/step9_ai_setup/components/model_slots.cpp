/*
 * Offers a provider's models in dropdowns, as three slots for Gemini or one slot for other
 * providers. ModelSlots builds both groups once; setConfig then shows one group and refills it
 * from the config. The caller owns the chosen values: a pick goes out through the config's
 * callback and is expected back as the value of the next setConfig. Row text may be shortened, so
 * lookups and reports go by the full id kept as item data.
 */
#include "features/onboarding/ui/step9_ai_setup/components/model_slots.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
constexpr int kShownIdChars = 48;
const QString kNone = QStringLiteral("- None -");

// An id of 48 characters stays whole; one of 60 becomes its first 47 plus the ellipsis, so the
// result is 48 long at most.
QString shownId(const QString& id) {
  return id.size() > kShownIdChars ? id.left(kShownIdChars - 1) + QChar(0x2026) : id;
}

// A label over its dropdown.
QWidget* labelledModelSlot(const QString& label, ModelDropdown* dropdown) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(makeLabel(label, TextRole::LabelLarge));
  column->addWidget(dropdown);
  return box;
}
}  // namespace

ModelDropdown::ModelDropdown(bool allowNone, QWidget* parent) : QComboBox(parent), allowNone_(allowNone) {
  setPlaceholderText(QStringLiteral("Select model"));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(16);
  connect(this, &QComboBox::activated, this, &ModelDropdown::report);
}

void ModelDropdown::setModels(const QStringList& models, const std::optional<QString>& value, Changed onChanged) {
  // While this is set, report returns early, so refilling the list cannot pass for a choice by the
  // user.
  filling_ = true;
  models_ = models;
  onChanged_ = std::move(onChanged);
  clear();
  // The row carries an invalid QVariant instead of an id; value and report both read that as no
  // model. It also moves the first model to index 1, so rows have to be found by data and not by
  // position in models.
  if (allowNone_) addItem(kNone, QVariant());
  for (const QString& id : models) {
    addItem(shownId(id), id);
    setItemData(count() - 1, id, Qt::ToolTipRole);
  }
  // A value the list does not hold shows as empty.
  const int at = value ? findData(*value) : -1;
  // At -1 no row is current and the placeholder text shows. This is also the case when no value is
  // passed, even if a "- None -" row exists.
  setCurrentIndex(at);
  setToolTip(at >= 0 ? *value : QString());
  setEnabled(static_cast<bool>(onChanged_));
  filling_ = false;
}

std::optional<QString> ModelDropdown::value() const {
  const QVariant id = currentData();
  // Two cases give nothing: no current row at all, and the "- None -" row, which has an index but
  // no valid id.
  if (currentIndex() < 0 || !id.isValid()) return std::nullopt;
  return id.toString();
}

void ModelDropdown::showPopup() {
  // The callback may refill this list: run a copy.
  if (onChanged_ && currentIndex() < 0 && !models_.isEmpty()) {
    const Changed callback = onChanged_;
    callback(models_.first());
  }
  // Runs after the callback, so the popup shows whatever the callback made of the list.
  QComboBox::showPopup();
}

void ModelDropdown::report(int index) {
  if (filling_ || !onChanged_ || index < 0) return;
  const QVariant id = itemData(index);
  const Changed callback = onChanged_;
  callback(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
}

ModelSlots::ModelSlots(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("modelSlots"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  heading_ = makeBoldLabel(QString(), TextRole::TitleSmall);
  heading_->setObjectName(QStringLiteral("modelSlotsHeading"));
  heading_->setWordWrap(true);
  column->addWidget(heading_);
  primary_ = new ModelDropdown(false);
  primary_->setObjectName(QStringLiteral("primaryModel"));
  backup_ = new ModelDropdown(false);
  backup_->setObjectName(QStringLiteral("backupModel"));
  // The one slot that may be left empty, hence the one with a "- None -" row.
  tertiary_ = new ModelDropdown(true);
  tertiary_->setObjectName(QStringLiteral("tertiaryModel"));
  single_ = new ModelDropdown(false);
  single_->setObjectName(QStringLiteral("singleModel"));
  gemini_ = new QWidget;
  auto* three = new QVBoxLayout(gemini_);
  three->setContentsMargins(0, 0, 0, 0);
  three->setSpacing(10);
  three->addWidget(labelledModelSlot(QStringLiteral("Primary Model *"), primary_));
  three->addWidget(labelledModelSlot(QStringLiteral("Backup Model *"), backup_));
  three->addWidget(labelledModelSlot(QStringLiteral("Tertiary Model (optional)"), tertiary_));
  column->addWidget(gemini_);
  one_ = labelledModelSlot(QStringLiteral("Model *"), single_);
  column->addWidget(one_);
}

void ModelSlots::setConfig(const Config& config) {
  const bool gemini = config.provider == QStringLiteral("gemini");
  heading_->setText(gemini ? QStringLiteral("Select models - primary and backup are required")
                           : QStringLiteral("Select a model"));
  gemini_->setVisible(gemini);
  one_->setVisible(!gemini);
  // Swaps the callback for an empty one when the config is disabled. setModels takes an empty
  // callback as the sign to disable the dropdown, so no separate flag is passed.
  auto when = [&config](const ModelDropdown::Changed& callback) {
    return config.enabled ? callback : ModelDropdown::Changed();
  };
  // The hidden group is not touched and keeps its old rows and callbacks until a config for it
  // arrives.
  if (gemini) {
    primary_->setModels(config.models, config.primary, when(config.onPrimary));
    backup_->setModels(config.models, config.backup, when(config.onBackup));
    tertiary_->setModels(config.models, config.tertiary, when(config.onTertiary));
  } else {
    single_->setModels(config.models, config.single, when(config.onSingle));
  }
}

}  // namespace cw
