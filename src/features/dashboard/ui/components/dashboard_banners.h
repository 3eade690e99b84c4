#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/daos/dashboard_dao.h"
#include "shared/widgets/kept_drafts.h"

namespace cw {

// The home screen's warnings. They show what they are given and call their
// actions; the dashboard decides when each one shows.

// The custom data folder was unusable at start-up.
class LocationUnavailableBanner : public QWidget {
  Q_OBJECT
 public:
  LocationUnavailableBanner(std::function<void()> onFix, std::function<void()> onDismiss, QWidget* parent = nullptr);
};

// No PIN and no master phrase protect the data.
class SecurityNudgeBanner : public QWidget {
  Q_OBJECT
 public:
  SecurityNudgeBanner(std::function<void()> onProtect, std::function<void()> onDismiss, QWidget* parent = nullptr);
};

// The forms a quit from outside left holding unsaved input: named, and one
// that a route opens gets a button that opens it with that input back.
class KeptDraftsBanner : public QWidget {
  Q_OBJECT
 public:
  KeptDraftsBanner(const std::vector<KeptDraft>& drafts, std::function<void(size_t index)> onOpen,
                   std::function<void()> onDismiss, QWidget* parent = nullptr);
};

// One short piece of advice; the close button dismisses it for 24 hours.
class NudgeCard : public QWidget {
  Q_OBJECT
 public:
  NudgeCard(NudgeInfo nudge, std::function<void(const QString& nudgeId)> onDismiss, QWidget* parent = nullptr);
};

// Cards whose open charges reached their spending alert limit (never empty).
class CcSpendingAlertBanner : public QWidget {
  Q_OBJECT
 public:
  CcSpendingAlertBanner(std::vector<CreditCardWithStats> cards, std::function<void()> onTap,
                        QWidget* parent = nullptr);
};

// Payment-due reminders, then monthly card subscriptions not seen this month.
class CcAlertsCard : public QWidget {
  Q_OBJECT
 public:
  CcAlertsCard(std::vector<CcDueReminder> reminders, std::vector<MissingSubscription> missing,
               std::function<void(const MissingSubscription&)> onDismiss, std::function<void()> onTap,
               QWidget* parent = nullptr);
};

// "/cc-charges" on the one card over its limit, else on no card.
void openCcChargesForAlert(const std::vector<CreditCardWithStats>& overLimit);

}  // namespace cw
