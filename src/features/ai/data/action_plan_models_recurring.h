/*
 * Declares the action records for subscriptions, scheduled transfers and credit card profiles.
 * Each field list is expanded inside its class into data members and two visitor templates, which
 * the reader, writer and key lister in action_plan_models_result.cpp walk. A new row therefore
 * reaches the member, the JSON and the accepted keys together, provided those visitors handle its
 * mode and type. kKind ties each class to its enum value, which the actionAs casts and the table
 * of operations rely on.
 */
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_fields.h"
#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/cc_reward_rate_input.h"

namespace cw {

// A forward declaration is enough, as the classes below just take a JsonNode by reference.
class JsonNode;

// Recurring charges, transfers and card metadata (field lists as in
// action_plan_fields.h). The finance builder's interview and clarification
// steps build subscriptions and transfers directly.

// "add_subscription": a recurring service charge. The reminder wanted for
// the new subscription is set by the screens, never read from a reply.
#define CW_ACTION_FIELDS_AddSubscription(F)                                                    \
  F(Def, QString, name, "name", QString())                                                     \
  F(Req, double, amount, "amount")                                                             \
  F(Def, QString, billingCycle, "billing_cycle", QStringLiteral("monthly"))                    \
  F(Opt, int, billingDay, "billing_day")                                                       \
  F(Opt, QString, nextBillingDateStr, "next_billing_date") /* YYYY-MM-DD */                    \
  F(Opt, QString, cardHint, "card_hint")                                                       \
  F(Opt, QString, accountHint, "account_hint")                                                 \
  F(Opt, QString, institutionHint, "institution_hint")                                         \
  F(Def, QString, currency, "currency", QStringLiteral("USD"))                                 \
  F(Opt, QString, category, "category")                                                        \
  F(Opt, QString, notes, "notes")                                                              \
  F(KeptDef, bool, notifyEnabled, "_notify", false)                                            \
  F(KeptDef, int, notifyDaysBefore, "_notify_days", 1)

// Default construction gives amount 0.0, cycle "monthly" and currency "USD". That zero is no
// fallback for replies, where the amount is a required key.
class AddSubscriptionAction : public ParsedAction {
 public:
  // actionAs compares this value before its static cast, so it must be the same kind the
  // constructors hand to the base.
  static constexpr ActionKind kKind = ActionKind::addSubscription;
  AddSubscriptionAction() : ParsedAction(kKind) {}
  // Fields without a parameter keep the defaults of their rows: the hints and the billing day stay
  // empty, notifyEnabled is false and notifyDaysBefore is 1.
  AddSubscriptionAction(QString name_, double amount_, QString billingCycle_, QString currency_, double confidence_)
      : ParsedAction(kKind),
        name(std::move(name_)),
        amount(amount_),
        billingCycle(std::move(billingCycle_)),
        currency(std::move(currency_)) {
    // confidence belongs to the base class, so it cannot stand in the initialiser list and is
    // assigned in the body.
    confidence = confidence_;
  }

  // The order of the rows is also the order of the members and of the visitor calls; the
  // initialiser list above follows it.
  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddSubscription)

  static std::shared_ptr<AddSubscriptionAction> fromJson(const JsonNode& json);
  // Compares the base part too, so two subscriptions that differ just in a resolved id, the
  // confidence or the source row are unequal.
  bool operator==(const AddSubscriptionAction&) const = default;
};

// "add_scheduled_transfer": a recurring transfer between the user's accounts.
#define CW_ACTION_FIELDS_AddScheduledTransfer(F)                              \
  F(Def, QString, name, "name", QString())                                    \
  F(Req, double, amount, "amount")                                            \
  F(Def, QString, billingCycle, "billing_cycle", QStringLiteral("monthly"))   \
  F(Opt, int, billingDay, "billing_day")                                      \
  F(Opt, QString, fromAccountHint, "from_account_hint")                       \
  F(Opt, QString, toAccountHint, "to_account_hint")                           \
  F(Opt, QString, institutionHint, "institution_hint")                        \
  F(Def, QString, currency, "currency", QStringLiteral("USD"))                \
  F(Opt, QString, notes, "notes")                                             \
  F(Kept, QString, resolvedFromAccountId, "_rfrom")                           \
  F(Kept, QString, resolvedToAccountId, "_rto")

// Money moves between two accounts here, so the matcher fills resolvedFromAccountId and
// resolvedToAccountId. Being Kept rows, they are saved with a stored record and are not taken from
// a reply.
class AddScheduledTransferAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addScheduledTransfer;
  AddScheduledTransferAction() : ParsedAction(kKind) {}
  AddScheduledTransferAction(QString name_, double amount_, QString billingCycle_, QString currency_,
                             double confidence_)
      : ParsedAction(kKind),
        name(std::move(name_)),
        amount(amount_),
        billingCycle(std::move(billingCycle_)),
        currency(std::move(currency_)) {
    // Set in the body for the same reason as in AddSubscriptionAction: it is a base member.
    confidence = confidence_;
  }

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddScheduledTransfer)

  static std::shared_ptr<AddScheduledTransferAction> fromJson(const JsonNode& json);
  bool operator==(const AddScheduledTransferAction&) const = default;
};

// "add_credit_card_profile": a card's metadata, its balance owed and its
// reward rates. Its "confidence" may be left out (1.0).
#define CW_ACTION_FIELDS_AddCreditCardProfile(F)                                 \
  F(Def, QString, cardHint, "card_hint", QString())                              \
  F(Opt, QString, institutionHint, "institution_hint")                           \
  F(Opt, QString, cardLastFour, "card_last_four")                                \
  F(Opt, QString, cardNetwork, "card_network")                                   \
  F(Opt, QString, cardColor, "card_color") /* a hex colour such as "#1A1F71" */  \
  F(Opt, double, creditLimit, "credit_limit")                                    \
  F(Opt, double, purchaseApr, "purchase_apr") /* a percentage: 18.49 means 18.49 % */ \
  F(Opt, int, paymentDueDay, "payment_due_day")                                  \
  F(Opt, double, currentBalance, "current_balance") /* owed on the card now */   \
  F(Opt, QString, notes, "notes")                                                \
  F(List, CcRewardRateInput, rewards, "rewards")

// The list has no Req row and the confidence may be missing, so an entry holding nothing but its
// "action" text still gives a record, with an empty cardHint and a confidence of 1.0.
class AddCreditCardProfileAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addCreditCardProfile;
  // Detected by name in confidenceOptional(). A kind that does not declare it needs "confidence"
  // in its entry, and renaming it here would make the key required without a compile error.
  static constexpr bool kConfidenceOptional = true;
  AddCreditCardProfileAction() : ParsedAction(kKind) {}

  // rewards is a List row, so it is walked by visitStored although replies carry it too.
  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddCreditCardProfile)

  static std::shared_ptr<AddCreditCardProfileAction> fromJson(const JsonNode& json);
  // Includes the rewards element by element, so their order counts.
  bool operator==(const AddCreditCardProfileAction&) const = default;
};

}  // namespace cw
