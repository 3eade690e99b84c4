#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "features/recurring_bills/bill_payment_writer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class AppDatabase;
class BusySpinner;
class CategoryPickerField;
class ModalOverlay;
class NotesEdit;
class SegmentedButton;

// How one "Mark as Paid" dialog starts: the checklist's own form, or the
// variant the Bills schedule opens (preselected payer, status choice, the
// bill's notes, another earliest day).
struct MarkPaidDialogConfig {
  RecurringBill bill;
  qint64 billingMonth = 0;
  std::vector<bills::PaidFromOption> options;
  std::optional<QString> preselectedId;
  QString amountText;
  QString notes;
  std::optional<QString> categoryId;
  std::vector<Category> categories;  // the choices offered
  QDate earliestDay;
  qint64 openedAt = 0;  // the initial date paid (date and time)
  bool offerStatus = false;  // show Pending / Posted
  QString status = QStringLiteral("posted");
};

// The checklist's form: accounts by name then cards, nothing chosen, empty
// notes, the amount with two decimals, day 1 of the month as the earliest day.
MarkPaidDialogConfig checklistMarkPaidConfig(AppDatabase& db, const RecurringBill& bill, qint64 billingMonth);

// "Mark as Paid": writes the expense or card charge and the month's payment
// row together, then closes.
class MarkBillPaidDialog : public QWidget {
  Q_OBJECT
 public:
  explicit MarkBillPaidDialog(MarkPaidDialogConfig config, QWidget* parent = nullptr);

  const MarkPaidDialogConfig& config() const { return config_; }
  std::optional<bills::PaidFromOption> chosenOption() const;
  qint64 datePaid() const { return datePaid_; }
  QString status() const { return status_; }
  bool isSaving() const { return saving_; }
  QComboBox* payerBox() const { return payer_; }
  // Opens the bounded calendar; a picked day is kept as its local midnight.
  void pickDate();
  void confirm();
  QSize sizeHint() const override;

 private:
  void setSaving(bool saving);
  void refreshDate();
  void openCategoryPicker();
  void rebuildCategoryField();

  MarkPaidDialogConfig config_;
  std::optional<QString> categoryId_;
  qint64 datePaid_ = 0;
  QString status_;
  bool saving_ = false;
  QLineEdit* amount_ = nullptr;
  QComboBox* payer_ = nullptr;
  QVBoxLayout* categoryHolder_ = nullptr;
  CategoryPickerField* category_ = nullptr;
  QLabel* dateText_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* actions_ = nullptr;
  NotesEdit* notes_ = nullptr;
  SegmentedButton* statusChoice_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

ModalOverlay* showMarkBillPaidDialog(QWidget* context, MarkPaidDialogConfig config,
                                     std::function<void()> onClosed = {});

// What a payment card of the history offers beyond the checklist's own.
struct BillHistoryOptions {
  bool showStatusToggle = false;
  std::function<void(const RecurringBillPayment&)> onToggleStatus;
  std::function<void(const RecurringBillPayment&)> onViewAccount;
};

// "Payment History": the bill's payments, kept current while open; each can
// be removed; "Log Payment" closes it and runs onLogPayment.
class BillHistoryDialog : public QWidget {
  Q_OBJECT
 public:
  BillHistoryDialog(RecurringBill bill, std::function<void()> onLogPayment, BillHistoryOptions options = {},
                    QWidget* parent = nullptr);
  const std::vector<RecurringBillPayment>& payments() const { return payments_; }
  void askRemove(const RecurringBillPayment& payment);
  // Closes the dialog, then opens the paying account's or card's ledger.
  void viewAccount(const RecurringBillPayment& payment);
  void logPayment();
  QSize sizeHint() const override;

 private:
  void rebuild();

  RecurringBill bill_;
  std::function<void()> onLogPayment_;
  BillHistoryOptions options_;
  std::vector<RecurringBillPayment> payments_;
  QVBoxLayout* list_ = nullptr;
  QWidget* listBody_ = nullptr;
  QWidget* scroll_ = nullptr;
  Subscription sub_;
};

ModalOverlay* showBillHistoryDialog(QWidget* context, const RecurringBill& bill, std::function<void()> onLogPayment,
                                    BillHistoryOptions options = {});

// "Archive Payment?"; the bill is archived only on confirmation, and a
// failure is logged and said instead of ending the app.
void confirmArchiveBill(QWidget* context, const RecurringBill& bill);

// Opens the bill's portal through the shared launcher: only http and https
// links; a refused scheme or a refusal of the launcher says
// "Could not open link". Empty or unreadable links do nothing.
void launchBillUrl(QWidget* context, const RecurringBill& bill);

}  // namespace cw
