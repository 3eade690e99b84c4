#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "shared/widgets/tx_leading_icon.h"

namespace cw {

// The view record of one ledger row, built by each ledger screen from its
// own source rows.
struct TxRowData {
  QString id;
  qint64 dateMs = 0;
  QString title;
  double amount = 0;
  std::optional<QString> categoryLabel;
  bool isCcPayment = false;
  bool isSavingsTransfer = false;
  bool isLoanPayment = false;
  bool isInvestment = false;
  std::optional<QString> cardColor;
  std::optional<QString> categoryColor;
  std::optional<QString> accountLabel;
  std::optional<QString> investmentAccountId;
  // The other own account of a transfer into this one.
  std::optional<QString> linkedAccountId;
  std::optional<QString> linkedAccountName;
  bool isInternalTransfer = false;
  std::optional<QString> loanColor;
  bool isPending = false;
  bool isInterest = false;
  bool isIncome = false;
  std::function<void()> onTap;
  std::optional<qint64> enteredAtMs;

  TxLeadingIconSpec leadingIcon() const {
    return {categoryColor, cardColor,          loanColor,   std::nullopt,      isIncome,     isInterest,
            isInternalTransfer, isCcPayment, isSavingsTransfer, isLoanPayment, isInvestment};
  }
};

}  // namespace cw
