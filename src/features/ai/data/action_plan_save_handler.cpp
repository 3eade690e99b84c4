/*
 * Turns the flagged actions of a plan into database rows, one action at a time in list order, and
 * counts them by kind. One switch counts what an action is to write and a second one in the writer
 * does the inserting, so a change to one has to be matched in the other. The writer keeps state
 * between actions: the moment used for its timestamps, the card payments waiting to be linked and
 * the card balance moments. Linking comes last, once the whole list is saved, because a payment
 * may cover a charge that stands after it. An action lacking a required id gets an empty tally and
 * is passed over before its handler would read that id.
 */
#include "features/ai/data/action_plan_save_handler.h"

#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/imported_rows_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/schedule_dates.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/received_kinds.h"
#include "core/database/system_categories.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_dates.h"
#include "core/utils/merchant_normalizer.h"

namespace cw {

namespace {

// A card payment this writer has saved and still has to place on charges. Payments that the card's
// balance already holds are not put in this form.
struct WrittenPayment {
  double amount = 0;
  QString cardId;
  qint64 paymentDate = 0;
  QString paymentId;
};

// Empty text counts as missing, the same as no value, so an id left as "" is treated as not found.
bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }
// A resolved id for a nullable reference column: empty means none.
std::optional<QString> idOrNull(const std::optional<QString>& id) { return present(id) ? id : std::nullopt; }
// An unreadable date does not stop the save: through _parseDate it becomes the current moment.
qint64 dateMs(const QString& text) { return _parseDate(text).toMSecsSinceEpoch(); }

// Saves the actions of a single plan. Use one writer per save and call linkPayments once, after
// the last action: linking does not empty the payment list, so a second call would hand over the
// same payments again.
class PlanWriter {
 public:
  // The clock is read once here, so the rows and rate confirmations stamped with now_ share one
  // moment however long the plan takes.
  explicit PlanWriter(AppDatabase& db) : db_(db), now_(nowMs()) {}

  // Writes the action's records; what it writes is what recordsWrittenFor
  // says, so a count made before saving is the count of what is saved.
  RecordTally save(const ParsedAction& a) {
    // The tally is also the gate for the handlers below: they dereference the resolved ids without
    // a test and rely on a total of zero when a needed id is empty. A card's rates are looked up
    // at this moment, just before the action would be written.
    const RecordTally written = recordsWrittenFor(
        a, [this](const QString& cardId) { return !CreditCardsDao(db_).rewardRatesForCard(cardId).empty(); });
    if (written.total() == 0) return written;
    // Emptied for each action, or the ids of the previous one would be recorded again under this
    // action's source row.
    placed_.clear();
    switch (a.kind()) {
      case ActionKind::add401kContribution:
        contribution(*actionAs<Add401kContributionAction>(&a));
        break;
      case ActionKind::addLoanPayment:
        loanPayment(*actionAs<AddLoanPaymentAction>(&a));
        break;
      case ActionKind::addCcPayment:
        cardPayment(*actionAs<AddCcPaymentAction>(&a));
        break;
      case ActionKind::addIncome:
        income(*actionAs<AddIncomeAction>(&a));
        break;
      case ActionKind::addCcCharge:
        charge(*actionAs<AddCcChargeAction>(&a));
        break;
      case ActionKind::addExpense:
        expense(*actionAs<AddExpenseAction>(&a));
        break;
      case ActionKind::updateLoanApr:
        loanApr(*actionAs<UpdateLoanAprAction>(&a));
        break;
      case ActionKind::updateAccountApy:
        accountApy(*actionAs<UpdateAccountApyAction>(&a));
        break;
      case ActionKind::addInvestmentSnapshot:
        investmentSnapshot(*actionAs<AddInvestmentSnapshotAction>(&a));
        break;
      case ActionKind::addSavingsSnapshot:
        savingsSnapshot(*actionAs<AddSavingsSnapshotAction>(&a));
        break;
      case ActionKind::addBankSnapshot:
        bankSnapshot(*actionAs<AddBankSnapshotAction>(&a));
        break;
      case ActionKind::addScheduledTransfer:
        plannedTransfer(*actionAs<AddScheduledTransferAction>(&a));
        break;
      case ActionKind::addSubscription:
        subscription(*actionAs<AddSubscriptionAction>(&a));
        break;
      case ActionKind::addCreditCardProfile:
        cardProfile(*actionAs<AddCreditCardProfileAction>(&a));
        break;
    }
    // Which document row the records came from, so reading it again knows them.
    if (a.sourceRow && !a.sourceRow->isEmpty())
      for (const auto& [table, id] : placed_) ImportedRowsDao(db_).record(*a.sourceRow, table, id);
    return written;
  }

