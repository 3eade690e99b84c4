/*
 * Declares the reward rate form and the options that decide how it works. Setting an existing or
 * pending rate puts it in edit mode, and the callbacks supplied determine where save() sends the
 * result. The frame flags affect only the heading, header and scrolling.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace cw {

class BusySpinner;
class ChipButton;
class DecoratedField;
class FormDialogHeader;
class SegmentedButton;

MaterialIcon rateTemplateIcon(int index);

struct AddEditRateOptions {
  // When absent, an empty string is passed to the database write instead.
  std::optional<QString> cardId;
  std::optional<CcRewardRateRow> existing;
  // A rate held by the caller; save() returns it through onPendingUpdate when that is set.
  std::optional<PendingRewardRate> pending;
  // Runs only after a successful database write, before the form closes; the pending routes do not
  // call it.
  std::function<void()> onSaved;
  std::function<void(const PendingRewardRate&)> onPendingAdd;
  std::function<void(const PendingRewardRate&)> onPendingUpdate;
  bool asDialog = false;
  bool embedded = false;
  std::function<void()> onBack;  // when done; else the form closes its own frame
};

// The form of one reward rate: a saved card's rate is written at once, a
// pending one is handed back through the callbacks.
class AddEditRateSheet : public QWidget {
  Q_OBJECT
 public:
  explicit AddEditRateSheet(AddEditRateOptions options, QWidget* parent = nullptr);

  bool isEdit() const { return options_.existing || options_.pending; }
  // The typed texts in here are as of the last save() attempt; read the line edits for current
  // input.
  const RateFormState& state() const { return state_; }
  void selectTemplate(int index);
  void setUnit(const QString& unit);
  void setSliderValue(double value);
  void setCustomMode(bool custom);
  void switchToCustomFromLabel();
  void save();

  ChipButton* templateChip(int index) const;
  // Null in add mode, where chips take its place.
  QLabel* categoryBox() const { return categoryBox_; }
  QLineEdit* stationsField() const { return stations_; }
  QLineEdit* labelField() const { return label_; }
  QLineEdit* customField() const { return custom_; }
  QLineEdit* noteField() const { return note_; }
  QSlider* slider() const { return slider_; }
  QPushButton* sliderLabel() const { return sliderLabel_; }
  QPushButton* modeToggle() const { return toggle_; }
  QPushButton* saveButton() const { return save_; }
  SegmentedButton* unitSelector() const { return units_; }
  bool isSaving() const { return saving_; }
  QSize sizeHint() const override;

 private:
  void refresh();
  void setSaving(bool saving);
  void done();
  void readFields();

  AddEditRateOptions options_;
  RateFormState state_;
  QWidget* body_ = nullptr;
  // Set only when asDialog is true; sizeHint() checks for null.
  QWidget* header_ = nullptr;
  bool saving_ = false;
  // The suffix now shown in the custom field, kept so refresh() can tell when it changes.
  QString suffix_;
  std::vector<ChipButton*> chips_;
  QLabel* categoryBox_ = nullptr;
  QLineEdit* stations_ = nullptr;
  DecoratedField* stationsBox_ = nullptr;
  QLineEdit* label_ = nullptr;
  DecoratedField* labelBox_ = nullptr;
  SegmentedButton* units_ = nullptr;
  QWidget* pointsNote_ = nullptr;
  QPushButton* sliderLabel_ = nullptr;
  QSlider* slider_ = nullptr;
  QLineEdit* custom_ = nullptr;
  DecoratedField* customBox_ = nullptr;
  QPushButton* toggle_ = nullptr;
  QLineEdit* note_ = nullptr;
  QPushButton* save_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

}  // namespace cw
