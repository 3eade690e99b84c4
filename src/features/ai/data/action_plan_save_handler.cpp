#include "features/ai/data/action_plan_save_handler.h"

#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/system_categories.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_dates.h"
#include "core/utils/merchant_normalizer.h"

namespace cw {

namespace {

struct WrittenPayment {
  double amount = 0;
  QString cardId;
  qint64 paymentDate = 0;
  QString paymentId;
};

bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }
// A resolved id for a nullable reference column: empty means none.
std::optional<QString> idOrNull(const std::optional<QString>& id) { return present(id) ? id : std::nullopt; }
qint64 dateMs(const QString& text) { return _parseDate(text).toMSecsSinceEpoch(); }

class PlanWriter {
 public:
  explicit PlanWriter(AppDatabase& db) : db_(db), now_(nowMs()) {}

  // Records written for one action (0 when a required id is missing).
  int save(const ParsedAction& a) {
    switch (a.kind()) {
      case ActionKind::add401kContribution:
        return contribution(*actionAs<Add401kContributionAction>(&a));
      case ActionKind::addLoanPayment:
        return loanPayment(*actionAs<AddLoanPaymentAction>(&a));
      case ActionKind::addCcPayment:
        return cardPayment(*actionAs<AddCcPaymentAction>(&a));
      case ActionKind::addIncome:
        return income(*actionAs<AddIncomeAction>(&a));
      case ActionKind::addCcCharge:
        return charge(*actionAs<AddCcChargeAction>(&a));
      case ActionKind::addExpense:
        return expense(*actionAs<AddExpenseAction>(&a));
      case ActionKind::updateLoanApr:
        return loanApr(*actionAs<UpdateLoanAprAction>(&a));
      case ActionKind::updateAccountApy:
        return accountApy(*actionAs<UpdateAccountApyAction>(&a));
      case ActionKind::addInvestmentSnapshot:
        return investmentSnapshot(*actionAs<AddInvestmentSnapshotAction>(&a));
      case ActionKind::addSavingsSnapshot:
        return savingsSnapshot(*actionAs<AddSavingsSnapshotAction>(&a));
      case ActionKind::addBankSnapshot:
        return bankSnapshot(*actionAs<AddBankSnapshotAction>(&a));
      case ActionKind::addScheduledTransfer:
        return plannedTransfer(*actionAs<AddScheduledTransferAction>(&a));
      case ActionKind::addSubscription:
        return subscription(*actionAs<AddSubscriptionAction>(&a));
      case ActionKind::addCreditCardProfile:
        return cardProfile(*actionAs<AddCreditCardProfileAction>(&a));
    }
    return 0;
  }

  // Oldest payment first; each is placed on the card's open charges dated up
  // to it, oldest first, a partly covered charge keeping the part paid and
  // what is left over staying on the card as a credit.
  void linkPayments() {
    std::stable_sort(payments_.begin(), payments_.end(),
                     [](const WrittenPayment& a, const WrittenPayment& b) { return a.paymentDate < b.paymentDate; });
    CreditCardsDao cards(db_);
    for (const WrittenPayment& p : payments_)
      cards.linkPaymentToCharges(p.paymentId, p.cardId, p.amount, p.paymentDate);
  }

 private:
  int contribution(const Add401kContributionAction& x) {
    if (!present(x.resolvedAccountId)) return 0;
    NewContribution c;
    c.accountId = *x.resolvedAccountId;
    c.periodStart = c.periodEnd = dateMs(x.periodDate);
    c.employeeContribution = x.employeeContribution;
    c.employerMatch = x.employerMatch;
    c.currency = x.currency;
    InvestmentsDao(db_).insertContribution(c);
    return 1;
  }

  int loanPayment(const AddLoanPaymentAction& x) {
    if (!present(x.resolvedLoanId)) return 0;
    LoanPaymentInput p;
    p.amount = x.paymentAmount;
    p.paymentDate = dateMs(x.paymentDate);
    p.principalPortion = x.principalPortion;
    p.interestPortion = x.interestPortion;
    p.explicitNewBalance = x.remainingBalance;
    p.notes = x.notes;
    p.pending = false;
    p.currency = x.currency;
    LoansDao(db_).logPayment(*x.resolvedLoanId, p);
    return 1;
  }

