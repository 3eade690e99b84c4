/*
 * Checks the reads behind the schedule in two ways. The plan tests ask SQLite how it would run a
 * query and look for the expected index or range in the answer, so a lost index shows up as a
 * failure instead of as slowness. The other tests insert rows and compare what the DAOs return,
 * including its order, so that an index can't change the answer unnoticed.
 */
#include "core/database/daos/schedule_source_reads.h"
#include "plans_fixture.h"

namespace cw::test {
namespace {

class ScheduleReadsTest : public PlansTest {
 protected:
  // EXPLAIN QUERY PLAN describes the plan without running the statement, so the tables can stay
  // empty. Each returned row is one step with its text in the detail column; joining them lets a
  // test search the whole plan at once.
  QString plan(const QString& sql, const SqlParams& params) {
    QStringList details;
    for (const QueryRow& r : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
      details << r.text(QStringLiteral("detail"));
    return details.join(u'\n');
  }
};

// The schedule reads these whenever it opens, on the window's thread: over
// years of paychecks, payments and transfers, each must seek its few rows.
TEST_F(ScheduleReadsTest, TheSchedulesReadsSeekTheirRowsInsteadOfWalkingTheHistory) {
  // The queries are written out here, so a change to the reads they stand for has to be repeated
  // in this table. SQLite names a table by its alias in the plan, which is why walk says "SCAN ip"
  // or "SCAN s" where the query uses one.
  struct Case {
    const char* what;
    QString sql;
    SqlParams params;
    QString index;
    QString walk;  // the plan's step that reads every row of the table
  } cases[] = {
      {"each preset's newest paycheck",
       "SELECT preset_id, MAX(pay_date) AS last_pay FROM income_periods WHERE is_hidden = 0 AND preset_id IS NOT "
       "NULL GROUP BY preset_id",
       {},
       "idx_income_periods_preset_newest",
       "SCAN income_periods"},
      {"an active preset's newest paycheck",
       "SELECT (SELECT MAX(ip.pay_date) FROM income_periods ip WHERE ip.preset_id = pp.id AND ip.is_hidden = 0) "
       "FROM paycheck_presets pp",
       {},
       "idx_income_periods_preset_newest",
       "SCAN ip"},
      {"the sources with a predicted date",
       "SELECT COALESCE(NULLIF(s.income_source, ''), s.income_type) FROM income_periods s WHERE s.is_hidden = 0 "
       "AND s.next_expected_date IS NOT NULL",
       {},
       "idx_income_periods_predicted",
       "SCAN s"},
      {"a month's bill payments",
       "SELECT p.id FROM recurring_bill_payments p WHERE p.is_hidden = 0 AND p.billing_month = ? ORDER BY "
       "p.last_modified, p.id",
       {localMs(2024, 6, 1)},
       "idx_recurring_bill_payments_month",
       "SCAN p"},
      {"the planned transfers' logged transfers",
       "SELECT id FROM bank_transfers WHERE source_recurring_bill_id IS NOT NULL AND is_hidden = 0 AND expense_id "
       "<> '' AND transfer_date >= ? AND transfer_date <= ? ORDER BY rowid",
       {localMs(2024, 5, 1), localMs(2024, 7, 1)},
       "idx_bank_transfers_planned_date",
       "SCAN bank_transfers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString p = plan(c.sql, c.params);
    EXPECT_TRUE(p.contains(c.index)) << p.toStdString();
    // The index name alone is not enough, because a step such as "SCAN p USING INDEX ..." names
    // the index while still walking all of it. The second case may still scan paycheck_presets,
    // which shows as "SCAN pp" and doesn't match its walk text.
    EXPECT_FALSE(p.contains(c.walk)) << p.toStdString();
  }
}

// Billed and paid are nearly every charge of the history: the schedule's
// months of charges are sought by their dates.
TEST_F(ScheduleReadsTest, TheChargesAMonthsCardPaymentsAskedForAreSoughtByDate) {
  const QString p = plan(cardAskedChargesSql(), {localMs(2024, 3, 1), localMs(2024, 7, 1)});
  // This is SQLite's notation for a seek bounded at both ends. With one bound missing, the read
  // would run on to the start or end of the history.
  EXPECT_TRUE(p.contains(QLatin1String("(charge_date>? AND charge_date<?)"))) << p.toStdString();
  // Seeking by status would also avoid a full scan, yet it would still visit nearly all the
  // charges, so that index is ruled out by name.
  EXPECT_FALSE(p.contains(QLatin1String("idx_cc_charges_status_card"))) << p.toStdString();
  EXPECT_FALSE(p.contains(QLatin1String("SCAN cc_charges"))) << p.toStdString();
}

TEST_F(ScheduleReadsTest, APlansLoggedTransfersComeInTheOrderTheyWereWritten) {
  addThreeAccounts();
  addSchedule("S", "weekly", 1, 1);
  // Written late date first: the date index must not reorder them.
  addTransferRow("late", localMs(2024, 6, 20), QString("S"));
  addTransferRow("early", localMs(2024, 6, 3), QString("S"));
  addTransferRow("middle", localMs(2024, 6, 10), QString("S"));
  addTransferRow("placeholder", localMs(2024, 6, 12), QString("S"), "");
  addTransferRow("hidden", localMs(2024, 6, 14), QString("S"), "e", true);
  addTransferRow("unplanned", localMs(2024, 6, 15), std::nullopt);
  // Lies after the upper bound of 1 July. The three rows above it are inside the range and drop
  // out for being a placeholder, hidden or without a schedule.
  addTransferRow("outside", localMs(2024, 8, 15), QString("S"));
  QStringList ids;
  for (const BankTransfer& t : transfersDao(db).scheduleLinks(localMs(2024, 6, 1), localMs(2024, 7, 1)))
    ids << t.id;
  // Sorted by date this would be early, middle, late.
  EXPECT_EQ(ids, (QStringList{"late", "early", "middle"}));
}

TEST_F(ScheduleReadsTest, EachPresetsNewestPaycheckSkipsHiddenAndPresetlessOnes) {
  // Takes the preset as an optional, so that one helper can also write a paycheck that belongs to
  // none.
  auto pay = [&](const QString& id, const std::optional<QString>& preset, qint64 date, bool hidden = false) {
    auto p = IncomePeriodsCompanion::insert(id, 2500, 2000, QStringLiteral("salary"), date, clock.now());
    p.presetId = preset;
    p.isHidden = qint64(hidden ? 1 : 0);
    db.insert(p);
  };
  pay("a1", QString("A"), localMs(2024, 5, 1));
  pay("a2", QString("A"), localMs(2024, 6, 1));
  // The newest date of A is on a hidden row, so the answer must fall back to 1 June.
  pay("a3", QString("A"), localMs(2024, 7, 1), true);
  pay("b1", QString("B"), localMs(2024, 4, 1));
  pay("n1", std::nullopt, localMs(2024, 8, 1));
  // C has nothing but a hidden paycheck and must be absent from the map, not present with a zero
  // date.
  pay("c1", QString("C"), localMs(2024, 8, 1), true);
  // Stays empty until the first delivery, which lets the ASSERT tell "nothing delivered" from "an
  // empty map delivered".
  std::optional<QHash<QString, qint64>> got;
  Subscription s = incomeDao(db).watchLastPayDateByPreset([&](const QHash<QString, qint64>& v) { got = v; });
  QCoreApplication::processEvents();
  ASSERT_TRUE(got);
  const QHash<QString, qint64> want{{"A", localMs(2024, 6, 1)}, {"B", localMs(2024, 4, 1)}};
  EXPECT_EQ(*got, want);
}

}  // namespace
}  // namespace cw::test
