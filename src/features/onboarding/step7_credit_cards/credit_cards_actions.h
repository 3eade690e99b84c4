#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "shared/utils/credit_card_validators.h"
#include "features/onboarding/step7_credit_cards/cc_draft.h"

namespace cw {

inline constexpr int kMaxCardNameLength = 128;
inline constexpr int kMaxBankNameLength = 64;
inline constexpr int kDefaultReminderDays = 3;
inline const QString kOtherBank = QStringLiteral("__other__");

[[nodiscard]] std::optional<QString> validateBankName(const QString& text);
// "American Express" and the other full names the card sheet's chips show.
QString networkChipLabel(const QString& network);

// What the card sheet's text fields hold.
struct CardTexts {
  QString name;
  QString lastFour;
  QString customBank;
  QString dueDay;
  QString apr;  // in percent
  QString fee;
  QString feeDay;
  QString creditLimit;
  QString openingBalance;
  QString spendingAlert;
  QString autoPayAmount;
  QString reminderDays;
  bool operator==(const CardTexts&) const = default;
};

// The card sheet's choices beside its texts.
struct CardChoices {
  std::optional<QString> selectedInstId;  // a stored id or "__other__"
  QString network = QStringLiteral("visa");
  QString autoPayType = QStringLiteral("none");
  std::optional<QString> cardColor;
  QString feeType = QStringLiteral("none");
  std::optional<int> feeMonth;
  bool operator==(const CardChoices&) const = default;
};

// What the sheet opens with: the card being edited, or none when adding.
CardTexts initialCardTexts(const std::optional<CcDraft>& draft);
CardChoices initialCardChoices(const std::optional<CcDraft>& draft, const std::optional<QString>& defaultInstitutionId);
// Editing a card with any advanced setting opens the advanced fields.
bool advancedShownInitially(const std::optional<CcDraft>& draft);

// Choosing a fee type: only an annual fee keeps its month, and any fee
// starts its day at 15 when none is typed.
void applyFeeType(CardChoices& choices, CardTexts& texts, const QString& feeType);

// The draft the sheet gives back (the opening balance included).
CcDraft readCardDraft(const CardTexts& texts, const CardChoices& choices,
                      const std::vector<FinancialInstitution>& institutions, const std::optional<QString>& presavedId);

// The tile's subtitle parts: bank, network, last four, due day, and
// "Rewards ✓" for a stored card that has reward rates.
QStringList cardTileParts(const CcDraft& draft, bool hasRewardRates);

}  // namespace cw
