/*
 * Builds reply JSON for the action plan tests and decodes it through ActionPlanResult::fromJson.
 * Tests hand the readers either a whole reply or just its list of actions. The minimal entries are
 * kept as open objects, and closing them is a separate step, so a test can add a confidence or
 * leave it out.
 */
#pragma once

#include <QString>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"

namespace cw::test {

// Decodes and reads one reply object written as JSON text.
inline ActionPlanResult readPlan(const QString& json) { return ActionPlanResult::fromJson(JsonNode::parse(json)); }

// A reply whose only content is the given "actions" list.
inline ActionPlanResult readActions(const QString& actionsJson) {
  // The text goes in as it is, so it must already be a JSON array with its brackets, such as []
  // for no actions.
  return readPlan(R"({"document_type":"bank_statement","actions":)" + actionsJson + "}");
}

// One entry per kind holding only its required keys (no "confidence").
struct MinimalEntry {
  ActionKind kind;
  // Stops before the closing brace, so it is not valid JSON until closed() has finished it.
  QString json;
};

inline std::vector<MinimalEntry> minimalEntries() {
  return {
      {ActionKind::addExpense, R"({"action":"add_expense","amount":1,"date":"2024-01-02")"},
      {ActionKind::addCcCharge, R"({"action":"add_cc_charge","amount":1,"date":"2024-01-02")"},
      {ActionKind::addIncome, R"({"action":"add_income","amount_net":1,"date":"2024-01-02")"},
      {ActionKind::addBankSnapshot, R"({"action":"add_bank_snapshot","balance":1,"as_of_date":"2024-01-02")"},
      {ActionKind::addSavingsSnapshot, R"({"action":"add_savings_snapshot","balance":1,"as_of_date":"2024-01-02")"},
      {ActionKind::addInvestmentSnapshot,
       R"({"action":"add_investment_snapshot","balance":1,"as_of_date":"2024-01-02")"},
      {ActionKind::addLoanPayment, R"({"action":"add_loan_payment","payment_amount":1,"payment_date":"2024-01-02")"},
      {ActionKind::addCcPayment, R"({"action":"add_cc_payment","amount":1,"payment_date":"2024-01-02")"},
      {ActionKind::updateAccountApy, R"({"action":"update_account_apy","apy":4)"},
      {ActionKind::updateLoanApr, R"({"action":"update_loan_apr","apr":6.5)"},
      {ActionKind::add401kContribution,
       R"({"action":"add_401k_contribution","employee_contribution":1,"period_date":"2024-01-02")"},
      {ActionKind::addSubscription, R"({"action":"add_subscription","amount":1)"},
      {ActionKind::addCreditCardProfile, R"({"action":"add_credit_card_profile")"},
      {ActionKind::addScheduledTransfer, R"({"action":"add_scheduled_transfer","amount":1)"},
  };
}

// The entry closed, with or without a confidence.
inline QString closed(const MinimalEntry& e, bool withConfidence) {
  // An entry ending in "apy":4 becomes "apy":4,"confidence":0.5} or "apy":4}. The leading comma is
  // right because even the shortest entry holds its action key.
  return e.json + (withConfidence ? R"(,"confidence":0.5})" : "}");
}

}  // namespace cw::test
