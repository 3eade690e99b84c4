#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace cw {

class AppDatabase;
class Clipboard;
class FileDialogs;
class OnboardingProvider;

// What the onboarding screens use beyond the open session.
struct OnboardingScreenServices {
  OnboardingProvider* provider = nullptr;
  FileDialogs* fileDialogs = nullptr;
  Clipboard* clipboard = nullptr;
  std::function<void()> initializeOnAppLaunch;  // optional; started without waiting
  // The reward-rates screen of a stored card; the routed ManageRewardRatesScreen when not set.
  std::function<QWidget*(const QString& cardId, const QString& cardName)> rewardRatesScreen;
};

// The services set by registerOnboardingScreens.
OnboardingScreenServices& onboardingServices();

// Navigation on the root navigator (nothing happens without one).
void onboardingPush(const QString& route, const QVariant& arguments = {});
void onboardingReplace(const QString& route, const QVariant& arguments = {});
void onboardingReplaceAll(const QString& route, const QVariant& arguments = {});
bool onboardingCanPop();
void onboardingPop();

// The open session's database, or null.
AppDatabase* sessionDatabaseOrNull();
// The same; throws "No open session" without one.
AppDatabase& sessionDatabaseOrThrow();

}  // namespace cw
