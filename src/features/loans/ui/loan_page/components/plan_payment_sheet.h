#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/tables/loans_table.h"
#include "features/loans/plan_payment_logic.h"
#include "shared/widgets/form_dialog_helper.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class CardFrame;
class ModalOverlay;

// "Plan a payment": a dialog from a window width of 700 (a press outside
// closes it), else a bottom sheet. After a save it closes and runs
// `reloadPlan` (the loan page's reload of the stored plan).
FormRoute* openPlanLoanPayment(QWidget* context, Loan loan, std::function<void()> reloadPlan = {});

// Plans one payment on a loan owed: a date 10 to 730 days ahead, the balance
// projected with simple daily interest, a payment leaving a round balance or
// a typed one, and the loan's monthly budget limiting the offers.
class PlanPaymentSheet : public QWidget {
  Q_OBJECT
 public:
  PlanPaymentSheet(Loan loan, std::function<void()> onSaved, bool asDialog, QWidget* parent = nullptr);

  void save();
  ModalOverlay* pickDate();
  void setPickedDate(const QDate& day);
  void chooseOption(double payment);
  void startCustom();
  void startBudgetEdit();
  void commitBudgetEdit();

  QDateTime pickedDate() const { return pickedDate_; }
  PlanProjection projection() const;
  std::vector<PlanOption> options() const;
  std::optional<double> budget() const { return budget_; }
  std::optional<double> selectedPayment() const { return selected_; }
  bool customMode() const { return customMode_; }
  bool canSave() const;
  bool customInRange() const;

  QLineEdit* customEdit() const { return customEdit_; }
  QLineEdit* budgetEdit() const { return budgetEdit_; }
  QPushButton* budgetChip() const { return budgetChip_; }
  QPushButton* saveButton() const { return save_; }
  QLabel* customNote() const { return customNote_; }
  QWidget* breakdownPanel() const { return breakdown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildContent();
  void loadBudget();
  void refresh();
  void rebuildOptions();
  void rebuildBreakdown();
  double floor() const;
  bool hasApr() const;
  std::optional<double> customAmount() const;

  Loan loan_;
  std::function<void()> onSaved_;
  bool asDialog_;
  QDateTime pickedDate_;
  std::optional<double> selected_;
  bool customMode_ = false;
  std::optional<double> budget_;
  bool editingBudget_ = false;

  QLabel* budgetCaption_ = nullptr;
  QPushButton* budgetChip_ = nullptr;
  QLineEdit* budgetEdit_ = nullptr;
  QLabel* dateText_ = nullptr;
  QLabel* daysText_ = nullptr;
  QLabel* projectionTitle_ = nullptr;
  QLabel* projectedValue_ = nullptr;
  QLabel* explanation_ = nullptr;
  QLabel* limits_ = nullptr;
  QVBoxLayout* optionsSlot_ = nullptr;
  CardFrame* customFrame_ = nullptr;
  QLabel* customMark_ = nullptr;
  QLineEdit* customEdit_ = nullptr;
  QLabel* customNote_ = nullptr;
  QVBoxLayout* breakdownSlot_ = nullptr;
  QWidget* breakdown_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace cw
