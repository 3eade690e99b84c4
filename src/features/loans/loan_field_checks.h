#pragma once

#include <QString>
#include <optional>

namespace cw {

// The lender picker's value for a lender that is not listed (no row).
inline const QString kOtherLender = QStringLiteral("__other_lender__");

// The checks the loan forms share: the message under the field, or none.
[[nodiscard]] std::optional<QString> validateLoanName(const QString& text);
[[nodiscard]] std::optional<QString> validateLoanBalance(const QString& text);
[[nodiscard]] std::optional<QString> validateMinPayment(const QString& text);

}  // namespace cw