  // Oldest payment first; each is placed on the card's open charges dated up
  // to it, oldest first, a partly covered charge keeping the part paid and
  // what is left over staying on the card as a credit.
  void linkPayments() {
    // The sort is stable, so payments of the same day keep their list order. With payments dated
    // the 20th, the 5th and the 5th, the two of the 5th go first as listed, then the one of the
    // 20th.
    std::stable_sort(payments_.begin(), payments_.end(),
                     [](const WrittenPayment& a, const WrittenPayment& b) { return a.paymentDate < b.paymentDate; });
    CreditCardsDao cards(db_);
    for (const WrittenPayment& p : payments_)
      cards.linkPaymentToCharges(p.paymentId, p.cardId, p.amount, p.paymentDate);
  }

 private:
  void contribution(const Add401kContributionAction& x) {
    NewContribution c;
    c.accountId = *x.resolvedAccountId;
    // The plan gives a single date, so the period starts and ends on it.
    c.periodStart = c.periodEnd = dateMs(x.periodDate);
    c.employeeContribution = x.employeeContribution;
    c.employerMatch = x.employerMatch;
    c.currency = x.currency;
    // As a paycheck records it, so the account's page lists what was read.
    const std::optional<InvestmentAccount> account = InvestmentsDao(db_).getAccountById(c.accountId);
    // The account's stored name is preferred; the hint from the document stands in when the
    // account row is not found.
    placed(QStringLiteral("four_oh_one_k_contributions"),
           InvestmentsDao(db_).insertPayrollContribution(c, account ? account->name : x.accountHint));
  }

  void loanPayment(const AddLoanPaymentAction& x) {
    LoanPaymentInput p;
    p.amount = x.paymentAmount;
    p.paymentDate = dateMs(x.paymentDate);
    p.principalPortion = x.principalPortion;
    p.interestPortion = x.interestPortion;
    p.explicitNewBalance = x.remainingBalance;
    p.notes = x.notes;
    p.pending = false;
    p.currency = x.currency;
    placed(QStringLiteral("loan_payments"), LoansDao(db_).logPayment(*x.resolvedLoanId, p));
  }

  // Paid from a known bank account (the statement's own), the payment has
  // left it already: it is recorded posted, with its bank side on that
  // account as a card payment made from it is. One the card's balance owed
  // already holds (made before that balance was read) pays nothing more on
  // the card: it is recorded with its bank side and placed on no charge.
  void cardPayment(const AddCcPaymentAction& x) {
    NewCcPayment p;
    p.amount = x.amount;
    p.cardId = *x.resolvedCardId;
    p.paymentDate = dateMs(x.paymentDate);
    p.currency = x.currency;
    // An empty id becomes none here, and both tests of sourceAccountId below depend on it: an
    // empty string kept as a value would mark the payment confirmed and write a bank side that
    // belongs to no account.
    p.sourceAccountId = idOrNull(x.resolvedAccountId);
    if (p.sourceAccountId) p.bankPaymentStatus = QStringLiteral("confirmed");
    // The payment goes in before its bank side because the expense below carries the payment's id.
    const QString id = CreditCardsDao(db_).insertPayment(p);
    placed(QStringLiteral("cc_payments"), id);
    if (p.sourceAccountId) {
      const std::optional<CreditCard> card = db_.selectOne<CreditCard>(QStringLiteral("WHERE id = ?"), {p.cardId});
      // The bank side is an expense on the paying account, in the card payment category and tied
      // to the payment by ccPaymentId. Its title uses the card's stored name, or the hint when the
      // card row is not found, as in "CC Payment - Summit".
      auto e =
          ExpensesCompanion::insert(dao::newId(), QStringLiteral("CC Payment - ") + (card ? card->name : x.cardHint),
                                    p.amount, p.paymentDate, now_);
      e.categoryId = std::optional<QString>(QLatin1String(category_id::kCcPayments));
      e.bankAccountId = p.sourceAccountId;
      e.ccPaymentId = std::optional<QString>(id);
      e.notes = x.notes ? x.notes : std::optional<QString>(QStringLiteral("Credit card payment"));
      e.currency = x.currency;
      db_.insert(e);
    }
    // Queued rather than linked here, so that charges saved later in the same plan exist by the
    // time the payment is placed.
    if (!heldByCardBalance(p.cardId, p.paymentDate)) payments_.push_back({p.amount, p.cardId, p.paymentDate, id});
  }

