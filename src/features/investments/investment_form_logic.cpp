/*
 * Checks what is typed into the investment entry forms and writes accepted values to the database.
 * The error functions return a message, or nullopt when the text passes. The save functions take
 * filled structs and do not call those checks, so a caller has to validate first. Each save runs
 * in a transaction, writes its main row first because later writes need its id or accompany it,
 * and returns that id. Edits carry over stored fields that the save structs have no member for.
 */
#include "features/investments/investment_form_logic.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/investments/investment_page_logic.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

// Category for new contributions, and for edited ones stored without a category.
const QString kInvestmentsCategory = QStringLiteral("investments");

}  // namespace

// The outer loop runs over the fixed ids, so the result follows their order and not that of
// `brokers`. The break takes the first row per id, so a repeated row gives one entry; an id that
// is not listed is skipped.
std::vector<FinancialInstitution> featuredBrokers(const std::vector<FinancialInstitution>& brokers) {
  static const char* const kFeatured[] = {"broker-fidelity", "broker-schwab", "broker-vanguard", "broker-robinhood",
                                          "broker-etrade"};
  std::vector<FinancialInstitution> out;
  for (const char* id : kFeatured)
    for (const FinancialInstitution& b : brokers)
      if (b.id == QLatin1String(id)) {
        out.push_back(b);
        break;
      }
  return out;
}

// An id that is missing from `brokers` is kept, but with no name. With nothing chosen both members
// stay empty, since an empty optional never equals "__other__".
BrokerageValue resolveBrokerage(const std::optional<QString>& chosen, const QString& otherText,
                                const std::vector<FinancialInstitution>& brokers) {
  if (chosen == kOtherBrokerage) return {std::nullopt, trimmedOrNone(otherText)};
  BrokerageValue v{chosen, std::nullopt};
  if (chosen)
    for (const FinancialInstitution& b : brokers)
      if (b.id == *chosen) {
        v.institutionName = b.name;
        break;
      }
  return v;
}

// Goes the opposite way to resolveBrokerage, from name back to id. The match is exact and
// case-sensitive: a stored "fidelity" does not match a broker named "Fidelity" and comes back as
// typed text.
StoredBrokerage brokerageForInstitution(const std::optional<QString>& institution,
                                        const std::vector<FinancialInstitution>& brokers) {
  if (!institution) return {};
  for (const FinancialInstitution& b : brokers)
    if (b.name == *institution) return {b.id, QString()};
  return {kOtherBrokerage, *institution};
}

// The length is measured after trimming, so 128 characters with spaces around them pass and 129
// fail. The trimmed text is not handed back; a caller that wants it stored has to trim it again.
std::optional<QString> investmentAccountNameError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Name is required");
  if (t.size() > 128) return QStringLiteral("Too long (max 128 characters)");
  return std::nullopt;
}

std::optional<QString> brokerageNameError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Enter a brokerage name");
  if (t.size() > 64) return QStringLiteral("Too long (max 64 characters)");
  return std::nullopt;
}

