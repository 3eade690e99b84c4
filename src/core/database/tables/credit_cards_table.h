/*
 * Declares the table of credit cards: identity, limits, fees, autopay settings and display order.
 * Charges, payments and reward rates reference its rows.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Null and 0 differ in the nullable amounts: a null credit_limit is a limit not recorded, and code
// dividing by it has to handle both. annual_fee, fee_type, fee_month and fee_day are nullable one
// by one, so a fee may have no date. auto_pay_days_before is 3 by default even though
// autopay_reminder_enabled is 0, so a 3 does not show that a reminder was asked for. due_day and
// statement_day are plain integers with no range check; 31 is accepted, and date code must fit it
// to shorter months.
#define CW_COLUMNS_CreditCards(C)                                        \
  C(id, id, Text, Req)                                                   \
  C(name, name, Text, Req)                                               \
  C(institutionId, institution_id, Text, Null)                           \
  C(issuer, issuer, Text, Null)                                          \
  C(lastFour, last_four, Text, Null)                                     \
  C(dueDay, due_day, Integer, Null)                                      \
  C(apr, apr, Real, Null)                                                \
  C(annualFee, annual_fee, Real, Null)                                   \
  C(feeType, fee_type, Text, Null)                                       \
  C(creditLimit, credit_limit, Real, Null)                               \
  C(spendingAlertLimit, spending_alert_limit, Real, Null)                \
  C(autoPayType, auto_pay_type, Text, Null)                              \
  C(autoPayAmount, auto_pay_amount, Real, Null)                          \
  C(autoPayDaysBefore, auto_pay_days_before, Integer, Def("3"))          \
  C(autopayReminderEnabled, autopay_reminder_enabled, Integer, Def("0")) \
  C(rewardsNote, rewards_note, Text, Null)                               \
  C(includeInTab, include_in_tab, Integer, Def("1"))                     \
  C(cardColor, card_color, Text, Null)                                   \
  C(cardNetwork, card_network, Text, Null)                               \
  C(currency, currency, Text, Def("'USD'"))                              \
  C(sortOrder, sort_order, Integer, Def("0"))                            \
  C(feeMonth, fee_month, Integer, Null)                                  \
  C(feeDay, fee_day, Integer, Null)                                      \
  C(monthlyBudget, monthly_budget, Real, Null)                           \
  C(statementDay, statement_day, Integer, Null)                          \
  C(lastModified, last_modified, Integer, Req)                           \
  C(isHidden, is_hidden, Integer, Def("0"))                              \
  C(hiddenAt, hidden_at, Integer, Null)

// The tables cc_charges, cc_payments and cc_reward_rates hold foreign keys to this one, while
// cc_payment_batches and cc_payment_placements store card_id without REFERENCES. A real delete
// could therefore leave rows of the last two behind with no card.
CW_DECLARE_TABLE(CreditCards, CreditCard, credit_cards, CW_COLUMNS_CreditCards)

}  // namespace cw