  bool heldByCardBalance(const QString& cardId, qint64 paymentDate) {
    // Read at the first payment: the builder writes a new card's balance first.
    if (!balanceMoments_) balanceMoments_ = readCardBalanceMoments(db_);
    const auto it = balanceMoments_->constFind(cardId);
    // A card with no balance moment has nothing that could already hold the payment, so the answer
    // is false and the payment goes on to the charges. The payment's moment is reduced to its
    // local calendar day for the comparison.
    return it != balanceMoments_->constEnd() && schedule::balanceHoldsBillingDay(*it, localDate(paymentDate));
  }

  void income(const AddIncomeAction& x) {
    const bool transfer = x.sourceType == QLatin1String("transfer");
    auto r = MoneyReceivedCompanion::insert(dao::newId(), x.source, x.amountNet, dateMs(x.date), now_);
    r.bankAccountId = idOrNull(x.resolvedAccountId);
    // The kind the plan gives ("paycheck", "interest", ...) is kept: dropping
    // it left a year's interest or pay readable only from the notes.
    const QString kind = x.sourceType.trimmed();
    // Three cases: "transfer" is stored as it is and also sets the internal transfer category
    // below, a blank kind becomes "other", and another kind is stored trimmed, so " interest " is
    // saved as "interest".
    r.sourceType = transfer ? QStringLiteral("transfer") : (kind.isEmpty() ? QStringLiteral("other") : kind);
    r.categoryId = transfer ? std::optional<QString>(QLatin1String(category_id::kInternalTransfer)) : std::nullopt;
    r.notes = _buildIncomeNotes(x);
    r.currency = x.currency;
    // Income without a status counts as posted, while a card charge without one starts as pending.
    r.status = x.receiptStatus.value_or(QStringLiteral("posted"));
    db_.insert(r);
    placed(QStringLiteral("money_received"), r.id.value());
  }

  void charge(const AddCcChargeAction& x) {
    // A negative amount marks a credit: -25.00 keeps its sign and gets the statement credit
    // category and type, whatever category was matched for it. An amount of zero is handled as a
    // charge.
    const bool credit = x.amount < 0;
    auto c = CcChargesCompanion::insert(dao::newId(), *x.resolvedCardId, x.merchant, x.amount, dateMs(x.date), now_);
    c.categoryId =
        credit ? std::optional<QString>(QLatin1String(category_id::kStatementCredit)) : idOrNull(x.resolvedCategoryId);
    c.cashbackType = credit ? std::optional<QString>(QLatin1String(kStatementCreditType)) : std::nullopt;
    c.notes = x.notes;
    c.currency = x.currency;
    c.status = x.chargeStatus.value_or(QStringLiteral("pending"));
    db_.insert(c);
    placed(QStringLiteral("cc_charges"), c.id.value());
    learn(x.merchant, x.resolvedCategoryId);
  }

  void expense(const AddExpenseAction& x) {
    auto e = ExpensesCompanion::insert(dao::newId(), x.merchant, x.amount, dateMs(x.date), now_);
    std::optional<QString> category = idOrNull(x.resolvedCategoryId);
    // The model's hint alone picks the transfer category, and teaches nothing.
    if (!category && x.categoryHint == QStringLiteral("transfer"))
      category = QString::fromLatin1(category_id::kInternalTransfer);
    e.categoryId = category;
    e.bankAccountId = idOrNull(x.resolvedAccountId);
    e.notes = x.notes;
    e.currency = x.currency;
    e.bankStatus = x.bankStatus;
    db_.insert(e);
    placed(QStringLiteral("expenses"), e.id.value());
    // The matched id is passed here, not the local category: passing the latter would teach the
    // merchant the transfer fallback chosen above.
    learn(x.merchant, x.resolvedCategoryId);
  }

