/*
 * Turns a stored or listed card draft into the texts and choices of the card sheet, and the
 * sheet's contents back into a draft. initialCardTexts and initialCardChoices fill the sheet,
 * applyFeeType keeps the fee fields consistent while it is open, and readCardDraft builds a fresh
 * draft from both halves. Filling and reading mirror each other, in the percent scale of the APR,
 * the blank reminder field and the "__other__" bank, so a change to one side needs the same change
 * on the other. Nothing here touches the database.
 */
#include "features/onboarding/step7_credit_cards/credit_cards_actions.h"

#include "core/utils/currency_formatter.h"

#include <QStringList>
#include <cmath>

#include "shared/utils/amount_parser.h"
#include "shared/utils/credit_card_validators.h"

namespace cw {

namespace {

const QString kCardChoiceNone = QStringLiteral("none");
constexpr int kDefaultDay = 15;

QString cardTwoDecimals(std::optional<double> v) { return v ? QString::number(*v, 'f', 2) : QString(); }

// Blank text, fractions and numbers too large for an int give none. It also reads the reminder
// days, so it applies no day-of-month range.
std::optional<int> cardDayOf(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

std::optional<QString> validateBankName(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Enter the bank name");
  // The length counts after trimming: 64 characters pass, 65 fail, and spaces around the name cost
  // nothing.
  if (t.size() > kMaxBankNameLength) return QStringLiteral("Name too long (max 64 characters)");
  return std::nullopt;
}

QString networkChipLabel(const QString& network) {
  return network == QStringLiteral("amex") ? QStringLiteral("American Express") : networkLabel(network);
}

// A new card gets only the due day, 15; every other text starts blank.
CardTexts initialCardTexts(const std::optional<CcDraft>& draft) {
  CardTexts t;
  t.dueDay = QString::number(kDefaultDay);
  if (!draft) return t;
  const CcDraft& d = *draft;
  t.name = d.name;
  t.lastFour = d.lastFour.value_or(QString());
  // The bank name alone does not mean a typed bank, because readCardDraft also fills it for a
  // listed one. Only a name without an institution id belongs in the text field.
  if (!d.institutionId && !d.institutionName.value_or(QString()).isEmpty()) t.customBank = *d.institutionName;
  if (d.dueDay) t.dueDay = QString::number(*d.dueDay);
  // The draft holds a fraction and the field a percentage: 0.2499 shows as "24.99", and
  // readCardDraft divides by 100 again.
  if (d.apr) t.apr = QString::number(*d.apr * 100, 'f', 2);
  t.fee = cardTwoDecimals(d.annualFee);
  if (d.feeDay) t.feeDay = QString::number(*d.feeDay);
  else if (d.feeType != kCardChoiceNone) t.feeDay = QString::number(kDefaultDay);
  t.creditLimit = cardTwoDecimals(d.creditLimit);
  t.openingBalance = cardTwoDecimals(d.openingBalance);
  t.spendingAlert = cardTwoDecimals(d.spendingAlertLimit);
  t.autoPayAmount = cardTwoDecimals(d.autoPayAmount);
  // The default of 3 leaves the field blank, and readCardDraft turns a blank back into 3.
  if (d.reminderDaysBefore != kDefaultReminderDays) t.reminderDays = QString::number(d.reminderDaysBefore);
  return t;
}

CardChoices initialCardChoices(const std::optional<CcDraft>& draft, const std::optional<QString>& defaultInstitutionId) {
  CardChoices c;
  if (!draft) {
    c.selectedInstId = defaultInstitutionId;
    return c;
  }
  const CcDraft& d = *draft;
  // Asks initialCardTexts whether there is a typed bank, so the picker stands on "__other__"
  // exactly when the bank text is filled.
  if (!initialCardTexts(draft).customBank.isEmpty()) c.selectedInstId = kOtherBank;
  else c.selectedInstId = d.institutionId ? d.institutionId : defaultInstitutionId;
  // A draft without a network keeps the "visa" that CardChoices starts with.
  if (d.cardNetwork && !d.cardNetwork->isEmpty()) c.network = *d.cardNetwork;
  c.autoPayType = d.autoPayType.isEmpty() ? kCardChoiceNone : d.autoPayType;
  c.cardColor = d.cardColor;
  c.feeType = d.feeType.isEmpty() ? kCardChoiceNone : d.feeType;
  c.feeMonth = d.feeMonth;
  return c;
}

// The optional fields count by presence, not by value, so a stored APR of 0 also opens the
// section.
bool advancedShownInitially(const std::optional<CcDraft>& draft) {
  if (!draft) return false;
  const CcDraft& d = *draft;
  return d.dueDay || d.apr || d.feeType != kCardChoiceNone || d.creditLimit || d.openingBalance ||
         d.spendingAlertLimit || d.autoPayType != kCardChoiceNone || d.reminderDaysBefore != kDefaultReminderDays ||
         d.cardColor;
}

void applyFeeType(CardChoices& choices, CardTexts& texts, const QString& feeType) {
  choices.feeType = feeType;
  if (feeType != QStringLiteral("annual")) choices.feeMonth.reset();
  // A day already typed survives a change of type: "20" stays "20" when going from monthly to
  // annual, while a blank becomes "15".
  if (feeType != kCardChoiceNone && texts.feeDay.trimmed().isEmpty()) texts.feeDay = QString::number(kDefaultDay);
}

// Expects texts that were validated before: an amount that can't be parsed becomes none here and
// reports no error.
CcDraft readCardDraft(const CardTexts& t, const CardChoices& c, const std::vector<FinancialInstitution>& institutions,
                      const std::optional<QString>& presavedId) {
  CcDraft d;
  d.name = t.name.trimmed();
  // With no bank selected this comparison is false, and the draft ends with neither an institution
  // id nor a bank name.
  const bool other = c.selectedInstId == kOtherBank;
  if (!other) d.institutionId = c.selectedInstId;
  if (other) {
    d.institutionName = t.customBank.trimmed();
  } else if (c.selectedInstId) {
    // The name is looked up for display on the tile. An id missing from the list is still kept,
    // just without a name.
    for (const FinancialInstitution& f : institutions)
      if (f.id == *c.selectedInstId) {
        d.institutionName = f.name;
        break;
      }
  }
  d.cardNetwork = c.network;
  const QString lastFour = t.lastFour.trimmed();
  if (!lastFour.isEmpty()) d.lastFour = lastFour;
  d.dueDay = cardDayOf(t.dueDay);
  if (const auto apr = tryParseAmount(t.apr)) d.apr = *apr / 100;
  d.feeType = c.feeType;
  // Text left in the fee field from an earlier choice is dropped once the type is "none".
  if (c.feeType != kCardChoiceNone) d.annualFee = tryParseAmount(t.fee);
  d.feeDay = cardDayOf(t.feeDay);
  if (c.feeType == QStringLiteral("annual")) d.feeMonth = c.feeMonth;
  d.creditLimit = tryParseAmount(t.creditLimit);
  d.spendingAlertLimit = tryParseAmount(t.spendingAlert);
  d.autoPayAmount = tryParseAmount(t.autoPayAmount);
  d.autoPayType = c.autoPayType;
  d.reminderDaysBefore = cardDayOf(t.reminderDays).value_or(kDefaultReminderDays);
  d.cardColor = c.cardColor;
  d.openingBalance = tryParseAmount(t.openingBalance);
  d.id = presavedId;
  return d;
}

// The list has six entries in a fixed order, and a missing detail is an empty string rather than a
// shorter list. Whoever joins the parts has to skip the empty ones.
QStringList cardTileParts(const CcDraft& d, bool hasRewardRates) {
  QStringList parts;
  parts << d.institutionName.value_or(QString());
  parts << networkLabel(d.cardNetwork.value_or(QString()));
  parts << (d.lastFour ? QStringLiteral("····") + *d.lastFour : QString());
  // What the card owes today, as the user entered it.
  parts << (d.openingBalance && *d.openingBalance > 0 ? formatCurrency(*d.openingBalance) + QStringLiteral(" owed")
                                                      : QString());
  parts << (d.dueDay ? QStringLiteral("Due day ") + QString::number(*d.dueDay) : QString());
  parts << (d.id && hasRewardRates ? QStringLiteral("Rewards ✓") : QString());
  return parts;
}

}  // namespace cw
