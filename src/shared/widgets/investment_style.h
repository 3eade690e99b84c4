#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The names, colours and signed percent texts every investment screen
// shares for an account's type.
namespace cw {

// The picker's label; an absent type reads "Investment", an unknown one as itself.
QString investmentTypeName(const std::optional<QString>& accountType);
// The type's colour; absent, "other" and unknown types are grey.
QColor investmentTypeColor(const std::optional<QString>& accountType);
// "+5.0%", "-12.3%": "+" for 0 or more (also -0), one decimal.
QString signedPct(double value);

}  // namespace cw
