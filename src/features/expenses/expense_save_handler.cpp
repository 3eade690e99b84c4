/*
 * Saves one expense as a chain of steps that can pause at a prompt. saveExpense fills a SaveRun
 * and starts it: the request is checked, a possible duplicate is asked about and the expense is
 * written; a new one then goes on to the subscription match and the recurring check, while edits
 * and transfers end earlier. Errors up to the write end the run with an empty result, later ones
 * only warn because the expense is already stored. Each way out goes through finish, which reports
 * once. The other functions check fields, add up splits and store what belongs to a new expense.
 */
#include "features/expenses/expense_save_handler.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/finance/transaction_save_handler.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"

namespace cw {

namespace {

const QString kSaveContext = QStringLiteral("Error saving expense");
const QString kTransferContext = QStringLiteral("Error saving transfer");

QString expenseSaveErrorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// One run of the save: the request, its seams and where it stands. Kept
// alive by the continuations that the prompts hold.
struct SaveRun : std::enable_shared_from_this<SaveRun> {
  // Shared, so that the database and the prompts outlive the caller while a prompt waits for its
  // answer.
  std::shared_ptr<AppDatabase> db;
  ExpenseSaveRequest req;
  std::shared_ptr<ExpenseSavePrompts> prompts;
  std::function<void(ExpenseSaveResult)> done;
  // The last state told to the prompts.
  bool busy = false;
  bool finished = false;
  // Empty until the insert has committed; the steps after write() rely on it.
  QString newId;

  // Silent once the form is closed; errors still reach the log through the callers.
  void say(const QString& text) {
    if (prompts->isOpen()) prompts->showMessage(text);
  }
  void setBusy(bool on) {
    // Passes on changes only, so finish can clear the state on every path, even when a check
    // failed before anything was busy.
    if (busy == on) return;
    busy = on;
    prompts->setBusy(on);
  }
  void finish(ExpenseSaveResult result) {
    // The first result wins: a prompt that answers twice cannot make `done` run twice.
    if (finished) return;
    finished = true;
    setBusy(false);
    if (done) done(result);
  }
  void fail(const QString& context, const std::exception& e) {
    AppErrorLogger::log(context, e);
    say(context + QStringLiteral(": ") + expenseSaveErrorText(e));
    finish({});
  }
  // A step after the insert failed: the expense stands, so warn and go on.
  void warnFollowUp(const QString& step, const std::exception& e) {
    AppErrorLogger::log(kSaveContext, e);
    say(QStringLiteral("Expense saved, but ") + step + QStringLiteral(" failed: ") + expenseSaveErrorText(e));
  }

  // Runs the checks that need no database first, so a refused request has written nothing.
  void start() {
    if (!prompts->validateFields()) return finish({});
    if (req.isSplit) {
      const double sum = splitTotal(req.splits);
      if (!splitTotalAccepted(sum, req.amount)) {
        say(QStringLiteral("Split total ") + formatCurrency(sum) + QStringLiteral(" must equal ") +
            formatCurrency(req.amount) + QStringLiteral("."));
        return finish({});
      }
    }
    // Reads the request's category; none does not compare equal, so an expense without a category
    // passes.
    if (req.categoryId == QLatin1String("investments") && !req.linkedEntityId) {
      say(QStringLiteral("Select an investment account to link this transaction to"));
      return finish({});
    }
    // Only a new expense with both accounts known is logged as a transfer, and it skips the
    // duplicate question and the recurring check. An existing one goes to write(), which brings
    // its transfer up to date.
    if (!req.expenseId && req.categoryId == QLatin1String("internal-transfer") &&
        req.linkedEntityType == QLatin1String("bank_account") && req.linkedEntityId && req.accountId)
      return logAsTransfer();
    std::vector<Expense> duplicates;
    try {
      duplicates = expensesDao(*db).findPotentialDuplicates(req.date, req.merchant, req.amount, req.expenseId);
    } catch (const std::exception& e) {
      return fail(kSaveContext, e);
    }
    // With the form closed there is nobody to ask, so a possible duplicate is written without the
    // question.
    if (duplicates.empty() || !prompts->isOpen()) return write();
    // The prompt may answer after saveExpense has returned and dropped its own pointer. The
    // captured `self` keeps the run alive until then; a plain `this` would dangle.
    auto self = shared_from_this();
    prompts->askDuplicate(duplicates.front(), [self](bool skip) {
      if (skip) return self->finish({});
      self->write();
    });
  }

  // Both ids are dereferenced here unchecked, on the strength of the test in start(). The merchant
  // serves as the text on both sides, the spending and the receiving one.
  void logAsTransfer() {
    setBusy(true);
    try {
      LogTransferOptions options;
      options.notes = req.notes;
      options.expenseMerchant = req.merchant;
      options.moneyReceivedSource = req.merchant;
      options.categoryOverride = req.categoryId;
      transfersDao(*db).logTransfer(req.amount, *req.accountId, *req.linkedEntityId, req.date, options);
    } catch (const std::exception& e) {
      return fail(kTransferContext, e);
    }
    finish({true, std::nullopt});
  }