// Text that does not parse and negative numbers share one message; 0 passes.
std::optional<QString> currentValueError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter the current value");
  const std::optional<double> v = tryParseAmount(text.trimmed());
  if (!v || *v < 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

QString totalInvestedText(double total) { return total > 0 ? ThousandsInputFormatter::format(total) : QString(); }

QString addInvestmentAccount(AppDatabase& db, const InvestmentAccountInput& account,
                             std::optional<double> currentValue, qint64 now) {
  return db.transaction([&] {
    const QString id = investmentsDao(db).insertAccount(account);
    // A value of 0 passes currentValueError but writes no snapshot here, so the account starts
    // without a check-in. The account is inserted first because the snapshot needs its id.
    if (currentValue && *currentValue > 0) investmentsDao(db).insertSnapshot(id, *currentValue, now);
    return id;
  });
}

std::optional<QString> checkinBalanceError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Balance is required");
  if (!tryParseAmount(text)) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// The end is exclusive, and addMonths carries the year: 15 December 2024 gives 1 December 2024 and
// 1 January 2025.
std::pair<qint64, qint64> statementMonth(const QDateTime& date) {
  const QDate first(date.date().year(), date.date().month(), 1);
  return {QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch(),
          QDateTime(first.addMonths(1), QTime(0, 0)).toMSecsSinceEpoch()};
}

// Returns the first row that is not skipped, so it depends on the newest-first order. With rows
// dated 30, 20 and 10 and the one at 20 edited, the result is the row at 10. Another row with
// exactly the edited date is skipped too.
std::optional<InvestmentSnapshot> previousCheckin(const std::vector<InvestmentSnapshot>& newestFirst,
                                                  const std::optional<InvestmentSnapshot>& edited) {
  for (const InvestmentSnapshot& s : newestFirst) {
    if (edited && (s.id == edited->id || s.snapshotDate >= edited->snapshotDate)) continue;
    return s;
  }
  return std::nullopt;
}

bool is401kMode(const std::optional<InvestmentAccount>& account) {
  return account && account->accountType == QStringLiteral("401k") && account->track401kContributions == 1;
}

QString checkinTitle(bool editing, const QString& accountName) {
  if (editing) return QStringLiteral("Edit check-in");
  if (accountName.isEmpty()) return QStringLiteral("Check-in");
  return QStringLiteral("Check-in · ") + accountName;
}

QString saveCheckin(AppDatabase& db, const CheckinSave& save) {
  return db.transaction([&] {
    QString id;
    if (save.existingId) {
      id = *save.existingId;
      investmentsDao(db).updateSnapshot(id, save.balance, save.date, save.notes);
    } else {
      id = investmentsDao(db).insertSnapshot(save.accountId, save.balance, save.date, save.notes);
    }
    // One amount above 0 is enough; the row then stores both, so the other may be 0.
    if (save.is401k && (save.employee > 0 || save.employer > 0)) {
      // The end is the first of the next month and so never equals the start. ytd401kFor takes
      // equal bounds as the sign of a paycheck's row, so a row written here is not mistaken for
      // one.
      const auto [start, end] = statementMonth(QDateTime::fromMSecsSinceEpoch(save.date));
      NewContribution row;
      row.accountId = save.accountId;
      row.periodStart = start;
      row.periodEnd = end;
      row.employeeContribution = save.employee;
      row.employerMatch = save.employer;
      investmentsDao(db).insertContribution(row);
    }
    return id;
  });
}

// The limit is checked only when `available` is given, and the full balance may be used: with 500
// available, 500 passes and 501 is refused.
std::optional<QString> investmentAmountError(const QString& text, std::optional<double> available) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Amount is required");
  const std::optional<double> amount = tryParseAmount(text);
  if (!amount) return QStringLiteral("Enter a valid amount");
  if (available && *amount > *available)
    return QStringLiteral("Exceeds available balance (") + formatCurrency(*available) + QStringLiteral(")");
  return std::nullopt;
}

QString saveContribution(AppDatabase& db, const ContributionSave& save) {
  const bool payroll = save.existing && isPayrollPart(*save.existing);
  // isPayrollPart recognises a part by its missing bank account and its note. Storing a bank
  // account here would turn the part into an ordinary contribution in the ledger.
  const std::optional<QString> bank = payroll ? std::nullopt : save.bankAccountId;
  // Pending counts only together with a bank account, the same pairing buildInvestmentLedger
  // tests; otherwise the status stays empty.
  const std::optional<QString> status =
      bank && save.pending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
  return db.transaction([&] {
    QString id;
    if (save.existing) {
      id = save.existing->id;
      ExpenseUpdate u;
      u.amount = save.amount;
      u.bankAccountId = bank;
      u.bankStatus = status;
      u.categoryId = save.existing->categoryId.value_or(kInvestmentsCategory);
      u.date = save.date;
      u.investmentAccountId = save.accountId;
      // The ledger groups payroll parts by merchant and date, so the stored merchant is kept
      // rather than replaced by the account name.
      u.merchant = save.existing->merchant;
      // A part's note is its marker for isPayrollPart, so anything in `save.notes` is ignored for
      // it.
      u.notes = payroll ? save.existing->notes : save.notes;
      expensesDao(db).updateExpense(id, u);
    } else {
      NewExpenseOptions options;
      options.investmentAccountId = save.accountId;
      options.notes = save.notes;
      options.bankStatus = status;
      id = expensesDao(db).insertExpense(save.amount, bank, kInvestmentsCategory, save.date, save.accountName, options);
    }
    // Runs for inserts and updates alike, also when no goal is chosen. The last argument tells
    // expense ids from the "money_received" ids that saveWithdrawal tags.
    savingsDao(db).setGoalTag(save.goalId, id, QStringLiteral("expense"));
    return id;
  });
}

