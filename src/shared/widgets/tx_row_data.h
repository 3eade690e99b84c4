#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <tuple>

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
  // Not yet posted, and already in the account's snapshot of this date: the
  // balance does not take it again.
  std::optional<qint64> heldBySnapshotMs;
  bool isInterest = false;
  bool isIncome = false;
  std::function<void()> onTap;
  std::optional<qint64> enteredAtMs;

  // Every field but the tap: the row reads the same.
  bool showsSame(const TxRowData& o) const {
    const auto fields = [](const TxRowData& r) {
      return std::tie(r.id, r.dateMs, r.title, r.amount, r.categoryLabel, r.isCcPayment, r.isSavingsTransfer,
                      r.isLoanPayment, r.isInvestment, r.cardColor, r.categoryColor, r.accountLabel,
                      r.investmentAccountId, r.linkedAccountId, r.linkedAccountName, r.isInternalTransfer, r.loanColor,
                      r.isPending, r.heldBySnapshotMs, r.isInterest, r.isIncome, r.enteredAtMs);
    };
    return fields(*this) == fields(o);
  }

  TxLeadingIconSpec leadingIcon() const {
    return {categoryColor, cardColor,          loanColor,   std::nullopt,      isIncome,     isInterest,
            isInternalTransfer, isCcPayment, isSavingsTransfer, isLoanPayment, isInvestment};
  }
};

}  // namespace cw
