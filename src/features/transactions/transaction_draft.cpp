#include "features/transactions/transaction_draft.h"

#include "core/clock.h"

namespace cw {

namespace {
QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
}  // namespace

QDateTime TransactionDraft::bankDate() {
  if (!bankDate_) bankDate_ = now();
  return *bankDate_;
}

QDateTime TransactionDraft::ccDate() {
  if (!ccDate_) ccDate_ = now();
  return *ccDate_;
}

void TransactionDraft::clearBank() {
  bankMerchant.clear();
  bankAmount.clear();
  bankNotes.clear();
  bankCategoryId.reset();
  bankAccountId.reset();
  bankDate_ = now();
}

void TransactionDraft::clearCc() {
  ccCardId.reset();
  ccCategoryId.reset();
  ccMerchant.clear();
  ccAmount.clear();
  ccNotes.clear();
  ccDate_ = now();
}

}  // namespace cw
