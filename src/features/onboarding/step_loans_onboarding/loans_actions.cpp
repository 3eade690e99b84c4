/*
 * Turns loan drafts into the texts of the two sheets and back, judges what was typed, and words
 * the tiles; nothing here touches a widget or the database. An edit starts with the initial
 * functions, which fill the fields, passes the validate functions, and ends in the build
 * functions, which make a fresh draft. The lender is settled between these steps, because
 * buildLoanDraft takes a finished id and name pair. The APR is a percent in the texts and a
 * fraction in the draft, so both directions have to convert it.
 */
#include "features/onboarding/step_loans_onboarding/loans_actions.h"

#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "shared/models/option_labels.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/text_values.h"

namespace cw {

namespace {

// No value gives a null string, so the field starts blank instead of at "0.00"; 1234.5 gives
// "1234.50", without group separators.
QString loanTwoDecimals(std::optional<double> v) { return v ? QString::number(*v, 'f', 2) : QString(); }

// The APR text as a number; none when blank or unreadable ("1.2.3").
std::optional<double> aprPercent(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

std::optional<QString> validateLoanApr(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> v = aprPercent(text);
  // Blank text has already passed above, so no value here means unreadable text. Exactly 0 and
  // exactly 100 are accepted.
  if (!v || *v < 0 || *v > 100) return QStringLiteral("0-100");
  return std::nullopt;
}

std::optional<QString> validateBorrowerName(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter the borrower's name");
  return std::nullopt;
}

std::optional<QString> validateLentAmount(const QString& text) {
  // Tested before parsing, so that an empty field gets its own message and not "Invalid amount".
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter an amount");
  const std::optional<double> v = tryParseAmount(text);
  if (!v) return QStringLiteral("Invalid amount");
  if (*v <= 0) return QStringLiteral("Amount must be greater than 0");
  return std::nullopt;
}

QString loanTypeCardLabel(const std::optional<QString>& loanType) {
  if (!loanType) return {};
  if (*loanType == QStringLiteral("auto")) return QStringLiteral("Auto / Car");
  if (*loanType == QStringLiteral("medical")) return QStringLiteral("Medical");
  return kLoanTypeLabel(*loanType);
}

QStringList loanTileParts(const LoanDraft& d) {
  // A missing lender or type stays in the list as an empty string, so the balance is at index 2
  // for each loan.
  return {d.institutionName.value_or(QString()), loanTypeCardLabel(d.loanType), formatCurrency(d.balance)};
}

QString loanGivenTileSubtitle(const LoanGivenDraft& d) {
  QString text = formatCurrency(d.amount);
  if (d.expectedMonthlyPayment)
    text += QStringLiteral(" - ") + formatCurrency(*d.expectedMonthlyPayment) + QStringLiteral("/mo");
  return text;
}

bool isListedLender(const std::optional<QString>& selection) {
  return selection && *selection != kLocalBankInstitution && *selection != kOtherLender;
}

bool lenderNameShown(const std::optional<QString>& selection) { return !isListedLender(selection); }

LoanTexts initialLoanTexts(const std::optional<LoanDraft>& draft) {
  LoanTexts t;
  if (!draft) return t;
  const LoanDraft& d = *draft;
  t.name = d.name;
  t.balance = QString::number(d.balance, 'f', 2);
  t.principal = loanTwoDecimals(d.principal);
  // A listed lender leaves the field empty, since resolvedLenderName takes that name from the
  // institutions and not from the text.
  if (lenderNameShown(d.institutionId)) t.lenderName = d.institutionName.value_or(QString());
  // 0.065 shows as "6.50", and buildLoanDraft divides by 100 again on the way back.
  if (d.apr) t.apr = QString::number(*d.apr * 100, 'f', 2);
  t.minPayment = loanTwoDecimals(d.minPayment);
  t.url = d.portalUrl.value_or(QString());
  return t;
}

std::optional<QString> resolvedLenderName(const std::optional<QString>& selection, const QString& typedName,
                                          const std::vector<FinancialInstitution>& institutions,
                                          const std::optional<LoanDraft>& initial) {
  if (isListedLender(selection)) {
    for (const FinancialInstitution& f : institutions)
      if (f.id == *selection) return f.name;
    // Not offered here (made after the step loaded, or not a bank): the
    // loan keeps the name it was stored with rather than losing it.
    if (initial && initial->institutionId == selection) return initial->institutionName;
    return std::nullopt;
  }
  // A typed name beats the preset's own. With nothing typed, the local bank gives kLocalBankName,
  // and another lender or no selection gives none.
  if (const auto typed = trimmedOrNone(typedName)) return typed;
  if (selection == kLocalBankInstitution) return kLocalBankName;
  return std::nullopt;
}

// To edit a stored loan the caller has to add its id with withId, because saveLoansAndComplete
// inserts any draft that has none.
LoanDraft buildLoanDraft(const LoanTexts& t, const std::optional<QString>& loanType, const LenderPair& lender) {
  LoanDraft d;
  d.name = t.name.trimmed();
  d.balance = parseAmount(t.balance);
  d.principal = tryParseAmount(t.principal);
  d.institutionId = lender.id;
  d.institutionName = lender.name;
  d.loanType = loanType;
  if (const auto percent = aprPercent(t.apr)) d.apr = *percent / 100;
  d.minPayment = tryParseAmount(t.minPayment);
  d.portalUrl = trimmedOrNone(t.url);
  return d;
}

LoanGivenTexts initialLoanGivenTexts(const std::optional<LoanGivenDraft>& draft) {
  LoanGivenTexts t;
  if (!draft) return t;
  t.borrower = draft->borrowerName;
  t.amount = QString::number(draft->amount, 'f', 2);
  t.payment = loanTwoDecimals(draft->expectedMonthlyPayment);
  t.notes = draft->notes.value_or(QString());
  return t;
}

LoanGivenDraft buildLoanGivenDraft(const LoanGivenTexts& t, const std::optional<QString>& id) {
  LoanGivenDraft d;
  d.borrowerName = t.borrower.trimmed();
  d.amount = parseAmount(t.amount);
  d.expectedMonthlyPayment = tryParseAmount(t.payment);
  d.notes = trimmedOrNone(t.notes);
  // The id is carried over so that loansGivenReplacePresaved knows which row to archive.
  d.id = id;
  return d;
}

}  // namespace cw
