/*
 * Gives parsed actions a repeatable identity in sourceRow, so that reading the same document again
 * yields the same ids for rows that say the same. An id is a SHA-256 digest over the document key,
 * the action's kind with its normalised fields, and the number of equal rows before it. The caller
 * supplies the key, which documentKey derives from the file's bytes. Changing the normalisation,
 * the field lists, their order or the separators changes the ids, and ids kept from before would
 * no longer match.
 */
#include "features/ai/data/document_rows.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <cmath>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"

namespace cw {

namespace {

// Gives 64 lowercase hex characters for input of any length, empty input included.
QString hexDigest(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A name as the same row reads however it is spaced, cased or punctuated.
QString plain(const QString& text) {
  QString out;
  // Dropping everything but letters and digits makes "Harbor Bank Checking ....4821" and "Harbor
  // Bank Checking ****4821" both read "harborbankchecking4821". A name made of punctuation alone
  // becomes empty.
  for (const QChar c : text.toLower())
    if (c.isLetterOrNumber()) out.append(c);
  return out;
}
// Rounding to whole hundredths keeps floating-point noise out of the digest: 64.20 becomes "6420"
// even if the product is a hair off. Rates pass through here too, so 3.75 percent becomes "375".
QString cents(double amount) { return QString::number(std::llround(amount * 100)); }
// A missing amount gives an empty field, which stays distinct from a real zero, "0".
QString cents(const std::optional<double>& amount) { return amount ? cents(*amount) : QString(); }
QString day(const std::optional<int>& d) { return d ? QString::number(*d) : QString(); }

// What the row says, by kind.
QStringList rowFields(const ParsedAction& a) {
  // The values' order is part of the id. Details such as confidence, notes and category are left
  // out, so a second reading that differs in those alone keeps its id. An expense and a card
  // charge can give identical lists here; the kind that stampDocumentRows puts in front tells them
  // apart.
  if (const auto* x = actionAs<AddExpenseAction>(&a)) return {plain(x->merchant), cents(x->amount), x->date.trimmed()};
  if (const auto* x = actionAs<AddCcChargeAction>(&a)) return {plain(x->merchant), cents(x->amount), x->date.trimmed()};
  if (const auto* x = actionAs<AddIncomeAction>(&a)) return {plain(x->source), cents(x->amountNet), x->date.trimmed()};
  if (const auto* x = actionAs<AddBankSnapshotAction>(&a))
    return {plain(x->accountHint), cents(x->balance), x->asOfDate.trimmed()};
  // Earned interest counts as part of the row, so the same balance and date with another interest
  // figure is a different row.
  if (const auto* x = actionAs<AddSavingsSnapshotAction>(&a))
    return {plain(x->accountHint), cents(x->balance), x->asOfDate.trimmed(), cents(x->interestEarned)};
  if (const auto* x = actionAs<AddInvestmentSnapshotAction>(&a))
    return {plain(x->accountHint), cents(x->balance), x->asOfDate.trimmed()};
  if (const auto* x = actionAs<AddLoanPaymentAction>(&a))
    return {plain(x->loanHint), cents(x->paymentAmount), x->paymentDate.trimmed()};
  if (const auto* x = actionAs<AddCcPaymentAction>(&a))
    return {plain(x->cardHint), cents(x->amount), x->paymentDate.trimmed()};
  if (const auto* x = actionAs<UpdateAccountApyAction>(&a)) return {plain(x->accountHint), cents(x->apy)};
  if (const auto* x = actionAs<UpdateLoanAprAction>(&a)) return {plain(x->loanHint), cents(x->apr)};
  if (const auto* x = actionAs<Add401kContributionAction>(&a))
    return {plain(x->accountHint), cents(x->employeeContribution), cents(x->employerMatch), x->periodDate.trimmed()};
  // The cycle is trimmed but not lowercased, so "Monthly" and "monthly" differ, unlike names. A
  // missing billing day leaves an empty last field.
  if (const auto* x = actionAs<AddSubscriptionAction>(&a))
    return {plain(x->name), cents(x->amount), x->billingCycle.trimmed(), day(x->billingDay)};
  if (const auto* x = actionAs<AddScheduledTransferAction>(&a))
    return {plain(x->name), cents(x->amount), x->billingCycle.trimmed(), day(x->billingDay)};
  // The card name alone identifies a profile, so a changed balance, limit or rate leaves the id as
  // it was.
  if (const auto* x = actionAs<AddCreditCardProfileAction>(&a)) return {plain(x->cardHint)};
  // A kind not listed above has no fields, so its id rests on the document key, the kind and the
  // running count.
  return {};
}

}  // namespace

// Depends on content alone: a renamed copy of a file has the same key, while a change to its bytes
// gives another.
QString documentKey(const QByteArray& bytes) { return hexDigest(bytes); }

// Writes through the pointers, so the caller's actions are changed in place and an earlier
// sourceRow is overwritten. The order of the list matters only among rows that say the same, since
// they are numbered as they come.
void stampDocumentRows(const std::vector<ParsedActionPtr>& actions, const QString& key) {
  QHash<QString, int> seen;
  for (const ParsedActionPtr& a : actions) {
    if (!a) continue;
    // The unit separator keeps field borders in the digest; without it "ab" then "c" would equal
    // "a" then "bc". Names cannot contain it, because plain strips it.
    const QString says = a->action() + QLatin1Char('\x1f') + rowFields(*a).join(QLatin1Char('\x1f'));
    // An unseen row yields 0. Two coffees of 6.45 from the same shop on the same day thus get 0
    // and 1, and with them different ids, and a second reading numbers them the same way.
    const int before = seen.value(says);
    seen.insert(says, before + 1);
    // With the document key inside the digest, equal rows from two different documents get
    // different ids.
    a->sourceRow = hexDigest((key + QLatin1Char('\n') + says + QLatin1Char('\n') + QString::number(before)).toUtf8());
  }
}

}  // namespace cw
