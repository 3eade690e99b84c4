/*
 * Moves subscriptions between the onboarding step's drafts and the database through
 * SubscriptionsDao. Rows become drafts that carry their row id, and that id later decides whether
 * a draft is updated or inserted. Single drafts can be stored, updated or hidden as the user
 * works, while saveAndComplete writes the whole list and then completes the step on the provider.
 */
#include "features/onboarding/step8_subscriptions/subscriptions_handler.h"

#include "core/database/app_database.h"
#include "core/database/daos/subscription_details_update.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

SubscriptionInput subInputOf(const SubDraft& d) {
  SubscriptionInput in;
  in.name = d.name;
  in.amount = d.amount;
  in.billingCycle = d.billingCycle;
  // An unset optional is skipped, so the input keeps whatever default it was built with; the same
  // holds for the repeat interval below.
  if (d.billingDay) in.billingDay = *d.billingDay;
  in.nextBillingDate = d.nextBillingDate;
  if (d.repeatIntervalDays) in.repeatIntervalDays = *d.repeatIntervalDays;
  in.notes = d.notes;
  in.fromAccountId = d.fromAccountId;
  in.linkedCardId = d.linkedCardId;
  return in;
}

SubDraft subDraftOf(const SubscriptionRow& r) {
  SubDraft d;
  d.name = r.name;
  d.amount = r.amount;
  d.billingCycle = r.billingCycle;
  if (r.billingDay) d.billingDay = int(*r.billingDay);
  d.nextBillingDate = r.nextBillingDate;
  if (r.repeatIntervalDays) d.repeatIntervalDays = int(*r.repeatIntervalDays);
  d.notes = r.notes;
  d.fromAccountId = r.fromAccountId;
  d.linkedCardId = r.linkedCardId;
  // The id must travel with the draft: without it saveAndComplete would insert the same
  // subscription a second time.
  d.id = r.id;
  return d;
}

}  // namespace

std::vector<SubDraft> SubscriptionsHandler::loadOnboardingSubs(AppDatabase& db) {
  std::vector<SubDraft> drafts;
  for (const SubscriptionRow& r : db.dao<SubscriptionsDao>().getAll()) drafts.push_back(subDraftOf(r));
  return drafts;
}

QString SubscriptionsHandler::presaveSub(AppDatabase& db, const SubDraft& draft) {
  return db.dao<SubscriptionsDao>().insertSubscription(subInputOf(draft));
}

void SubscriptionsHandler::updatePresavedSub(AppDatabase& db, const SubDraft& draft) {
  // Checked first because the next line dereferences the id. A draft that was never stored has to
  // go through presaveSub instead.
  if (!draft.id) throw StateError(QStringLiteral("The subscription is not stored"));
  updateSubscriptionDetails(db, *draft.id, subInputOf(draft));
}

void SubscriptionsHandler::archivePresavedSub(AppDatabase& db, const QString& id) {
  db.dao<SubscriptionsDao>().hideSubscription(id);
}

void SubscriptionsHandler::saveAndComplete(AppDatabase& db, OnboardingProvider& provider,
                                           const std::vector<SubDraft>& drafts) {
  for (const SubDraft& d : drafts) {
    if (d.id) updatePresavedSub(db, d);
    else presaveSub(db, d);
  }
  // Reached only when no write above threw. An empty list skips the loop, so the step can be
  // completed with no subscriptions at all.
  provider.completeSubscriptionsStep();
}

void SubscriptionsHandler::logError(const std::exception& e) {
  AppErrorLogger::log(QStringLiteral("Error saving subscriptions in onboarding"), e);
}

}  // namespace cw