  // Returns nothing when the expense is not split, so rows left in the request from a split that
  // was switched off are not stored.
  std::vector<SplitInput> splitRecords() const {
    std::vector<SplitInput> out;
    if (!req.isSplit) return out;
    for (const SplitEntry& s : req.splits) out.push_back({s.amount(), s.categoryId});
    return out;
  }

  void write() {
    setBusy(true);
    // The rows of a split carry their own categories, so the expense itself gets none.
    const std::optional<QString> category = req.isSplit ? std::nullopt : req.categoryId;
    try {
      if (req.expenseId) {
        // The expense and its linked transfer change together; if the sync throws, the update is
        // rolled back as well and the two cannot disagree.
        db->transaction([&] {
          ExpenseUpdate u;
          u.amount = req.amount;
          u.bankAccountId = req.accountId;
          u.bankStatus = req.bankStatus;
          u.categoryId = category;
          u.date = req.date;
          u.investmentAccountId = req.investmentAccountId;
          u.merchant = req.merchant;
          u.notes = req.notes;
          u.isSplit = req.isSplit;
          u.splits = splitRecords();
          u.linkedEntityType = req.linkedEntityType;
          u.linkedEntityId = req.linkedEntityId;
          expensesDao(*db).updateExpense(*req.expenseId, u);
          transfersDao(*db).syncTransferFromExpense(*req.expenseId, req.bankStatus, req.merchant, req.notes, req.date,
                                                    req.amount);
        });
        // Edits stop here: the subscription and recurring steps are for new expenses only.
        return finish({true, std::nullopt});
      }
      // Assigned only after the transaction returns, so a rollback leaves newId empty and the
      // error goes to fail().
      newId = db->transaction([&] {
        NewExpenseOptions o;
        o.notes = req.notes;
        o.isSplit = req.isSplit;
        o.splits = splitRecords();
        o.linkedEntityType = req.linkedEntityType;
        o.linkedEntityId = req.linkedEntityId;
        o.investmentAccountId = req.investmentAccountId;
        o.bankStatus = req.bankStatus;
        const QString id = expensesDao(*db).insertExpense(req.amount, req.accountId, category, req.date, req.merchant, o);
        // The loan payment is part of the expense: both or neither.
        if (req.categoryId == QLatin1String("loan-payments") && req.linkedEntityType == QLatin1String("loan") &&
            req.linkedEntityId)
          loansDao(*db).attachExpenseToLoan(id, *req.linkedEntityId);
        return id;
      });
    } catch (const std::exception& e) {
      return fail(kSaveContext, e);
    }
    // Kept outside the try block: the insert has committed, and an error from here on must not be
    // reported as a failed save.
    offerSubscription();
  }

  QDateTime expenseDate() const { return QDateTime::fromMSecsSinceEpoch(req.date); }

  // Optional step: a closed form, an error, no match or a declined choice all lead on to
  // checkRecurring, so the run cannot end here.
  void offerSubscription() {
    if (!prompts->isOpen()) return checkRecurring();
    std::vector<SubscriptionRow> kept;
    try {
      kept = findSubscriptionMatches(*db, req.date, req.amount);
    } catch (const std::exception& e) {
      warnFollowUp(QStringLiteral("the subscription match"), e);
      return checkRecurring();
    }
    if (kept.empty() || !prompts->isOpen()) return checkRecurring();
    auto self = shared_from_this();
    prompts->chooseSubscription(kept, [self](std::optional<QString> id) {
      // The form may have closed while the choice was open; the link is then skipped and the run
      // goes on.
      if (id && self->prompts->isOpen()) {
        try {
          subscriptionsDao(*self->db).linkExpense(self->newId, *id);
        } catch (const std::exception& e) {
          self->warnFollowUp(QStringLiteral("linking the subscription"), e);
        }
      }
      self->checkRecurring();
    });
  }

  void checkRecurring() {
    std::optional<RecurringMatch> match;
    QString notificationId;
    try {
      // The same key is used to look for a pending notice and to store the new one, which keeps a
      // merchant from getting a second notice while the first is pending.
      const QString key = recurringPayload(req.merchant);
      if (notificationsDao(*db).hasPendingForMerchant(key)) return finishSaved();
      std::vector<RecurringHistoryEntry> history;
      for (const MerchantHistoryEntry& h : expensesDao(*db).getMerchantHistoryForDetection(newId, req.merchant))
        history.push_back({h.amount, h.date});
      match = RecurringDetector::detect(expenseDate(), history, req.merchant, req.amount);
      if (!match) return finishSaved();
      // Stored before the sheet is shown, so if the form is already closed the notice is still
      // there for later.
      notificationId = notificationsDao(*db).insertNotification(NotificationsDao::kRecurringDetected,
                                                                QStringLiteral("Recurring charge detected"),
                                                                recurringNotificationBody(*match), key);
    } catch (const std::exception& e) {
      warnFollowUp(QStringLiteral("the recurring check"), e);
      return finishSaved();
    }
    if (!prompts->isOpen()) return finishSaved();
    auto self = shared_from_this();
    prompts->showRecurringSheet(*match, [self, notificationId](RecurringSheetChoice choice) {
      // Closing the sheet without a choice leaves the notice pending; any other answer settles it.
      // Adding a bill opens the next form before the run reports its end.
      if (choice != RecurringSheetChoice::Closed) self->dismissNotification(notificationId);
      if (choice == RecurringSheetChoice::AddBill) self->prompts->openAddSubscription(self->req.merchant, self->req.amount);
      self->finishSaved();
    });
  }

