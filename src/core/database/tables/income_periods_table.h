/*
 * Declares the income_periods table, which stores a payment's gross and net amounts with its pay
 * date and, optionally, the period it covers, the next expected date and the account it went to.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// bank_account_id is both nullable and a foreign key: NULL passes the check, while any other value
// must match a bank_accounts id where foreign keys are enforced. preset_id has no such clause. An
// insert that omits status, currency and is_hidden stores 'posted', 'USD' and 0, and leaves
// hidden_at NULL; gross and net have no fallback.
#define CW_COLUMNS_IncomePeriods(C)                                              \
  C(id, id, Text, Req)                                                           \
  C(gross, gross, Real, Req)                                                     \
  C(net, net, Real, Req)                                                         \
  C(incomeType, income_type, Text, Req)                                          \
  C(payDate, pay_date, Integer, Req)                                             \
  C(nextExpectedDate, next_expected_date, Integer, Null)                         \
  C(periodStart, period_start, Integer, Null)                                    \
  C(periodEnd, period_end, Integer, Null)                                        \
  C(incomeSource, income_source, Text, Null)                                     \
  C(bankAccountId, bank_account_id, Text, Null, "REFERENCES bank_accounts (id)") \
  C(notes, notes, Text, Null)                                                    \
  C(predictionConfidence, prediction_confidence, Real, Null)                     \
  C(presetId, preset_id, Text, Null)                                             \
  C(status, status, Text, Def("'posted'"))                                       \
  C(currency, currency, Text, Def("'USD'"))                                      \
  C(createdTs, created_ts, Integer, Null)                                        \
  C(lastModified, last_modified, Integer, Req)                                   \
  C(isHidden, is_hidden, Integer, Def("0"))                                      \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(IncomePeriods, IncomePeriod, income_periods, CW_COLUMNS_IncomePeriods)

}  // namespace cw