  // Paid from a known bank account (the statement's own), the payment has
  // left it already: it is recorded posted, with its bank side on that
  // account as a card payment made from it is.
  int cardPayment(const AddCcPaymentAction& x) {
    if (!present(x.resolvedCardId)) return 0;
    NewCcPayment p;
    p.amount = x.amount;
    p.cardId = *x.resolvedCardId;
    p.paymentDate = dateMs(x.paymentDate);
    p.currency = x.currency;
    p.sourceAccountId = idOrNull(x.resolvedAccountId);
    if (p.sourceAccountId) p.bankPaymentStatus = QStringLiteral("confirmed");
    const QString id = CreditCardsDao(db_).insertPayment(p);
    if (p.sourceAccountId) {
      const std::optional<CreditCard> card = db_.selectOne<CreditCard>(QStringLiteral("WHERE id = ?"), {p.cardId});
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
    payments_.push_back({p.amount, p.cardId, p.paymentDate, id});
    return 1;
  }

  int income(const AddIncomeAction& x) {
    const bool transfer = x.sourceType == QLatin1String("transfer");
    auto r = MoneyReceivedCompanion::insert(dao::newId(), x.source, x.amountNet, dateMs(x.date), now_);
    r.bankAccountId = idOrNull(x.resolvedAccountId);
    // The kind the plan gives ("paycheck", "interest", ...) is kept: dropping
    // it left a year's interest or pay readable only from the notes.
    const QString kind = x.sourceType.trimmed();
    r.sourceType = transfer ? QStringLiteral("transfer") : (kind.isEmpty() ? QStringLiteral("other") : kind);
    r.categoryId = transfer ? std::optional<QString>(QLatin1String(category_id::kInternalTransfer)) : std::nullopt;
    r.notes = _buildIncomeNotes(x);
    r.currency = x.currency;
    r.status = x.receiptStatus.value_or(QStringLiteral("posted"));
    db_.insert(r);
    return 1;
  }

  int charge(const AddCcChargeAction& x) {
    if (!present(x.resolvedCardId)) return 0;
    const bool credit = x.amount < 0;
    auto c = CcChargesCompanion::insert(dao::newId(), *x.resolvedCardId, x.merchant, x.amount, dateMs(x.date), now_);
    c.categoryId =
        credit ? std::optional<QString>(QLatin1String(category_id::kStatementCredit)) : idOrNull(x.resolvedCategoryId);
    c.cashbackType = credit ? std::optional<QString>(QLatin1String(kStatementCreditType)) : std::nullopt;
    c.notes = x.notes;
    c.currency = x.currency;
    c.status = x.chargeStatus.value_or(QStringLiteral("pending"));
    db_.insert(c);
    learn(x.merchant, x.resolvedCategoryId);
    return 1;
  }

  int expense(const AddExpenseAction& x) {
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
    learn(x.merchant, x.resolvedCategoryId);
    return 1;
  }

  void learn(const QString& merchant, const std::optional<QString>& categoryId) {
    if (!present(categoryId)) return;
    MerchantCategoryMapDao(db_).upsert(*categoryId, normalizeMerchant(merchant), true);
  }

  int loanApr(const UpdateLoanAprAction& x) {
    if (!present(x.resolvedLoanId)) return 0;
    LoansCompanion l;
    l.apr = std::optional<double>(x.apr / 100.0);  // stored as a fraction
    l.apyLastConfirmedAt = std::optional<qint64>(now_);
    l.lastModified = now_;
    db_.update(l, QStringLiteral("id = ?"), {*x.resolvedLoanId});
    return 1;
  }

  int accountApy(const UpdateAccountApyAction& x) {
    if (!present(x.resolvedAccountId)) return 0;
    BankAccountsCompanion b;
    b.apy = std::optional<double>(x.apy);  // stored as a percentage
    b.apySource = std::optional<QString>(QStringLiteral("ai_statement"));
    b.apyLastConfirmedAt = std::optional<qint64>(now_);
    b.lastModified = now_;
    db_.update(b, QStringLiteral("id = ?"), {*x.resolvedAccountId});
    return 1;
  }

  int investmentSnapshot(const AddInvestmentSnapshotAction& x) {
    if (!present(x.resolvedAccountId)) return 0;
    InvestmentsDao(db_).insertSnapshot(*x.resolvedAccountId, x.balance, dateMs(x.asOfDate), x.notes, x.currency);
    return 1;
  }

  int savingsSnapshot(const AddSavingsSnapshotAction& x) {
    if (!present(x.resolvedAccountId)) return 0;
    const qint64 date = dateMs(x.asOfDate);
    BankAccountsDao(db_).insertSnapshot(*x.resolvedAccountId, x.balance, date, x.currency);
    if (!x.interestEarned || *x.interestEarned <= 0) return 1;
    auto r = MoneyReceivedCompanion::insert(dao::newId(), x.accountHint, *x.interestEarned, date, now_);
    r.bankAccountId = x.resolvedAccountId;
    r.notes = QStringLiteral("Interest earned (from AI statement parse)");
    r.currency = x.currency;
    db_.insert(r);
    return 2;
  }

  int bankSnapshot(const AddBankSnapshotAction& x) {
    if (!present(x.resolvedAccountId)) return 0;
    BankAccountsDao(db_).insertSnapshot(*x.resolvedAccountId, x.balance, dateMs(x.asOfDate), x.currency);
    return 1;
  }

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
    RecurringBillsDao(db_).insertTransfer(t);
  }