  // Remembers the matched category under the merchant's normalised name, so spellings that
  // normalise alike share one entry. Without a matched category there is nothing to remember.
  void learn(const QString& merchant, const std::optional<QString>& categoryId) {
    if (!present(categoryId)) return;
    MerchantCategoryMapDao(db_).upsert(*categoryId, normalizeMerchant(merchant), true);
  }

  // The plan carries rates as percentages, but the two tables differ: an APR of 6.5 is stored as
  // 0.065, an APY of 4.5 as 4.5. Mixing up the two conventions puts a rate off by a factor of a
  // hundred.
  void loanApr(const UpdateLoanAprAction& x) {
    LoansCompanion l;
    l.apr = std::optional<double>(x.apr / 100.0);  // stored as a fraction
    l.apyLastConfirmedAt = std::optional<qint64>(now_);
    l.lastModified = now_;
    db_.update(l, QStringLiteral("id = ?"), {*x.resolvedLoanId});
    // An update creates no row, so the loan's own id is what the source row is tied to.
    placed(QStringLiteral("loans"), *x.resolvedLoanId);
  }

  void accountApy(const UpdateAccountApyAction& x) {
    BankAccountsCompanion b;
    b.apy = std::optional<double>(x.apy);  // stored as a percentage
    b.apySource = std::optional<QString>(QStringLiteral("ai_statement"));
    b.apyLastConfirmedAt = std::optional<qint64>(now_);
    b.lastModified = now_;
    db_.update(b, QStringLiteral("id = ?"), {*x.resolvedAccountId});
    placed(QStringLiteral("bank_accounts"), *x.resolvedAccountId);
  }

  void investmentSnapshot(const AddInvestmentSnapshotAction& x) {
    const QString id =
        InvestmentsDao(db_).insertSnapshot(*x.resolvedAccountId, x.balance, dateMs(x.asOfDate), x.notes, x.currency);
    placed(QStringLiteral("investment_snapshots"), id);
  }

  void savingsSnapshot(const AddSavingsSnapshotAction& x) {
    // The date is read once for both the balance and the interest. For an unreadable text, two
    // readings could give two different moments.
    const qint64 date = dateMs(x.asOfDate);
    placed(QStringLiteral("bank_snapshots"),
           BankAccountsDao(db_).insertSnapshot(*x.resolvedAccountId, x.balance, date, x.currency));
    // This test has to agree with the savings case in tallyOf, which counts an interest record
    // under the same condition. Without positive interest the balance is written alone.
    if (!x.interestEarned || *x.interestEarned <= 0) return;
    auto r = MoneyReceivedCompanion::insert(dao::newId(), x.accountHint, *x.interestEarned, date, now_);
    r.bankAccountId = x.resolvedAccountId;
    // Interest, not "other": the year's interest on the account counts it.
    r.sourceType = QStringLiteral("interest");
    r.notes = QStringLiteral("Interest earned (from AI statement parse)");
    r.currency = x.currency;
    db_.insert(r);
  }

  void bankSnapshot(const AddBankSnapshotAction& x) {
    placed(QStringLiteral("bank_snapshots"),
           BankAccountsDao(db_).insertSnapshot(*x.resolvedAccountId, x.balance, dateMs(x.asOfDate), x.currency));
  }

  // Shared by planned transfers and by subscriptions written as such, so both end up in
  // recurring_bills the same way. A missing account is passed on as an empty id.
  void insertTransfer(const QString& name, double amount, int day, const std::optional<QString>& from,
                      const std::optional<QString>& to, const QString& frequency, const std::optional<QString>& notes) {
    PlannedTransferInput t;
    t.name = name;
    t.amount = amount;
    t.dueDayOfMonth = day;
    t.fromAccountId = from.value_or(QString());
    t.toAccountId = to.value_or(QString());
    t.frequency = frequency;
    t.notes = notes;
    placed(QStringLiteral("recurring_bills"), RecurringBillsDao(db_).insertTransfer(t));
  }

