/*
 * Declares the financial_dispute_records table, whose rows hold two balance readings of one
 * account, a predicted balance and the course of the dispute over the difference.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Both readings, the prediction and the discrepancy are Req, so a row can be stored only once all
// these figures are known. The submission and resolution columns are nullable, which lets a new
// 'open' row leave them out; a NULL recovered_amount stays distinct from a recorded 0.0.
#define CW_COLUMNS_FinancialDisputeRecords(C)         \
  C(id, id, Text, Req)                                \
  C(accountId, account_id, Text, Req)                 \
  C(accountName, account_name, Text, Req)             \
  C(windowStartMs, window_start_ms, Integer, Req)     \
  C(snapshotABalance, snapshot_a_balance, Real, Req)  \
  C(windowEndMs, window_end_ms, Integer, Req)         \
  C(snapshotBBalance, snapshot_b_balance, Real, Req)  \
  C(predictedBalance, predicted_balance, Real, Req)   \
  C(discrepancyAmount, discrepancy_amount, Real, Req) \
  C(errorType, error_type, Text, Def("'other'"))      \
  C(userNotes, user_notes, Text, Null)                \
  C(status, status, Text, Def("'open'"))              \
  C(submittedAt, submitted_at, Integer, Null)         \
  C(resolvedAt, resolved_at, Integer, Null)           \
  C(recoveredAmount, recovered_amount, Real, Null)    \
  C(resolutionNotes, resolution_notes, Text, Null)    \
  C(currency, currency, Text, Def("'USD'"))           \
  C(lastModified, last_modified, Integer, Req)        \
  C(isHidden, is_hidden, Integer, Def("0"))           \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(FinancialDisputeRecords, FinancialDisputeRecord, financial_dispute_records,
                 CW_COLUMNS_FinancialDisputeRecords)

}  // namespace cw
