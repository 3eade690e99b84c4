#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/database/tables/expenses_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "shared/models/option_labels.h"

namespace cw {

class AppDatabase;

// The bank form's collected input.
struct BankFormData {
  QString merchant;  // trimmed
  double amount = 0;
  qint64 date = 0;  // local midnight of the day, epoch ms
  std::optional<QString> categoryId;
  std::optional<QString> bankAccountId;
  std::optional<QString> notes;
  std::optional<QString> linkedEntityType;
  std::optional<QString> linkedEntityId;
  std::optional<QString> investmentAccountId;
  std::optional<QString> transferToAccountId;
};

// The card-charge form's collected input; the amount keeps its sign.
struct CcFormData {
  QString cardId;
  QString merchant;
  double amount = 0;
  qint64 date = 0;
  std::optional<QString> categoryId;
  std::optional<QString> notes;
  QStringList tagIds;
};

// Local midnight at the start of the moment's calendar day, epoch ms.
qint64 localMidnightMs(const QDateTime& moment);

// A transfer when the category is the internal-transfer one and both
// accounts are set; otherwise an expense.
bool isBankTransfer(const BankFormData& data);

QString insertBankExpense(AppDatabase& db, const BankFormData& data);
std::vector<Expense> findDuplicateExpenses(AppDatabase& db, qint64 date, const QString& merchant, double amount);
// Active subscriptions of about that amount whose next billing is within
// 4 days of the date, in the data access's order.
std::vector<SubscriptionRow> findSubscriptionMatches(AppDatabase& db, qint64 date, double amount);

// Stores the charge and, when the card's pending and billed total now
// exceeds its spending alert limit, shows the spending-limit notification.
QString insertCcCharge(AppDatabase& db, const CcFormData& data);

// A batch that stopped at a failing record: the ones before it are saved.
class BatchSaveError : public std::runtime_error {
 public:
  BatchSaveError(int saved, const std::string& message) : std::runtime_error(message), saved_(saved) {}
  // How many records, counted from the first, were saved before the failure.
  int saved() const { return saved_; }

 private:
  int saved_;
};

// Saves the records one after another: bank expenses of the absolute amount,
// or card charges with the sign kept (skipped, uncounted, without a card).
// Returns how many were saved; throws BatchSaveError on the first failure.
int batchSaveParsedRecords(AppDatabase& db, const std::vector<ParsedRecord>& records,
                           const std::optional<QString>& bankAccountId, const std::optional<QString>& cardId,
                           bool isBank);

// A model answer without its code fence, trimmed.
QString stripAiCodeFences(const QString& text);

// The questions a save asks of its dialog; answers may come later.
class TransactionSavePrompts {
 public:
  virtual ~TransactionSavePrompts() = default;
  virtual bool isOpen() const = 0;
  // skip is true only for "Yes, skip"; a dismissal means save.
  virtual void askDuplicate(const Expense& duplicate, std::function<void(bool skip)> answer) = 0;
  virtual void chooseSubscription(const std::vector<SubscriptionRow>& matches, bool isCardCharge,
                                  std::function<void(std::optional<QString> subscriptionId)> chosen) = 0;
  // A step after the row was written failed: said, and the save goes on.
  virtual void notice(const QString& text) = 0;
};

struct TransactionSaveOutcome {
  bool saved = false;               // the dialog clears its draft half and closes
  std::optional<QString> error;     // the save failed before writing; the form says "Error: " + this
};

// Transfer (pending, nothing asked), or duplicate question, expense insert,
// subscription offer. Reports once through done.
void saveBankTransaction(std::shared_ptr<AppDatabase> db, BankFormData data,
                         std::shared_ptr<TransactionSavePrompts> prompts,
                         std::function<void(TransactionSaveOutcome)> done);

// Charge with its tags, the checkpoint started, then the subscription offer.
void saveCcChargeTransaction(std::shared_ptr<AppDatabase> db, CcFormData data,
                             std::shared_ptr<TransactionSavePrompts> prompts, std::function<void()> startCheckpoint,
                             std::function<void(TransactionSaveOutcome)> done);

}  // namespace cw