  void plannedTransfer(const AddScheduledTransferAction& x) {
    // The plan's word for a yearly cycle is "annual" and the stored one is "yearly". A cycle that
    // is neither weekly nor annual is stored as monthly.
    const QString frequency = x.billingCycle == QLatin1String("weekly")   ? QStringLiteral("weekly")
                              : x.billingCycle == QLatin1String("annual") ? QStringLiteral("yearly")
                                                                          : QStringLiteral("monthly");
    // When the action names no day, the 15th is written and the notes get "[bd:est]", which tells
    // the estimate apart from a day the document gave.
    insertTransfer(x.name, x.amount, x.billingDay.value_or(kEstimatedBillingDay), x.resolvedFromAccountId,
                   x.resolvedToAccountId, frequency, _buildSubNotes(x.notes, std::nullopt, !x.billingDay));
  }

  void subscription(const AddSubscriptionAction& x) {
    const int day = x.billingDay.value_or(kEstimatedBillingDay);
    const bool estimated = !x.billingDay;
    // The tally asks the same function, so the branch taken here matches the kind that was
    // counted.
    const SubscriptionWrittenAs as = subscriptionWrittenAs(x);
    if (as == SubscriptionWrittenAs::plannedTransfer) {
      insertTransfer(x.name, x.amount, day, x.resolvedAccountId, std::nullopt, QStringLiteral("monthly"),
                     _buildSubNotes(x.notes, x.category, estimated));
    } else if (as == SubscriptionWrittenAs::bill) {
      BillInput b;
      b.name = x.name;
      b.expectedAmount = x.amount;
      b.dueDayOfMonth = day;
      b.paymentMethod = QStringLiteral("auto_debit");
      // No category is handed over for a bill, so its notes carry no category marker; the other
      // two branches pass theirs.
      b.notes = _buildSubNotes(x.notes, std::nullopt, estimated);
      b.fromAccountId = idOrNull(x.resolvedAccountId);
      placed(QStringLiteral("recurring_bills"), RecurringBillsDao(db_).insertBill(b));
    } else {
      SubscriptionInput s;
      s.name = x.name;
      s.amount = x.amount;
      s.billingCycle = x.billingCycle;
      s.billingDay = day;
      s.linkedCardId = idOrNull(x.resolvedCardId);
      if (x.nextBillingDateStr) {
        // An unreadable date leaves the field as it was instead of turning into the current
        // moment, which is what dateMs would give.
        if (const std::optional<QDateTime> next = parseActionDate(*x.nextBillingDateStr)) {
          s.nextBillingDate = next->toMSecsSinceEpoch();
        }
      }
      s.fromAccountId = idOrNull(x.resolvedAccountId);
      s.notes = _buildSubNotes(x.notes, x.category, estimated);
      s.currency = x.currency;
      placed(QStringLiteral("subscriptions"), SubscriptionsDao(db_).insertSubscription(s));
    }
  }

  // Writes one row per proposed rate and notes each for the source row. The gate in save has
  // already turned away a card that keeps rates, so they are not looked up again here.
  void cardProfile(const AddCreditCardProfileAction& x) {
    for (const CcRewardRateInput& reward : x.rewards)
      placed(QStringLiteral("cc_reward_rates"), insertProposedRewardRate(db_, *x.resolvedCardId, reward));
  }

  // Remembers a row for the record made at the end of save. The table name has to be the one the
  // row was written to, since the pair is how the row is identified.
  void placed(const QString& table, const QString& id) { placed_.emplace_back(table, id); }

  // Borrowed, not owned: the database has to outlive the writer.
  AppDatabase& db_;
  const qint64 now_;
  // Filled by cardPayment over the whole plan and read by linkPayments, so it is not reset between
  // actions as placed_ is.
  std::vector<WrittenPayment> payments_;
  std::optional<QHash<QString, qint64>> balanceMoments_;  // each card's latest balance owed
  // The records the action being saved wrote, by table.
  std::vector<std::pair<QString, QString>> placed_;
};

QString joinParts(const QStringList& parts) { return parts.join(QStringLiteral(" | ")); }

}  // namespace

