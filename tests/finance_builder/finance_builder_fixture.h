/*
 * Sets up what the finance builder tests share: a temporary encrypted database, a fixed clock, a
 * provider working on that database, and factories for actions, plans and accounts. A test drives
 * the provider, then reads its session, the notification count or the config slot where the
 * session is saved. To learn whether a step saved, a test first puts a marker in that slot and
 * later asks whether it is still there. Members are built in the order they stand, so the
 * directory and the clock must come before the database, and the database before the provider.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/finance_builder/data/builder_session_json.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "support/temp_dir.h"

namespace cw::test {

// A fresh database, a clock on 5 March 2024 (local) and one provider with a
// counter of its notifications.
class FinanceBuilderTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0)).toMSecsSinceEpoch()};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("builder.db"))};
  FinanceBuilderProvider provider{db};
  int notifications = 0;

  // Counting starts before the test body, so tests set the count back to 0 after their
  // preparation. A derived fixture with its own SetUp has to call this one, or the count stays at
  // 0.
  void SetUp() override {
    QObject::connect(&provider, &FinanceBuilderProvider::changed, [this] { ++notifications; });
  }

  const QString kKey = QLatin1String(builder_session_json::kConfigKey);
  std::optional<QString> stored() { return AppConfigDao(db).getValue(kKey); }
  void store(const QString& text) { AppConfigDao(db).setValue(kKey, text); }
  // A marker in the stored slot: a save replaces it, anything else leaves it.
  void markStored() { store(QStringLiteral("marker")); }
  // Also true for an empty slot, since a missing value differs from the marker too. The answer
  // tells of a save just when markStored() ran before.
  bool savedSinceMark() { return stored() != QStringLiteral("marker"); }

  static ParsedActionPtr expense(const QString& merchant, double amount, const QString& date, double confidence = 1.0,
                                 std::optional<QString> accountHint = {}) {
    auto e = std::make_shared<AddExpenseAction>();
    e->merchant = merchant;
    e->amount = amount;
    e->date = date;
    e->confidence = confidence;
    e->accountHint = std::move(accountHint);
    return e;
  }
  static ParsedActionPtr income(const QString& source, double net, const QString& date,
                                std::optional<QString> accountHint = {}, QString sourceType = QStringLiteral("paycheck")) {
    auto i = std::make_shared<AddIncomeAction>();
    i->source = source;
    i->amountNet = net;
    i->date = date;
    i->accountHint = std::move(accountHint);
    i->sourceType = std::move(sourceType);
    return i;
  }
  static ActionPlanResult planOf(std::vector<ParsedActionPtr> actions) {
    ActionPlanResult r;
    r.documentType = QStringLiteral("bank_statement");
    r.actions = std::move(actions);
    return r;
  }
  // The path the step screens take past discovery: skip it (two accounts
  // not to create), drop the second pattern, continue to review (saved).
  // The subscription "Stream" stays.
  void skipDiscoveryToReview() {
    // The two subscriptions supply the patterns that make skipDiscovery stop at clarification. If
    // the ASSERT below fails, it returns from this helper, not from the calling test.
    auto subscription = [](const QString& name, double amount) -> ParsedActionPtr {
      return std::make_shared<AddSubscriptionAction>(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"),
                                                     0.9);
    };
    provider.seedFromInterviewDrafts(
        {subscription("Stream", 9.99), subscription("Gym", 30), expense("a", 1, "2024-01-01")},
        {account("Checking"), account("Savings")});
    provider.skipDiscovery();
    ASSERT_EQ(provider.step(), SessionStep::clarification);
    provider.removePattern(provider.session()->detectedPatterns[1].id);
    provider.advanceFromClarification();
  }
  static DiscoveredAccount account(const QString& name, const QString& type = QStringLiteral("bank")) {
    DiscoveredAccount a;
    a.discoveryId = newSessionRecordId();
    a.suggestedName = name;
    a.accountType = type;
    return a;
  }
};

}  // namespace cw::test
