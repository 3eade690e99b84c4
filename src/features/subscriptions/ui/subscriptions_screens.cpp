/*
 * Makes the subscription pages reachable by route name: one call to registerSubscriptionScreens
 * stores a factory for each page, and the factory builds a new widget when it runs. The editor and
 * the two detail pages take their starting data from the route arguments, while the other pages
 * ignore them. No parent is passed to the new widget, so whoever receives it has to place it or
 * delete it.
 */
#include "shared/navigation/ui/app_navigator.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "features/subscriptions/ui/manage_subscriptions_screen.h"
#include "features/subscriptions/ui/subscription_analytics_screen.h"
#include "features/subscriptions/ui/subscription_suggestions_screen.h"
#include "features/subscriptions/ui/subscription_detail_screen.h"

namespace cw {

namespace {

// Presence decides here, not content: a "subscriptionId" that is there but empty gives an empty
// result, and "id" is not tried.
QString idOf(const RouteArgs& args) {
  if (args.has(QStringLiteral("subscriptionId"))) return args.value(QStringLiteral("subscriptionId")).toString();
  return args.value(QStringLiteral("id")).toString();
}

}  // namespace

void registerSubscriptionScreens() {
  // "subscriptionId" (or the route's "id") edits a stored subscription;
  // "initialName" / "initialAmount" fill a new one.
  ScreenRegistry::registerScreen(QStringLiteral("AddEditSubscriptionScreen"), [](const RouteArgs& args) -> QWidget* {
    SubscriptionEditorInput input;
    // With an empty id the field stays unset, so the editor can tell a new subscription from a
    // stored one.
    if (const QString id = idOf(args); !id.isEmpty()) input.subscriptionId = id;
    if (args.has(QStringLiteral("initialName"))) input.initialName = args.value(QStringLiteral("initialName")).toString();
    // Set only when the argument is there, so a passed amount of 0 stays distinct from no amount.
    if (args.has(QStringLiteral("initialAmount")))
      input.initialAmount = args.value(QStringLiteral("initialAmount")).toDouble();
    input.pendingBankAccountNames = args.value(QStringLiteral("pendingBankAccountNames")).toStringList();
    input.pendingCardNames = args.value(QStringLiteral("pendingCardNames")).toStringList();
    return new AddEditSubscriptionScreen(std::move(input), args.value(QStringLiteral("asDialog")).toBool());
  });
  ScreenRegistry::registerScreen(QStringLiteral("ManageSubscriptionsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new ManageSubscriptionsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("SubscriptionDetailScreen"),
                            [](const RouteArgs& args) -> QWidget* { return new SubscriptionDetailScreen(idOf(args)); });
  ScreenRegistry::registerScreen(QStringLiteral("SubscriptionAnalyticsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new SubscriptionAnalyticsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("SubscriptionAnalyticsDetailScreen"), [](const RouteArgs& args) -> QWidget* {
    return new SubscriptionAnalyticsDetailScreen(idOf(args));
  });
  ScreenRegistry::registerScreen(QStringLiteral("SubscriptionSuggestionsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new SubscriptionSuggestionsScreen; });
}

}  // namespace cw