QString insertProposedRewardRate(AppDatabase& db, const QString& cardId, const CcRewardRateInput& rate) {
  NewRewardRate row;
  row.cardId = cardId;
  row.rewardType = rate.kind;
  row.rewardPercent = rate.rewardPercent;
  row.rewardUnit = rate.rewardUnit;
  row.siteName = rate.siteName;
  row.siteUrl = rate.siteUrl;
  row.notes = rate.notes;
  // A category rate without its category would read as a second base rate.
  if (const std::optional<QString> category = rate.categoryName())
    row.categoryId = CategoriesDao(db).getOrCreateCategoryByName(*category);
  return CreditCardsDao(db).insertRewardRate(row);
}

// The whole category has to match: "Rent" becomes a planned transfer, but "rent payment" becomes a
// subscription, as does an action without a category.
SubscriptionWrittenAs subscriptionWrittenAs(const AddSubscriptionAction& action) {
  const QString c = action.category ? action.category->toLower() : QString();
  if (c == QLatin1String("transfer") || c == QLatin1String("rent")) return SubscriptionWrittenAs::plannedTransfer;
  if (c == QLatin1String("utility")) return SubscriptionWrittenAs::bill;
  return SubscriptionWrittenAs::subscription;
}

QDateTime _parseDate(const QString& text) {
  if (const std::optional<QDateTime> parsed = parseActionDate(text)) return *parsed;
  return QDateTime::fromMSecsSinceEpoch(nowMs());
}

std::optional<QString> _buildSubNotes(const std::optional<QString>& notes, const std::optional<QString>& category,
                                      bool dayEstimated) {
  // The order is fixed: notes, category marker, day marker. Notes "Unit 4", category "Rent" and an
  // estimated day give "Unit 4 | [category:Rent] | [bd:est]"; with "rent" the middle part is left
  // out.
  QStringList parts;
  if (present(notes)) parts << *notes;
  // Case-sensitive on purpose: "Rent" keeps its marker, "rent" does not.
  if (present(category) && *category != QLatin1String("transfer") && *category != QLatin1String("rent"))
    parts << QStringLiteral("[category:") + *category + QStringLiteral("]");
  if (dayEstimated) parts << QStringLiteral("[bd:est]");
  if (parts.isEmpty()) return std::nullopt;
  return joinParts(parts);
}

// Joins the gross amount, the kind and the action's own notes, in that order. A "paycheck" without
// a gross amount and with the notes "May" gives "Type: paycheck | May"; the kind "other" is left
// out.
std::optional<QString> _buildIncomeNotes(const AddIncomeAction& action) {
  QStringList parts;
  if (action.amountGross) parts << grossNotePart(*action.amountGross);
  if (action.sourceType != QLatin1String("other")) parts << QStringLiteral("Type: ") + action.sourceType;
  if (present(action.notes)) parts << *action.notes;
  if (parts.isEmpty()) return std::nullopt;
  return joinParts(parts);
}