QString payrollPartNote(const QString& merchant) {
  return QStringLiteral("From the paycheck \"") + merchant +
         QStringLiteral("\". Editing the amount does not change the paycheck record.");
}

// The title gives tax and penalty as one sum: an income tax of 220 and a penalty of 100 ask for
// 320. The body gives the amount taken out and ends with the estimate's own note.
std::optional<WithdrawalReminder> withdrawalTaxReminder(const std::optional<WithdrawalTaxEstimate>& estimate,
                                                        double amount, const QString& accountName) {
  if (!estimate || !estimate->owesSomething()) return std::nullopt;
  return WithdrawalReminder{
      QStringLiteral("Set aside about ") + formatCurrency(estimate->incomeTax + estimate->penalty) +
          QStringLiteral(" for taxes"),
      QStringLiteral("You took ") + formatCurrency(amount) + QStringLiteral(" out of ") + accountName +
          QStringLiteral(". ") + estimate->note};
}

QString saveWithdrawal(AppDatabase& db, const WithdrawalSave& save) {
  // Unlike a contribution, a withdrawal gets a status in either case, whether or not a bank
  // account is set.
  const QString status = save.pending ? QStringLiteral("pending") : QStringLiteral("posted");
  return db.transaction([&] {
    QString id;
    if (save.existing) {
      id = save.existing->id;
      MoneyReceivedInput in;
      in.amount = save.amount;
      in.bankAccountId = save.bankAccountId;
      in.receivedDate = save.date;
      // Source, source type and category come from the stored row, as WithdrawalSave has no
      // members for them.
      in.source = save.existing->source;
      in.sourceType = save.existing->sourceType;
      in.categoryId = save.existing->categoryId;
      in.notes = save.notes;
      in.status = status;
      incomeDao(db).updateMoneyReceived(id, in);
    } else {
      id = incomeDao(db).logInvestmentWithdrawal(save.amount, save.bankAccountId, save.accountId, save.notes, save.date,
                                                 status);
    }
    savingsDao(db).setGoalTag(save.goalId, id, QStringLiteral("money_received"));
    // Limited to new rows, so editing a withdrawal does not add a second reminder.
    if (!save.existing)
      if (const auto reminder = withdrawalTaxReminder(save.estimate, save.amount, save.accountName))
        notificationsDao(db).insertNotification(kWithdrawalTaxType, reminder->title, reminder->body, save.accountId);
    return id;
  });
}

std::optional<TaxAccountKind> taxAccountKindFor(const std::optional<QString>& accountType) {
  if (!accountType) return std::nullopt;
  if (*accountType == u"401k" || *accountType == u"traditional_ira") return TaxAccountKind::traditional;
  if (*accountType == u"roth_ira") return TaxAccountKind::roth;
  if (*accountType == u"hsa") return TaxAccountKind::hsa;
  return std::nullopt;
}

// Whole rates show no decimals; others are rounded to one, so 22.96 gives "23.0".
QString formatTaxPct(double rate) {
  if (rate == std::floor(rate)) return QString::number(rate, 'f', 0);
  return QString::number(rate, 'f', 1);
}

// Both ends are accepted: 0 and 70 pass, 70.5 does not. Blank text is refused whatever the parser
// makes of it.
std::optional<double> acceptedTaxRate(const QString& text) {
  const std::optional<double> v = tryParseAmount(text.trimmed());
  if (!v || text.trimmed().isEmpty() || *v < 0 || *v > 70) return std::nullopt;
  return v;
}

}  // namespace cw
