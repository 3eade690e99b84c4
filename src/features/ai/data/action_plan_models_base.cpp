/*
 * Maps each action kind to its text in a reply and back, through one table indexed by the enum
 * value.
 */
#include "features/ai/data/action_plan_models_base.h"

namespace cw {

namespace {

// Must keep the order of ActionKind: index 2 is addIncome and gives "add_income". An entry out of
// place would mislabel kinds in both directions.
constexpr const char* kKindNames[kActionKindCount] = {
    "add_expense",
    "add_cc_charge",
    "add_income",
    "add_bank_snapshot",
    "add_savings_snapshot",
    "add_investment_snapshot",
    "add_loan_payment",
    "add_cc_payment",
    "update_account_apy",
    "update_loan_apr",
    "add_401k_contribution",
    "add_subscription",
    "add_credit_card_profile",
    "add_scheduled_transfer",
};

}  // namespace

QString actionKindName(ActionKind kind) { return QString::fromLatin1(kKindNames[static_cast<int>(kind)]); }

std::optional<ActionKind> actionKindFromName(const QString& name) {
  for (int i = 0; i < kActionKindCount; ++i) {
    if (name == QLatin1String(kKindNames[i])) return static_cast<ActionKind>(i);
  }
  return std::nullopt;
}

}  // namespace cw
