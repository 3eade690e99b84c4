/*
 * Gives the onboarding screens access to the root navigator, the current session's database and
 * their shared services. Navigator and session are looked up again on each call, so no pointer to
 * either is kept here.
 */
#include "features/onboarding/ui/shared/onboarding_nav.h"

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "base/errors.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

// Created on first use and returned by reference, so what one caller sets is seen by later
// callers.
OnboardingScreenServices& onboardingServices() {
  static OnboardingScreenServices services;
  return services;
}

void onboardingPush(const QString& route, const QVariant& arguments) {
  if (auto* nav = AppNavigator::root()) nav->pushNamed(route, arguments);
}
void onboardingReplace(const QString& route, const QVariant& arguments) {
  if (auto* nav = AppNavigator::root()) nav->replaceNamed(route, arguments);
}
void onboardingReplaceAll(const QString& route, const QVariant& arguments) {
  if (auto* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(route, arguments);
}
// At depth 1 there is just the first page, so the answer is false; at depth 2 it is true.
bool onboardingCanPop() {
  auto* nav = AppNavigator::root();
  return nav && nav->depth() > 1;
}
void onboardingPop() {
  if (auto* nav = AppNavigator::root()) nav->pop();
}

AppDatabase* sessionDatabaseOrNull() {
  AppSession* session = AppSession::current();
  return session ? &session->database() : nullptr;
}

AppDatabase& sessionDatabaseOrThrow() {
  AppDatabase* db = sessionDatabaseOrNull();
  if (!db) throw StateError(QStringLiteral("No open session"));
  return *db;
}

}  // namespace cw