namespace {

// `matched`: the ids the action needs are taken as found.
RecordTally tallyOf(const ParsedAction& a, const std::function<bool(const QString& cardId)>& cardHasRates,
                    bool matched) {
  RecordTally t;
  // With `matched` set a missing id counts as found, which lets recordsFoundIn count an action
  // before its account, card or loan is known.
  const auto found = [matched](const std::optional<QString>& id) { return matched || present(id); };
  const auto needs = [&t, &found](const std::optional<QString>& id, RecordKind kind) {
    if (found(id)) t.add(kind);
  };
  // Mirrors the switch in PlanWriter::save. A kind counted here but not written there, or the
  // reverse, would make the tally differ from what is saved. Income, expenses, planned transfers
  // and subscriptions need no id and are counted as they stand.
  switch (a.kind()) {
    case ActionKind::add401kContribution:
      needs(a.resolvedAccountId, RecordKind::contribution);
      break;
    case ActionKind::addLoanPayment:
      needs(a.resolvedLoanId, RecordKind::loanPayment);
      break;
    case ActionKind::addCcPayment:
      needs(a.resolvedCardId, RecordKind::cardPayment);
      break;
    case ActionKind::addIncome:
      t.add(RecordKind::income);
      break;
    case ActionKind::addCcCharge:
      needs(a.resolvedCardId, RecordKind::cardCharge);
      break;
    case ActionKind::addExpense:
      t.add(RecordKind::expense);
      break;
    case ActionKind::updateLoanApr:
      needs(a.resolvedLoanId, RecordKind::rateUpdate);
      break;
    case ActionKind::updateAccountApy:
      needs(a.resolvedAccountId, RecordKind::rateUpdate);
      break;
    case ActionKind::addInvestmentSnapshot:
    case ActionKind::addBankSnapshot:
      needs(a.resolvedAccountId, RecordKind::balance);
      break;
    // A snapshot with interest of 12.40 counts as two records, a balance and an interest entry;
    // without positive interest it counts as one.
    case ActionKind::addSavingsSnapshot: {
      if (!found(a.resolvedAccountId)) break;
      t.add(RecordKind::balance);
      const auto* x = actionAs<AddSavingsSnapshotAction>(&a);
      if (x->interestEarned && *x->interestEarned > 0) t.add(RecordKind::interest);
      break;
    }
    case ActionKind::addScheduledTransfer:
      t.add(RecordKind::plannedTransfer);
      break;
    case ActionKind::addSubscription:
      switch (subscriptionWrittenAs(*actionAs<AddSubscriptionAction>(&a))) {
        case SubscriptionWrittenAs::plannedTransfer:
          t.add(RecordKind::plannedTransfer);
          break;
        case SubscriptionWrittenAs::bill:
          t.add(RecordKind::bill);
          break;
        case SubscriptionWrittenAs::subscription:
          t.add(RecordKind::subscription);
          break;
      }
      break;
    case ActionKind::addCreditCardProfile: {
      // The card id is tested a second time before the lookup because `matched` lets a missing id
      // through the first test, and the lookup dereferences it. An empty cardHasRates means no
      // lookup is made and the rates are counted.
      const auto* x = actionAs<AddCreditCardProfileAction>(&a);
      // Rates the user already keeps are not overwritten by a statement.
      if (!found(x->resolvedCardId) || x->rewards.empty() ||
          (present(x->resolvedCardId) && cardHasRates && cardHasRates(*x->resolvedCardId)))
        break;
      // Each rate counts on its own, matching the one row per rate that cardProfile writes.
      t.add(RecordKind::rewardRate, int(x->rewards.size()));
      break;
    }
  }
  return t;
}

}  // namespace

RecordTally recordsWrittenFor(const ParsedAction& a, const std::function<bool(const QString& cardId)>& cardHasRates) {
  return tallyOf(a, cardHasRates, false);
}

RecordTally recordsFoundIn(const ParsedAction& a) { return tallyOf(a, {}, true); }

RecordTally saveActionPlanRecords(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& flags,
                                  AppDatabase& db) {
  // An exception in the loop leaves the earlier rows written and their payments unlinked, unless
  // the caller's transaction takes them back.
  PlanWriter writer(db);
  RecordTally saved;
  for (size_t i = 0; i < actions.size(); ++i) {
    // A flag list shorter than the action list leaves the remaining actions unsaved, and a null
    // entry is skipped.
    if (i >= flags.size() || !flags[i] || !actions[i]) continue;
    saved.add(writer.save(*actions[i]));
  }
  writer.linkPayments();
  return saved;
}

int saveActionPlan(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& flags, AppDatabase& db) {
  PlanWriter writer(db);
  int saved = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    if (i >= flags.size() || !flags[i] || !actions[i]) continue;
    // For a profile with three rates the total is 3 and the rate count is 3, so 3 - 3 + 1 adds one
    // record. A savings snapshot with interest has no rates and adds its two.
    const RecordTally t = writer.save(*actions[i]);
    // A card profile's rates count as the one record they always have here.
    saved += t.total() - t.of(RecordKind::rewardRate) + (t.of(RecordKind::rewardRate) > 0 ? 1 : 0);
  }
  writer.linkPayments();
  return saved;
}

}  // namespace cw
