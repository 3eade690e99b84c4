/*
 * Holds the two forms' input in static members, so a draft outlives the dialog that wrote it.
 */
#include "features/transactions/transaction_draft.h"

#include "core/app_session.h"
#include "shared/utils/provider_support.h"

namespace cw {

QDateTime TransactionDraft::bankDate() {
  if (!bankDate_) bankDate_ = clockNow();
  return *bankDate_;
}

QDateTime TransactionDraft::ccDate() {
  if (!ccDate_) ccDate_ = clockNow();
  return *ccDate_;
}

void TransactionDraft::clearBank() {
  bankMerchant.clear();
  bankAmount.clear();
  bankNotes.clear();
  bankCategoryId.reset();
  bankAccountId.reset();
  bankDate_ = clockNow();
}

void TransactionDraft::clearCc() {
  ccCardId.reset();
  ccCategoryId.reset();
  ccMerchant.clear();
  ccAmount.clear();
  ccNotes.clear();
  ccDate_ = clockNow();
}

void TransactionDraft::clearAll() {
  clearBank();
  clearCc();
  // clearBank and clearCc have just set both dates to now; emptying them lets the next read take
  // its own moment.
  bankDate_.reset();
  ccDate_.reset();
  ++generation_;
}

void TransactionDraft::clearAtLock() {
  // The static's initializer runs once, so repeated calls add a single hook.
  static const bool added = [] {
    AppSession::addClearHook([] { clearAll(); });
    return true;
  }();
  (void)added;
}

}  // namespace cw
