/*
 * Writes bank expenses, transfers and card charges to the database and runs the questions and
 * follow-up steps around each write. The two save functions build a shared Run, which travels
 * inside the prompt callbacks until one of them calls finish. Before the row exists, an exception
 * ends the run through fail; afterwards it only produces a warning and the outcome stays saved.
 * The dialog may close between steps, so isOpen is asked again before each question and before the
 * writes that follow one. The batch save uses the plain insert helpers directly and asks nothing.
 */
#include "shared/finance/transaction_save_handler.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/notifications/notification_service.h"
#include "core/utils/subscription_date_utils.h"

namespace cw {

namespace {

const QString kBankContext = QStringLiteral("Error saving expense");
const QString kCcContext = QStringLiteral("Error logging charge");

QString txSaveErrorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The bare insert, kept apart from the limit check so that saveCcChargeTransaction can run it
// inside a transaction with the tags and do the check after the commit.
QString writeCharge(AppDatabase& db, const CcFormData& data) {
  NewCcCharge c;
  c.amount = data.amount;
  c.cardId = data.cardId;
  c.chargeDate = data.date;
  c.merchant = data.merchant;
  c.categoryId = data.categoryId;
  c.notes = data.notes;
  return creditCardsDao(db).insertCharge(c);
}

// Has to run after the insert, since the totals are read back from the database. The comparison is
// strict: with a limit of 500, a total of 500 stays silent and 500.01 alerts. A card without a
// limit, or an id not in the list, does nothing.
void alertWhenOverLimit(AppDatabase& db, const QString& cardId) {
  for (const CreditCardWithStats& card : creditCardsDao(db).cardsWithStats()) {
    if (card.id != cardId) continue;
    if (card.spendingAlertLimit && card.pendingBilledTotal > *card.spendingAlertLimit)
      NotificationService::showSpendingLimitAlert();
    return;
  }
}

// One run of a save, kept alive by the continuations the prompts hold.
struct Run : std::enable_shared_from_this<Run> {
  std::shared_ptr<AppDatabase> db;
  std::shared_ptr<TransactionSavePrompts> prompts;
  // May be empty; finish tests it before the call.
  std::function<void(TransactionSaveOutcome)> done;
  QString context;
  QString noun;  // what the follow-up notices call the saved row
  bool finished = false;

  // The first call wins. The flag is set before done runs, so a second answer from a prompt, or a
  // call made from within done, reports nothing more.
  void finish(TransactionSaveOutcome outcome) {
    if (finished) return;
    finished = true;
    if (done) done(std::move(outcome));
  }
  // For errors before the row is written: the outcome is unsaved and carries the text for the
  // form.
  void fail(const std::exception& e) {
    AppErrorLogger::log(context, e);
    finish({false, txSaveErrorText(e)});
  }
  // The row exists: a failing follow-up must not make a retry save it again.
  void warnFollowUp(const QString& step, const std::exception& e) {
    AppErrorLogger::log(context, e);
    // With the dialog gone the failure is only logged. Otherwise the notice reads, for example,
    // "Expense saved, but linking the subscription failed: " and then the exception's text.
    if (prompts->isOpen())
      prompts->notice(noun + QStringLiteral(" saved, but ") + step + QStringLiteral(" failed: ") + txSaveErrorText(e));
  }

