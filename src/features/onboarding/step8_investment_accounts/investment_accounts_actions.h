#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "shared/models/inv_draft.h"

namespace cw {

// The broker picker's value for a broker typed by name.
inline const QString kOtherBroker = QStringLiteral("__other__");

// Blank is fine; an unreadable or negative amount is "Enter a valid amount".
[[nodiscard]] std::optional<QString> validateInvestmentAmount(const QString& text);
[[nodiscard]] std::optional<QString> validateInvestmentAccountName(const QString& text);

// "__other__" gives the typed name (none when blank); any other value
// (also none) is given unchanged.
std::optional<QString> resolveBrokerage(const std::optional<QString>& brokerValue, const QString& typedName);

// The sheet's texts and choices in, a draft without id out: the value is
// none unless above 0, total invested 0 when blank.
InvDraft buildInvDraft(const std::optional<QString>& accountType, const std::optional<QString>& brokerValue,
                       const QString& currentValueText, const QString& typedBroker, const QString& name,
                       const QString& notesText, const QString& totalInvestedText, bool track401k, bool trackCrypto);

// The broker picker's selection for a stored broker text: the broker of
// exactly that name, else "__other__" with the text to type.
struct BrokerSelection {
  std::optional<QString> selectedId;
  QString typedName;
  bool operator==(const BrokerSelection&) const = default;
};
BrokerSelection brokerSelectionFor(const std::optional<QString>& institution,
                                   const std::vector<FinancialInstitution>& brokers);
// The broker value a selection submits: none, "__other__", or the listed
// broker's name (none when the id is not listed).
std::optional<QString> brokerValueOf(const std::optional<QString>& selectedId,
                                     const std::vector<FinancialInstitution>& brokers);

// Choosing a type keeps each tracking flag only for its own type.
void applyInvestmentType(const std::optional<QString>& type, bool& track401k, bool& trackCrypto);

// The tile's subtitle parts: broker, type label.
QStringList investmentTileParts(const InvDraft& draft);

}  // namespace cw
