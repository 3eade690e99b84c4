/*
 * Declares the table of bank accounts: their identity, interest rate, goal and threshold settings,
 * and display order. The row holds no balance; dated balances are rows of bank_snapshots that
 * reference this table.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Several settings are stored whether or not they are in force. A row inserted with defaults has
// goal_distribution_mode 'sequential' while is_goal_account is 0, so test the flag before using
// the mode; threshold_enabled is likewise separate from target_min_balance and safety_buffer,
// which may be null even when it is 1. sort_order starts at 0 for every row that omits it, so a
// stable listing needs a second sort key. No column rule limits is_primary to one row.
#define CW_COLUMNS_BankAccounts(C)                                           \
  C(id, id, Text, Req)                                                       \
  C(name, name, Text, Req)                                                   \
  C(institution, institution, Text, Null)                                    \
  C(institutionId, institution_id, Text, Null)                               \
  C(accountType, account_type, Text, Null)                                   \
  C(apy, apy, Real, Null)                                                    \
  C(apySource, apy_source, Text, Null)                                       \
  C(apyLastConfirmedAt, apy_last_confirmed_at, Integer, Null)                \
  C(apyEstimated, apy_estimated, Real, Null)                                 \
  C(accountTier, account_tier, Text, Null)                                   \
  C(notes, notes, Text, Null)                                                \
  C(includeInTab, include_in_tab, Integer, Def("1"))                         \
  C(isGoalAccount, is_goal_account, Integer, Def("0"))                       \
  C(goalDistributionMode, goal_distribution_mode, Text, Def("'sequential'")) \
  C(targetMinBalance, target_min_balance, Real, Null)                        \
  C(safetyBuffer, safety_buffer, Real, Null)                                 \
  C(thresholdEnabled, threshold_enabled, Integer, Def("0"))                  \
  C(lastFour, last_four, Text, Null)                                         \
  C(statementDay, statement_day, Integer, Null)                              \
  C(sortOrder, sort_order, Integer, Def("0"))                                \
  C(isPrimary, is_primary, Integer, Def("0"))                                \
  C(currency, currency, Text, Def("'USD'"))                                  \
  C(lastModified, last_modified, Integer, Req)                               \
  C(isHidden, is_hidden, Integer, Def("0"))                                  \
  C(hiddenAt, hidden_at, Integer, Null)

// bank_snapshots and expenses point here with REFERENCES and give no ON DELETE action. Where
// foreign keys are enforced, a real delete fails while such rows exist, hidden ones included;
// setting is_hidden leaves them intact.
CW_DECLARE_TABLE(BankAccounts, BankAccount, bank_accounts, CW_COLUMNS_BankAccounts)

}  // namespace cw