  // Called once the row is stored, so each way out reports saved = true, whether the search fails,
  // nothing matches, the user declines or the link fails. When the question is asked, done waits
  // for its answer.
  void offerSubscription(const QString& rowId, qint64 date, double amount, bool isCardCharge) {
    if (!prompts->isOpen()) return finish({true, std::nullopt});
    std::vector<SubscriptionRow> matches;
    try {
      matches = findSubscriptionMatches(*db, date, amount);
    } catch (const std::exception& e) {
      warnFollowUp(QStringLiteral("the subscription match"), e);
      return finish({true, std::nullopt});
    }
    if (matches.empty() || !prompts->isOpen()) return finish({true, std::nullopt});
    // The answer may come after the save function has returned; this shared pointer is what keeps
    // the Run alive until then.
    auto self = shared_from_this();
    // matches is a local vector passed by reference, so a prompt that answers later needs its own
    // copy of the rows.
    prompts->chooseSubscription(matches, isCardCharge, [self, rowId, isCardCharge](std::optional<QString> id) {
      // No id means no subscription was chosen. An id that arrives after the dialog has closed is
      // not linked either.
      if (id && self->prompts->isOpen()) {
        try {
          if (isCardCharge)
            subscriptionsDao(*self->db).linkCcCharge(rowId, *id);
          else
            subscriptionsDao(*self->db).linkExpense(rowId, *id);
        } catch (const std::exception& e) {
          self->warnFollowUp(QStringLiteral("linking the subscription"), e);
        }
      }
      self->finish({true, std::nullopt});
    });
  }
};

}  // namespace

// Converts to local time before taking the date, so a moment given in UTC lands on the user's own
// day: 23:30 UTC on 4 March, seen at UTC+2, gives the midnight that starts 5 March.
qint64 localMidnightMs(const QDateTime& moment) {
  return QDateTime(moment.toLocalTime().date(), QTime(0, 0)).toMSecsSinceEpoch();
}

// saveBankTransaction dereferences both account ids on the strength of this test, so neither check
// can be dropped.
bool isBankTransfer(const BankFormData& data) {
  return data.categoryId == QLatin1String("internal-transfer") && data.transferToAccountId && data.bankAccountId;
}

QString insertBankExpense(AppDatabase& db, const BankFormData& data) {
  NewExpenseOptions o;
  o.notes = data.notes;
  o.isSplit = false;
  o.linkedEntityType = data.linkedEntityType;
  o.linkedEntityId = data.linkedEntityId;
  o.investmentAccountId = data.investmentAccountId;
  return expensesDao(db).insertExpense(data.amount, data.bankAccountId, data.categoryId, data.date, data.merchant, o);
}

std::vector<Expense> findDuplicateExpenses(AppDatabase& db, qint64 date, const QString& merchant, double amount) {
  return expensesDao(db).findPotentialDuplicates(date, merchant, amount);
}

// The query narrows by amount and this loop by date. A subscription without a next billing date is
// never offered.
std::vector<SubscriptionRow> findSubscriptionMatches(AppDatabase& db, qint64 date, double amount) {
  std::vector<SubscriptionRow> kept;
  const QDateTime day = QDateTime::fromMSecsSinceEpoch(date);
  for (SubscriptionRow& s : subscriptionsDao(db).findAmountMatches(amount))
    if (s.nextBillingDate && SubscriptionDateUtils::isDateMatch(day, QDateTime::fromMSecsSinceEpoch(*s.nextBillingDate)))
      kept.push_back(std::move(s));
  return kept;
}

QString insertCcCharge(AppDatabase& db, const CcFormData& data) {
  const QString id = writeCharge(db, data);
  alertWhenOverLimit(db, data.cardId);
  return id;
}

// Each record is written by itself, with no transaction around the batch. If the third of five
// bank expenses cannot be inserted, the error carries 2 and the last two are not tried.
int batchSaveParsedRecords(AppDatabase& db, const std::vector<ParsedRecord>& records,
                           const std::optional<QString>& bankAccountId, const std::optional<QString>& cardId,
                           bool isBank) {
  int saved = 0;
  for (const ParsedRecord& r : records) {
    const qint64 date = localMidnightMs(r.date);
    try {
      if (isBank) {
        BankFormData d;
        d.merchant = r.merchant;
        d.amount = std::abs(r.amount);
        d.date = date;
        d.bankAccountId = bankAccountId;
        insertBankExpense(db, d);
      } else {
        // Skips past the counter below, so a card batch without a card returns 0 rather than
        // throwing.
        if (!cardId) continue;
        CcFormData d;
        d.cardId = *cardId;
        d.merchant = r.merchant;
        d.amount = r.amount;
        d.date = date;
        insertCcCharge(db, d);
      }
    } catch (const std::exception& e) {
      throw BatchSaveError(saved, e.what());
    }
    ++saved;
  }
  return saved;
}

// Text that does not start with a fence is only trimmed. Otherwise the first line goes, with any
// language tag on it, and so does everything from the last fence on: in "```json\n{}\n```" the
// body starts at 8, the closing fence is at 11, and "{}" remains. If an opening line has no
// closing fence after it, end is 0 and the trimmed text comes back whole.
QString stripAiCodeFences(const QString& text) {
  const QString trimmed = text.trimmed();
  const QString fence = QStringLiteral("```");
  if (!trimmed.startsWith(fence)) return trimmed;
  const qsizetype lineBreak = trimmed.indexOf(QLatin1Char('\n'));
  const qsizetype start = lineBreak < 0 ? 0 : lineBreak + 1;
  const qsizetype end = trimmed.lastIndexOf(fence);
  if (end > start) return trimmed.mid(start, end - start).trimmed();
  return trimmed;
}

void saveBankTransaction(std::shared_ptr<AppDatabase> db, BankFormData data,
                         std::shared_ptr<TransactionSavePrompts> prompts,
                         std::function<void(TransactionSaveOutcome)> done) {
  auto run = std::make_shared<Run>();
  run->db = std::move(db);
  run->prompts = std::move(prompts);
  run->done = std::move(done);
  run->context = kBankContext;
  run->noun = QStringLiteral("Expense");
  // An empty outcome is neither saved nor an error: the save was simply abandoned.
  if (!run->prompts->isOpen()) return run->finish({});
  if (isBankTransfer(data)) {
    try {
      LogTransferOptions o;
      o.notes = data.notes;
      transfersDao(*run->db).logTransfer(data.amount, *data.bankAccountId, *data.transferToAccountId, data.date, o);
    } catch (const std::exception& e) {
      return run->fail(e);
    }
    return run->finish({true, std::nullopt});
  }
  std::vector<Expense> duplicates;
  try {
    duplicates = findDuplicateExpenses(*run->db, data.date, data.merchant, data.amount);
  } catch (const std::exception& e) {
    return run->fail(e);
  }
  // Captures run and data by value because it may run from the duplicate answer, long after this
  // function's own variables are gone.
  auto write = [run, data] {
    // The duplicate question may have been answered by a dialog that has since closed; then
    // nothing is written.
    if (!run->prompts->isOpen()) return run->finish({});
    QString id;
    try {
      id = insertBankExpense(*run->db, data);
    } catch (const std::exception& e) {
      return run->fail(e);
    }
    run->offerSubscription(id, data.date, data.amount, false);
  };
  if (duplicates.empty() || !run->prompts->isOpen()) return write();
  // Only the first duplicate is shown. It is a reference into a local vector, so a prompt that
  // stays open after this call must copy what it needs.
  run->prompts->askDuplicate(duplicates.front(), [run, write](bool skip) {
    if (skip) return run->finish({});
    write();
  });
}

void saveCcChargeTransaction(std::shared_ptr<AppDatabase> db, CcFormData data,
                             std::shared_ptr<TransactionSavePrompts> prompts, std::function<void()> startCheckpoint,
                             std::function<void(TransactionSaveOutcome)> done) {
  auto run = std::make_shared<Run>();
  run->db = std::move(db);
  run->prompts = std::move(prompts);
  run->done = std::move(done);
  run->context = kCcContext;
  run->noun = QStringLiteral("Charge");
  if (!run->prompts->isOpen()) return run->finish({});
  QString id;
  try {
    // The tags belong to the charge: a failing link leaves no charge behind.
    id = run->db->transaction([&] {
      const QString chargeId = writeCharge(*run->db, data);
      for (const QString& tagId : data.tagIds)
        tagsDao(*run->db).addTagToTransaction(tagId, chargeId, QStringLiteral("cc_charge"));
      return chargeId;
    });
  } catch (const std::exception& e) {
    return run->fail(e);
  }
  // Outside the transaction on purpose: the charge is committed by now, so a failing check warns
  // instead of undoing it, and the checkpoint and subscription offer still follow.
  try {
    alertWhenOverLimit(*run->db, data.cardId);
  } catch (const std::exception& e) {
    run->warnFollowUp(QStringLiteral("the spending limit check"), e);
  }
  if (startCheckpoint) startCheckpoint();
  run->offerSubscription(id, data.date, data.amount, true);
}

}  // namespace cw