  int plannedTransfer(const AddScheduledTransferAction& x) {
    const QString frequency = x.billingCycle == QLatin1String("weekly")   ? QStringLiteral("weekly")
                              : x.billingCycle == QLatin1String("annual") ? QStringLiteral("yearly")
                                                                          : QStringLiteral("monthly");
    insertTransfer(x.name, x.amount, x.billingDay.value_or(kEstimatedBillingDay), x.resolvedFromAccountId,
                   x.resolvedToAccountId,
                   frequency, _buildSubNotes(x.notes, std::nullopt, !x.billingDay));
    return 1;
  }

  int subscription(const AddSubscriptionAction& x) {
    const int day = x.billingDay.value_or(kEstimatedBillingDay);
    const bool estimated = !x.billingDay;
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
      b.notes = _buildSubNotes(x.notes, std::nullopt, estimated);
      b.fromAccountId = idOrNull(x.resolvedAccountId);
      RecurringBillsDao(db_).insertBill(b);
    } else {
      SubscriptionInput s;
      s.name = x.name;
      s.amount = x.amount;
      s.billingCycle = x.billingCycle;
      s.billingDay = day;
      s.linkedCardId = idOrNull(x.resolvedCardId);
      if (x.nextBillingDateStr) {
        if (const std::optional<QDateTime> next = parseActionDate(*x.nextBillingDateStr)) {
          s.nextBillingDate = next->toMSecsSinceEpoch();
        }
      }
      s.fromAccountId = idOrNull(x.resolvedAccountId);
      s.notes = _buildSubNotes(x.notes, x.category, estimated);
      s.currency = x.currency;
      SubscriptionsDao(db_).insertSubscription(s);
    }
    return 1;
  }

  int cardProfile(const AddCreditCardProfileAction& x) {
    if (!present(x.resolvedCardId) || x.rewards.empty()) return 0;
    // Rates the user already keeps are not overwritten by a statement.
    if (!CreditCardsDao(db_).rewardRatesForCard(*x.resolvedCardId).empty()) return 0;
    for (const CcRewardRateInput& reward : x.rewards) insertProposedRewardRate(db_, *x.resolvedCardId, reward);
    return 1;
  }

  AppDatabase& db_;
  const qint64 now_;
  std::vector<WrittenPayment> payments_;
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
  QStringList parts;
  if (present(notes)) parts << *notes;
  // Case-sensitive on purpose: "Rent" keeps its marker, "rent" does not.
  if (present(category) && *category != QLatin1String("transfer") && *category != QLatin1String("rent"))
    parts << QStringLiteral("[category:") + *category + QStringLiteral("]");
  if (dayEstimated) parts << QStringLiteral("[bd:est]");
  if (parts.isEmpty()) return std::nullopt;
  return joinParts(parts);
}

std::optional<QString> _buildIncomeNotes(const AddIncomeAction& action) {
  QStringList parts;
  if (action.amountGross) parts << QStringLiteral("Gross: $") + QString::number(*action.amountGross, 'f', 2);
  if (action.sourceType != QLatin1String("other")) parts << QStringLiteral("Type: ") + action.sourceType;
  if (present(action.notes)) parts << *action.notes;
  if (parts.isEmpty()) return std::nullopt;
  return joinParts(parts);
}

int saveActionPlan(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& flags, AppDatabase& db) {
  PlanWriter writer(db);
  int saved = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    if (i >= flags.size() || !flags[i] || !actions[i]) continue;
    saved += writer.save(*actions[i]);
  }
  writer.linkPayments();
  return saved;
}

}  // namespace cw
