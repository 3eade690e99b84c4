#pragma once

#include <QDateTime>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/transfers_dao.h"
#include "shared/utils/pending_date_rule.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class FormSubmitButton;
class GoalTagPicker;
class AppSession;
class ModalOverlay;
class QuickDateRow;
class WholeSlider;

// What an opener presets; everything else keeps its default.
struct LogTransferArgs {
  bool asDialog = false;
  std::optional<QString> initialFromAccountId;
  std::optional<QString> initialToAccountId;
  // A fixed destination (a goal deposit): never changed, swapped or cleared.
  std::optional<QString> lockedToAccountId;
  std::optional<QString> lockedToAccountName;  // shown when that account is not listed
  std::optional<double> initialAmount;
  bool hideReminder = false;
  bool pendingFromDate = true;  // false: the pending switch starts off
  std::optional<QDateTime> initialDate;
  // The scheduled transfer this one fulfils: no schedule row, linked on save.
  std::optional<QString> scheduleId;
  std::optional<QString> intoGoalId;
  std::optional<QString> fromGoalId;
  // The logged transfer to edit: its accounts, amount, date, pending state
  // and name, written to it and both its sides.
  std::optional<QString> transferId;

  // Read from the values of a registry or route opener (the names above;
  // "initialDate" as a date-time or epoch milliseconds).
  static LogTransferArgs fromValues(const QVariantMap& values);
};


struct TransferScreenServices {
  // Writes the working database back into the bundle; not waited for.
  std::function<void()> startCheckpoint;
  // Lists the scheduled transfers between the transfer's two accounts and
  // links the transfer to the one picked; `done` runs when it closes. Until
  // it is set the transfer detail offers no "Link to scheduled transfer".
  std::function<void(QWidget* context, const BankTransfer& transfer, std::function<void()> done)>
      showScheduleForTransferPicker;
};

// Records one movement of money between two of the user's bank accounts:
// an expense on the source, a money-received row on the destination and the
// transfer tying them, written together; optionally earmarked for goals,
// linked to a scheduled transfer and repeated as a monthly reminder. Closes
// itself after a save, without a result.
class LogTransferScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LogTransferScreen(LogTransferArgs args, QWidget* parent = nullptr);

  bool isLoaded() const { return accounts_.has_value(); }
  bool isEditing() const { return args_.transferId.has_value(); }
  const std::optional<QString>& fromAccountId() const { return from_; }
  const std::optional<QString>& toAccountId() const { return to_; }
  const QDateTime& date() const { return date_; }
  bool pending() const { return pending_.pending(); }
  bool autoName() const { return autoName_; }
  bool repeatMonthly() const { return repeatMonthly_; }
  int reminderDay() const { return reminderDay_; }
  const std::vector<OpenTransferSchedule>& openSchedules() const { return openSchedules_; }
  const std::optional<OpenTransferSchedule>& selectedSchedule() const { return selectedSchedule_; }
  const std::optional<QString>& intoGoalId() const { return intoGoal_; }
  const std::optional<QString>& fromGoalId() const { return fromGoal_; }

  void setDate(const QDateTime& date);
  void pickSchedule(const OpenTransferSchedule& entry);
  void clearSchedule();
  void swapAccounts();
  void setReminderDay(int day);
  ModalOverlay* pickDate();
  void save();

 private:
  // Marks the field the input check's problem is about (none: clears the
  // marks) and answers it.
  QWidget* markInputProblem(const std::optional<QString>& problem);
  void loadAccounts();
  // The edited transfer's values; false when it is gone.
  bool loadTransfer();
  void saveEdit(AppSession& session);
  // The form's transfer as entered (valid accounts and amount).
  TransferChange enteredChange() const;
  void loadSchedules();
  void buildLoading();
  void buildForm();
  QWidget* buildFields();
  void rebuildAccountChoices();
  void rebuildScheduleRow();
  void refreshReminder();
  void refreshAutoName();
  void fillAccounts(QComboBox* combo, const std::optional<QString>& excluded, const std::optional<QString>& chosen);
  QString destinationLabel() const;

  LogTransferArgs args_;
  std::optional<std::vector<BankAccountWithSnapshot>> accounts_;
  std::optional<QString> from_;
  std::optional<QString> to_;
  QDateTime date_;
  PendingDateRule pending_{false};
  bool autoName_ = true;
  bool nameEdited_ = false;
  QString editedName_;  // the outgoing side's text when editing
  bool saving_ = false;
  bool repeatMonthly_ = false;
  int reminderDay_ = 1;
  std::vector<OpenTransferSchedule> openSchedules_;
  std::optional<OpenTransferSchedule> selectedSchedule_;
  std::optional<QString> intoGoal_;
  std::optional<QString> fromGoal_;

  QComboBox* fromField_ = nullptr;
  QComboBox* toField_ = nullptr;
  QLineEdit* lockedTo_ = nullptr;
  GoalTagPicker* fromGoalPicker_ = nullptr;
  GoalTagPicker* intoGoalPicker_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QVBoxLayout* scheduleSlot_ = nullptr;
  QuickDateRow* dates_ = nullptr;
  QCheckBox* pendingSwitch_ = nullptr;
  QLineEdit* name_ = nullptr;
  QWidget* reminderBox_ = nullptr;
  QCheckBox* reminderSwitch_ = nullptr;
  QWidget* reminderDayBox_ = nullptr;
  QLabel* reminderDayText_ = nullptr;
  WholeSlider* reminderSlider_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

// The services the transfer screens use, set by registerTransferScreens.
const TransferScreenServices& transferScreenServices();
void setTransferScreenServices(TransferScreenServices services);

// Opens the form: a dialog from a window width of 700 (asDialog true), else
// a page.
void openLogTransferForm(QWidget* context, LogTransferArgs args = {});

}  // namespace cw
