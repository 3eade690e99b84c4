#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/cc_reward_rate_input.h"

namespace cw {

class JsonNode;

// Recurring charges, transfers and card metadata (field lists as in
// action_plan_models_transactions.h). The finance builder's interview and
// clarification steps build subscriptions and transfers directly.

// "add_subscription": a recurring service charge.
class AddSubscriptionAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addSubscription;
  AddSubscriptionAction() : ParsedAction(kKind) {}
  AddSubscriptionAction(QString name_, double amount_, QString billingCycle_, QString currency_, double confidence_)
      : ParsedAction(kKind),
        name(std::move(name_)),
        amount(amount_),
        billingCycle(std::move(billingCycle_)),
        currency(std::move(currency_)) {
    confidence = confidence_;
  }

  QString name;
  double amount = 0;
  QString billingCycle = QStringLiteral("monthly");
  std::optional<int> billingDay;
  std::optional<QString> nextBillingDateStr;  // "next_billing_date", YYYY-MM-DD
  std::optional<QString> cardHint;
  std::optional<QString> accountHint;
  std::optional<QString> institutionHint;
  QString currency = QStringLiteral("USD");
  std::optional<QString> category;
  std::optional<QString> notes;
  // The reminder wanted for the new subscription; set by the screens, never
  // read from a reply; stored as "_notify" / "_notify_days".
  bool notifyEnabled = false;
  int notifyDaysBefore = 1;

  static std::shared_ptr<AddSubscriptionAction> fromJson(const JsonNode& json);
  bool operator==(const AddSubscriptionAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("name", s.name, QString());
    v.req("amount", s.amount);
    v.def("billing_cycle", s.billingCycle, QStringLiteral("monthly"));
    v.opt("billing_day", s.billingDay);
    v.opt("next_billing_date", s.nextBillingDateStr);
    v.opt("card_hint", s.cardHint);
    v.opt("account_hint", s.accountHint);
    v.opt("institution_hint", s.institutionHint);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("category", s.category);
    v.opt("notes", s.notes);
  }
};

// "add_scheduled_transfer": a recurring transfer between the user's accounts.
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
    confidence = confidence_;
  }

  QString name;
  double amount = 0;
  QString billingCycle = QStringLiteral("monthly");
  std::optional<int> billingDay;
  std::optional<QString> fromAccountHint;
  std::optional<QString> toAccountHint;
  std::optional<QString> institutionHint;
  QString currency = QStringLiteral("USD");
  std::optional<QString> notes;
  std::optional<QString> resolvedFromAccountId;  // "_rfrom"
  std::optional<QString> resolvedToAccountId;    // "_rto"

  static std::shared_ptr<AddScheduledTransferAction> fromJson(const JsonNode& json);
  bool operator==(const AddScheduledTransferAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("name", s.name, QString());
    v.req("amount", s.amount);
    v.def("billing_cycle", s.billingCycle, QStringLiteral("monthly"));
    v.opt("billing_day", s.billingDay);
    v.opt("from_account_hint", s.fromAccountHint);
    v.opt("to_account_hint", s.toAccountHint);
    v.opt("institution_hint", s.institutionHint);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("notes", s.notes);
  }
};

// "add_credit_card_profile": a card's metadata and reward rates. Its
// "confidence" may be left out (1.0).
class AddCreditCardProfileAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addCreditCardProfile;
  AddCreditCardProfileAction() : ParsedAction(kKind) {}

  QString cardHint;
  std::optional<QString> institutionHint;
  std::optional<QString> cardLastFour;
  std::optional<QString> cardNetwork;
  std::optional<QString> cardColor;  // a hex colour such as "#1A1F71"
  std::optional<double> creditLimit;
  std::optional<double> purchaseApr;  // a percentage: 18.49 means 18.49 %
  std::optional<int> paymentDueDay;
  std::optional<QString> notes;
  std::vector<CcRewardRateInput> rewards;

  static std::shared_ptr<AddCreditCardProfileAction> fromJson(const JsonNode& json);
  bool operator==(const AddCreditCardProfileAction&) const = default;

  // "rewards" is read and written apart (a list of reward objects).
  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("card_hint", s.cardHint, QString());
    v.opt("institution_hint", s.institutionHint);
    v.opt("card_last_four", s.cardLastFour);
    v.opt("card_network", s.cardNetwork);
    v.opt("card_color", s.cardColor);
    v.opt("credit_limit", s.creditLimit);
    v.opt("purchase_apr", s.purchaseApr);
    v.opt("payment_due_day", s.paymentDueDay);
    v.opt("notes", s.notes);
  }
};

}  // namespace cw
