/*
 * Tests how pay dates and amounts become a predicted interval, a stored pay schedule and paycheck
 * templates. The first tests call free functions on plain values. The others drive a view model
 * over a real database, then read the config keys back as text, so the stored format is tested
 * along with the behaviour. Those tests share a fixture that sets up the account before it builds
 * the view model. Order matters within them: the schedule in force when an entry is added, dated
 * or trimmed decides the result.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/step5_income_type/income_type_actions.h"
#include "features/onboarding/step5_income_type/income_type_handler.h"
#include "features/onboarding/step5_income_type/income_type_view_model.h"
#include "onboarding_fixture.h"
#include "shared/finance/paycheck_template.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// Builds the time in the local zone. The noon default stays clear of clock changes, which happen
// at night, so the calendar day is never in doubt.
qint64 at(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

std::vector<IncomeEntry> entriesAt(std::initializer_list<qint64> dates, const QString& amount = QStringLiteral("100")) {
  std::vector<IncomeEntry> list;
  for (qint64 d : dates) list.push_back({d, amount});
  return list;
}

// The interval is the mean gap between entries, rounded to whole days: gaps of 13 and 14 give 27 /
// 2 = 13.5, so 14. The label is chosen from that rounded number, and the cases sit on both sides
// of its limits: 8 is still weekly and 9 bi-weekly, 32 is still monthly and 33 is not.
TEST(IncomePrediction, IntervalsAndLabels) {
  const qint64 start = at(2026, 3, 2);  // the gaps cross the daylight-saving change of 8 March
  struct Case {
    std::vector<int> gaps;
    std::optional<int> interval;
    QString label;
  } cases[] = {
      {{14}, 14, QStringLiteral("Bi-weekly (~14 days)")},
      {{17}, 17, QStringLiteral("Semi-monthly (~17 days)")},
      {{31}, 31, QStringLiteral("Monthly (~31 days)")},
      {{45}, 45, QStringLiteral("Every ~45 days")},
      {{7}, 7, QStringLiteral("Weekly (~7 days)")},
      {{8}, 8, QStringLiteral("Weekly (~8 days)")},
      {{9}, 9, QStringLiteral("Bi-weekly (~9 days)")},
      {{15}, 15, QStringLiteral("Bi-weekly (~15 days)")},
      {{32}, 32, QStringLiteral("Monthly (~32 days)")},
      {{33}, 33, QStringLiteral("Every ~33 days")},
      {{13, 14}, 14, QStringLiteral("Bi-weekly (~14 days)")},  // 13.5 rounds away from zero
      {{0}, std::nullopt, {}},                                 // same day: no card
      {{}, std::nullopt, {}},                                  // one date
  };
  for (const Case& c : cases) {
    std::vector<IncomeEntry> entries{{start, QStringLiteral("1,000.00")}};
    // Each later date an hour past noon: the 23-hour day of the clock change still makes a whole day.
    QDateTime when = QDateTime::fromMSecsSinceEpoch(start);
    // Steps by calendar date and resets to noon, so the extra hour goes into the entry but never
    // builds up in the running date. For a gap of 7 across the clock change, noon to noon is only
    // 167 hours; the added hour makes it 168, exactly 7 days.
    for (int g : c.gaps) {
      when = QDateTime(when.date().addDays(g), QTime(12, 0));
      entries.push_back({when.toMSecsSinceEpoch() + 3600'000, QStringLiteral("1,000.00")});
    }
    const auto p = computePrediction(entries);
    // Must stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(p.has_value(), c.interval.has_value()) << c.label.toStdString();
    if (!p) continue;
    EXPECT_EQ(p->intervalDays, *c.interval) << c.label.toStdString();
    EXPECT_EQ(p->intervalLabel(), c.label);
    const qint64 last = entries.back().date;
    // Recent dates run newest first, while the entries were added oldest first.
    EXPECT_EQ(p->recentDates, (std::vector<qint64>{last, entries[entries.size() - 2].date}));
    // Predictions count from the last entry in fixed 24-hour days, one and two intervals ahead, so
    // they do not follow the local clock across a change.
    EXPECT_EQ(p->predictedDates, (std::vector<qint64>{last + *c.interval * kDayMs, last + 2 * *c.interval * kDayMs}));
  }
}

TEST(IncomePrediction, OnlyValidAmountsCount) {
  // Blank, zero, negative and unreadable amounts are left out without a word.
  std::vector<IncomeEntry> entries{{at(2026, 5, 1), QStringLiteral("1,250.00")},
                                   {at(2026, 5, 8), QString()},
                                   {at(2026, 5, 9), QStringLiteral("0")},
                                   {at(2026, 5, 10), QStringLiteral("-5")},
                                   {at(2026, 5, 11), QStringLiteral("abc")},
                                   {at(2026, 5, 15), QStringLiteral(" 1,300 ")}};
  // The first and last entries are the valid ones, 14 days apart. If the four bad ones counted,
  // five gaps over the same 14 days would average 2.8 and give 3. The last amount also shows that
  // surrounding spaces and a grouping comma are accepted.
  const auto p = computePrediction(entries);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->intervalDays, 14);
  EXPECT_EQ(validEntryAmount(QStringLiteral("1,250.00")), 1250.0);
  EXPECT_FALSE(computePrediction(entriesAt({at(2026, 5, 1)})));
}

// Compared as text, since the order of the keys is part of the format. A QJsonObject would sort
// them and put monthDay first. All four fields are written whatever the type, so a weekly schedule
// still carries a pair and a month day.
TEST(IncomePaySchedule, ByteExactText) {
  EXPECT_EQ(payScheduleJson(QStringLiteral("weekly"), QStringLiteral("tuesday"), QStringLiteral("1_15"), 1),
            QStringLiteral(R"({"type":"weekly","weekday":"tuesday","semiMonthlyPair":"1_15","monthDay":1})"));
  EXPECT_EQ(payScheduleJson(QStringLiteral("semi_monthly"), QStringLiteral("friday"), QStringLiteral("15_last"), 31),
            QStringLiteral(R"({"type":"semi_monthly","weekday":"friday","semiMonthlyPair":"15_last","monthDay":31})"));
}

TEST(IncomeScheduleRules, ClassesAndPickers) {
  const std::optional<QString> none;
  const auto s = [](const char* v) { return std::optional<QString>(QLatin1String(v)); };
  EXPECT_TRUE(isOptionalSchedule(none));
  EXPECT_TRUE(isOptionalSchedule(s("custom")));
  EXPECT_TRUE(isOptionalSchedule(s("variable")));
  EXPECT_FALSE(isOptionalSchedule(s("monthly")));
  EXPECT_TRUE(showsMonthDayPicker(s("monthly"), s("salary")));
  EXPECT_TRUE(showsMonthDayPicker(s("monthly"), s("retirement")));
  EXPECT_FALSE(showsMonthDayPicker(s("monthly"), s("gig")));
  EXPECT_TRUE(payScheduleOptions(s("seasonal")).empty());
  EXPECT_EQ(payScheduleOptions(s("retirement")).size(), 3u);
  // The template name is the source when there is one, then the label of the income type; seasonal
  // income falls back to the plain word.
  EXPECT_EQ(incomeTemplateName(QStringLiteral("seasonal"), std::nullopt), QStringLiteral("Income"));
  EXPECT_EQ(incomeTemplateName(QStringLiteral("gig"), std::nullopt), QStringLiteral("Gig / Freelance"));
  EXPECT_EQ(incomeTemplateName(QStringLiteral("gig"), QStringLiteral("Acme")), QStringLiteral("Acme"));
}

// Fixture for the view model tests. The account is initialised first, because db() goes through
// the current session and the view model is given that database. As a member of the derived class,
// the view model is destroyed before anything the base fixture holds.
class IncomeTypeVm : public OnboardingTest {
 protected:
  IncomeTypeVm() {
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    vm = std::make_unique<IncomeTypeViewModel>(&db(), &provider);
  }
  AppDatabase& db() const { return AppSession::current()->database(); }
  AppConfigDao& config() const { return db().dao<AppConfigDao>(); }
  // An absent key gives an empty optional, which is how the tests tell "never written" from
  // "written empty".
  std::optional<QString> value(const char* key) const { return config().getValue(QLatin1String(key)); }
  // A missing key and text that is not a JSON array both come back as an empty array, so tests
  // check the size before they index.
  QJsonArray templates() const {
    return QJsonDocument::fromJson(value("paycheck_templates").value_or(QString()).toUtf8()).array();
  }
  // Writes the raw text past the save logic, so a test can plant lists that a save would not
  // produce.
  void storeTemplates(const QString& text) { config().setValue(kPaycheckTemplatesKey, text); }
  // Needs a schedule that allows several entries; under a fixed interval the two adds would be
  // ignored. The view model starts with one entry, hence two adds for three.
  void threeEntries() {
    vm->addEntry();
    vm->addEntry();
    for (int i = 0; i < 3; ++i) vm->setEntryAmount(i, QStringLiteral("1,000"));
  }
  std::unique_ptr<IncomeTypeViewModel> vm;
};

// Seasonal income sets the "variable" schedule, which is optional, so neither an amount nor a
// source is needed to continue. Saving without an amount still stores the type and schedule and
// completes the step, but leaves the template key unwritten.
TEST_F(IncomeTypeVm, SeasonalContinuesAtOnceAndStoresIncomeOnlyWithAnAmount) {
  EXPECT_FALSE(vm->canContinue());
  vm->selectIncomeType(QStringLiteral("seasonal"));
  EXPECT_EQ(vm->scheduleType(), QStringLiteral("variable"));
  EXPECT_TRUE(vm->canContinue());
  vm->save();
  EXPECT_EQ(value("default_income_type"), QStringLiteral("seasonal"));
  EXPECT_EQ(value("income_pay_schedule"),
            QStringLiteral(R"({"type":"variable","weekday":"friday","semiMonthlyPair":"1_15","monthDay":1})"));
  EXPECT_FALSE(value("paycheck_templates"));
  const auto step = db().dao<OnboardingDao>().getStep(QStringLiteral("income_type"));
  ASSERT_TRUE(step);
  EXPECT_EQ(step->completed, 1);

  vm->setEntryAmount(0, QStringLiteral("820.50"));
  vm->save();
  ASSERT_EQ(templates().size(), 1);
  EXPECT_EQ(templates()[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Income"));
  EXPECT_EQ(templates()[0].toObject().value(QStringLiteral("net")).toDouble(), 820.5);
}

// Under a required schedule both a valid amount and a source that is not blank are needed, and
// losing either one blocks the step again.
TEST_F(IncomeTypeVm, SalaryNeedsAnEmployerBesideTheAmount) {
  vm->selectIncomeType(QStringLiteral("salary"));
  EXPECT_EQ(vm->scheduleType(), QStringLiteral("bi_weekly"));
  vm->setEntryAmount(0, QStringLiteral("2,000"));
  EXPECT_FALSE(vm->canContinue());
  vm->setSource(QStringLiteral("   "));
  EXPECT_FALSE(vm->canContinue());
  vm->setSource(QStringLiteral("Acme Corp"));
  EXPECT_TRUE(vm->canContinue());
  vm->setEntryAmount(0, QStringLiteral("0"));
  EXPECT_FALSE(vm->canContinue());
  vm->setScheduleType(QStringLiteral("custom"));  // optional: nothing more is needed
  vm->setSource(QString());
  EXPECT_TRUE(vm->canContinue());
}

TEST_F(IncomeTypeVm, FixedIntervalKeepsOneEntry) {
  vm->selectIncomeType(QStringLiteral("gig"));
  threeEntries();
  ASSERT_EQ(vm->entryCount(), 3);
  vm->setScheduleType(QStringLiteral("weekly"));
  EXPECT_EQ(vm->entryCount(), 1);
  vm->addEntry();  // ignored under a fixed interval
  EXPECT_EQ(vm->entryCount(), 1);
  EXPECT_FALSE(vm->prediction());
  // With a single entry there is no gap to average, so the next date comes from the schedule
  // itself: 7 days on for weekly, 14 for bi-weekly.
  EXPECT_EQ(vm->predictedNextDate(), vm->entries()[0].date + 7 * kDayMs);
  vm->setScheduleType(QStringLiteral("bi_weekly"));
  EXPECT_EQ(vm->predictedNextDate(), vm->entries()[0].date + 14 * kDayMs);
}

TEST_F(IncomeTypeVm, ChoosingSalaryHidesButKeepsLaterEntries) {
  vm->selectIncomeType(QStringLiteral("gig"));
  vm->setScheduleType(QStringLiteral("monthly"));
  vm->setEntryAmount(0, QStringLiteral("1,000"));
  vm->addEntry();
  vm->addEntry();
  vm->setEntryAmount(2, QStringLiteral("3,000"));  // the oldest, 60 days back
  vm->setEntryAmount(0, QString());                // only the hidden entry stays valid
  vm->setSource(QStringLiteral("Acme"));
  // Choosing a type sets the schedule without trimming the entries, unlike setScheduleType. The
  // single-entry state and a count of 3 can therefore hold together.
  vm->selectIncomeType(QStringLiteral("salary"));
  EXPECT_EQ(vm->scheduleType(), QStringLiteral("bi_weekly"));
  EXPECT_TRUE(vm->isSingleEntrySchedule());
  EXPECT_EQ(vm->entryCount(), 3);
  EXPECT_EQ(vm->source(), QStringLiteral("Acme"));
  EXPECT_TRUE(vm->canContinue());  // the hidden third entry counts
  vm->save();
  ASSERT_EQ(templates().size(), 1);
  EXPECT_EQ(templates()[0].toObject().value(QStringLiteral("net")).toDouble(), 3000.0);
  vm->setScheduleType(QStringLiteral("semi_monthly"));
  EXPECT_EQ(vm->entryCount(), 3);  // shown again
  vm->setScheduleType(QStringLiteral("bi_weekly"));
  EXPECT_EQ(vm->entryCount(), 1);  // only the chips remove them
}

// Each new entry is dated back from the one before it by the schedule in force at that moment: 15,
// then 30, then 14 days, so the fourth lies 59 days before the first. The schedule is changed
// before the first add because salary starts on bi-weekly, which takes only one entry.
TEST_F(IncomeTypeVm, AddedEntriesStepBackByTheSchedule) {
  const qint64 first = vm->entries()[0].date;
  vm->selectIncomeType(QStringLiteral("salary"));
  vm->setScheduleType(QStringLiteral("semi_monthly"));
  vm->addEntry();
  vm->setScheduleType(QStringLiteral("monthly"));
  vm->addEntry();
  vm->setScheduleType(QStringLiteral("custom"));
  vm->addEntry();
  const auto e = vm->entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1].date, first - 15 * kDayMs);
  EXPECT_EQ(e[2].date, e[1].date - 30 * kDayMs);
  EXPECT_EQ(e[3].date, e[2].date - 14 * kDayMs);
  EXPECT_TRUE(e[3].amount.isEmpty());
  while (vm->entryCount() < kMaxIncomeEntries) vm->addEntry();
  vm->addEntry();
  EXPECT_EQ(vm->entryCount(), kMaxIncomeEntries);
  vm->removeEntry(4);
  EXPECT_EQ(vm->entryCount(), kMaxIncomeEntries - 1);
}

TEST_F(IncomeTypeVm, WeekdayFollowsOnlyTheFirstEntryUnderAFixedInterval) {
  vm->selectIncomeType(QStringLiteral("gig"));  // "variable"
  vm->setEntryDate(0, at(2026, 5, 5));         // a Tuesday, but not fixed-interval
  EXPECT_EQ(vm->weekday(), QStringLiteral("friday"));
  vm->setScheduleType(QStringLiteral("weekly"));
  EXPECT_EQ(vm->weekday(), QStringLiteral("friday"));  // a schedule change alone moves nothing
  // Sets the same date as before. The weekday moves this time because the schedule now has a fixed
  // interval.
  vm->setEntryDate(0, at(2026, 5, 5));
  EXPECT_EQ(vm->weekday(), QStringLiteral("tuesday"));
  EXPECT_EQ(vm->predictedNextDate(), at(2026, 5, 5) + 7 * kDayMs);
  vm->setEntryAmount(0, QStringLiteral("500"));
  vm->setSource(QStringLiteral("Rides"));
  vm->save();
  EXPECT_EQ(value("income_pay_schedule"),
            QStringLiteral(R"({"type":"weekly","weekday":"tuesday","semiMonthlyPair":"1_15","monthDay":1})"));
}

TEST_F(IncomeTypeVm, CustomEntriesStoreOneTemplateOfTheLatestAmount) {
  vm->selectIncomeType(QStringLiteral("salary"));
  vm->setScheduleType(QStringLiteral("custom"));
  vm->addEntry();
  // Listed latest-last on purpose: the save sorts by date.
  vm->setEntryDate(0, at(2026, 5, 15));
  vm->setEntryAmount(0, QStringLiteral("1,550.00"));
  vm->setEntryDate(1, at(2026, 5, 1));
  vm->setEntryAmount(1, QStringLiteral("1,500.00"));
  vm->save();
  // The later entry supplies both net and gross, 1550 rather than 1500 or a sum. With no source
  // set, the name is the type's label and no source key is written.
  EXPECT_EQ(value("paycheck_templates"),
            QStringLiteral(R"([{"name":"Salary / W-2","net":1550,"gross":1550,"incomeType":"salary"}])"));
  EXPECT_FALSE(vm->isSaving());
}

TEST_F(IncomeTypeVm, TemplateListRules) {
  // Ten stored templates of other names, one of them with a key this step does not read.
  QStringList stored;
  stored << QStringLiteral(R"({"name":"Side","net":50,"gross":60,"incomeType":"gig","splits":[{"accountId":"a1","amount":10}]})");
  // arg() fills every %1, so "Old 3" also has a net and gross of 3.
  for (int i = 1; i < 10; ++i) stored << QStringLiteral(R"({"name":"Old %1","net":%1,"gross":%1,"incomeType":"salary"})").arg(i);
  storeTemplates(QLatin1Char('[') + stored.join(QLatin1Char(',')) + QLatin1Char(']'));
  // An eleventh name goes to the front and the list is cut back to ten: Acme, Side, then Old 1 to
  // Old 8.
  saveIncomeTemplate(db(), QStringLiteral("salary"), QStringLiteral("Acme"), 2000);
  QJsonArray list = templates();
  ASSERT_EQ(list.size(), 10);
  EXPECT_EQ(list[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Acme"));
  EXPECT_EQ(list[0].toObject().value(QStringLiteral("source")).toString(), QStringLiteral("Acme"));
  EXPECT_EQ(list[9].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Old 8"));  // "Old 9" dropped
  EXPECT_EQ(paycheckTemplatesJson({parsePaycheckTemplates(value("paycheck_templates").value())[1]}),
            QLatin1Char('[') + stored[0] + QLatin1Char(']'));  // the split survives byte for byte

  // The same name again replaces, and moves to the front.
  saveIncomeTemplate(db(), QStringLiteral("salary"), QStringLiteral("Side"), 75);
  list = templates();
  ASSERT_EQ(list.size(), 10);
  EXPECT_EQ(list[0].toObject().value(QStringLiteral("net")).toDouble(), 75);
  int sides = 0;
  for (const QJsonValue& v : list) sides += v.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Side");
  EXPECT_EQ(sides, 1);
}

// A bad element, such as a non-object, a net held as text or a split that is not an object, costs
// only itself. A null source or a missing income type is accepted. When the whole value is not a
// list, it counts as empty and the new template stands alone.
TEST_F(IncomeTypeVm, BadStoredElementsAreSkippedAndTheOthersKept) {
  struct Case {
    const char* stored;
    QStringList namesAfter;
  } cases[] = {
      {R"([5,"x",{"name":"Keep","net":1,"gross":1,"incomeType":"gig"}])", {"New", "Keep"}},
      {R"([{"name":"Bad","net":"5"},{"name":"Keep","net":2,"gross":2}])", {"New", "Keep"}},
      {R"([{"name":"Bad","splits":[3]},{"name":"Keep","net":2,"gross":2,"source":null}])", {"New", "Keep"}},
      {R"({"name":"not a list"})", {"New"}},
      {R"(not json)", {"New"}},
  };
  for (const Case& c : cases) {
    storeTemplates(QLatin1String(c.stored));
    saveIncomeTemplate(db(), QStringLiteral("salary"), QStringLiteral("New"), 10);
    QStringList names;
    for (const QJsonValue& v : templates()) names << v.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, c.namesAfter) << c.stored;
  }
}

TEST_F(IncomeTypeVm, AFailedWriteKeepsInputAndEarlierWrites) {
  // The trigger aborts only the insert of the schedule key, so the save fails midway: the type is
  // already stored and the templates are not reached.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_schedule BEFORE INSERT ON app_config "
                                      "WHEN NEW.key = 'income_pay_schedule' BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  vm->selectIncomeType(QStringLiteral("gig"));
  vm->setEntryAmount(0, QStringLiteral("90"));
  vm->setSource(QStringLiteral("Client"));
  EXPECT_THROW(vm->save(), std::exception);
  // The saving flag is cleared even when save() throws, and the input is kept, so the user can try
  // again.
  EXPECT_FALSE(vm->isSaving());
  EXPECT_TRUE(vm->canContinue());
  EXPECT_EQ(vm->entries()[0].amount, QStringLiteral("90"));
  EXPECT_EQ(value("default_income_type"), QStringLiteral("gig"));  // written before the failure
  EXPECT_FALSE(value("paycheck_templates"));
}

}  // namespace
}  // namespace cw::test