  void dismissNotification(const QString& id) {
    try {
      notificationsDao(*db).dismiss(id);
    } catch (const std::exception& e) {
      // The notice stays pending and the banner offers it again.
      AppErrorLogger::log(QStringLiteral("Error dismissing notification"), e);
    }
  }

  // Only new expenses report an id; edits and transfers succeed without one.
  void finishSaved() { finish({true, newId}); }
};

}  // namespace

// Text that does not parse counts as 0, so a mistyped row shows up as a split total that does not
// match.
double SplitEntry::amount() const { return tryParseAmount(amountText).value_or(0.0); }

double splitTotal(const std::vector<SplitEntry>& rows) {
  double sum = 0;
  for (const SplitEntry& r : rows) sum += r.amount();
  return sum;
}

// Rounds because doubles fall just short: 19.99 * 100 is 1998.9999..., which truncation would turn
// into 1998 instead of 1999.
qint64 toCents(double value) { return std::llround(value * 100.0); }

// Compares whole cents and lets one cent pass, for splits that do not divide evenly: three times
// 33.33 is 9999 against 10000 and is accepted, while 99.98 is two cents off and is refused.
bool splitTotalAccepted(double total, double amount) { return std::llabs(toCents(total) - toCents(amount)) <= 1; }

std::optional<QString> merchantFieldError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Merchant is required");
  return std::nullopt;
}

// Blank text gets its own message; "abc", "0" and "-5" share the other one.
std::optional<QString> amountFieldError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Amount is required");
  const auto value = tryParseAmount(text);
  if (!value || *value <= 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

std::optional<QString> paidFromError(bool hasAccounts, const std::optional<QString>& accountId, bool hasLoanLink,
                                     bool paidFromOutside) {
  // The confirmation counts only with a loan link, so one left set after the link was removed does
  // not excuse a missing account. Without any accounts there is nothing to pick and no error.
  const bool outsideConfirmed = hasLoanLink && paidFromOutside;
  if (accountId || !hasAccounts || outsideConfirmed) return std::nullopt;
  return hasLoanLink ? QStringLiteral("Pick the account it was paid from, or confirm it was paid from outside your accounts")
                     : QStringLiteral("Select the account this was paid from");
}

// If no prompt keeps a continuation, the run ends with this call and `done` has been called before
// it returns; otherwise the waiting prompt owns the run.
void saveExpense(std::shared_ptr<AppDatabase> db, ExpenseSaveRequest request,
                 std::shared_ptr<ExpenseSavePrompts> prompts, std::function<void(ExpenseSaveResult)> done) {
  auto run = std::make_shared<SaveRun>();
  run->db = std::move(db);
  run->req = std::move(request);
  run->prompts = std::move(prompts);
  run->done = std::move(done);
  run->start();
}

// Gives local midnight on the first of the month, so any time on 17 March yields 1 March 00:00.
// Converting to local time first matters near a month's end, where a UTC time may already fall in
// the next local month.
qint64 billingMonthOf(const QDateTime& date) {
  const QDate d = date.toLocalTime().date();
  return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0)).toMSecsSinceEpoch();
}

// The expense must already be stored, as everything here refers to its id. Tags, subscription link
// and bill payment go in together or not at all.
void saveNewExpenseExtras(AppDatabase& db, const QString& expenseId, const NewExpenseExtras& extras) {
  db.transaction([&] {
    for (const QString& tagId : extras.tagIds)
      tagsDao(db).addTagToTransaction(tagId, expenseId, QStringLiteral("expense"));
    if (extras.subscriptionId) subscriptionsDao(db).linkExpense(expenseId, *extras.subscriptionId);
    const QString status = extras.pending ? QStringLiteral("pending") : QStringLiteral("posted");
    if (extras.billId) {
      BillPaymentInput p;
      p.billId = *extras.billId;
      p.billingMonth = billingMonthOf(QDateTime::fromMSecsSinceEpoch(extras.date));
      p.datePaid = extras.date;
      p.amountPaid = extras.amount;
      p.paidFromAccountId = extras.accountId;
      p.paidFromAccountType = QStringLiteral("bank_account");
      p.paidFromLabel = extras.accountName;
      p.linkedExpenseId = expenseId;
      p.status = status;
      recurringBillsDao(db).markAsPaid(p);
    }
    // Runs after markAsPaid so that a payment just added is covered, and also without a bill in
    // the extras.
    recurringBillsDao(db).syncBillPaymentStatusForExpense(expenseId, status);
  });
}

}  // namespace cw
