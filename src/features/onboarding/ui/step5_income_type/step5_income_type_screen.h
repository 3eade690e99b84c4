#pragma once

#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class ChipButton;
class DataEntryStepFrame;
class IncomeTypeViewModel;
class ModalOverlay;
class OnboardingOptionCard;
class OnboardingTextField;
class PaycheckForm;

// The schedule, payer and payments of the chosen income type.
class IncomeDetailSection : public QWidget {
  Q_OBJECT
 public:
  IncomeDetailSection(IncomeTypeViewModel& vm, std::function<void(int)> pickDate, QWidget* parent = nullptr);
  void sync();
  PaycheckForm* paycheckForm() const { return form_; }
  QLineEdit* sourceEdit() const;
  std::vector<ChipButton*> scheduleChips() const;
  QComboBox* payDates() const { return pairs_; }
  QComboBox* payDay() const { return monthDays_; }

 private:
  IncomeTypeViewModel& vm_;
  std::vector<std::pair<QString, ChipButton*>> chips_;
  QWidget* pairsBlock_;
  QComboBox* pairs_;
  QWidget* monthDaysBlock_;
  QComboBox* monthDays_;
  OnboardingTextField* source_;
  PaycheckForm* form_;
};

// The income type step, reached only by its route: the kind of income, how
// it is scheduled, who pays it and recent payments; Continue stores the
// type, the schedule and one paycheck template.
class Step5IncomeTypeScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step5IncomeTypeScreen(QWidget* parent = nullptr);

  IncomeTypeViewModel& viewModel() const { return *vm_; }
  DataEntryStepFrame* frame() const { return frame_; }
  IncomeDetailSection* detailSection() const { return detail_; }
  OnboardingOptionCard* typeCard(const QString& type) const;
  void chooseType(const QString& type);
  // Opens the date picker of an entry.
  ModalOverlay* pickDate(int index);
  void continuePressed();
  void openAdvancedSetup();

 private:
  void onVmChanged();
  IncomeTypeViewModel* vm_;
  DataEntryStepFrame* frame_;
  std::vector<std::pair<QString, OnboardingOptionCard*>> cards_;
  QVBoxLayout* detailSlot_;
  IncomeDetailSection* detail_ = nullptr;
  std::optional<QString> shownType_;
};

}  // namespace cw
