/*
 * Drives the investment check-in form through its widgets and compares the stored rows with
 * expected values. The form tests add accounts, open the form with openCheckin, fill lines by
 * widget name and press submit; the base class then reports the outcome in closed and result, and
 * the rows are read back from the tables. The last test builds the page through the router instead
 * and saves nothing. Forms opened within one test share a database, so their row counts add up
 * unless a table is emptied in between.
 */
#include "app/app_router.h"
#include "features/investments/ui/investment_checkin_screen.h"
#include "features/investments/ui/investment_form_parts.h"
#include "investment_forms_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/quick_date_row.h"

using namespace cw;
using namespace cw::test;

namespace {

class CheckinFormTest : public InvestmentFormsTest {
 protected:
  // With an id in existing the form edits that check-in; without one it adds a new one. The
  // builder captures both values by copy, so it does not depend on the caller's references staying
  // alive.
  InvestmentCheckinScreen* openCheckin(const QString& account, std::optional<QString> existing = std::nullopt,
                                       int width = 1000) {
    return openForm<InvestmentCheckinScreen>(
        [account, existing](bool asDialog) { return new InvestmentCheckinScreen(account, existing, asDialog); }, width);
  }
  // QDateTime takes these parts as local time, so expected values match in whatever zone the test
  // runs.
  static qint64 localMs(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
  }
};

}  // namespace

TEST_F(CheckinFormTest, A401kStatementWritesOneRowForItsMonthWhenAnAmountIsAboveZero) {
  addInvestmentAccount("k", "Work 401k", QString("401k"), true);
  struct Case {
    const char* you;
    const char* match;
    std::optional<QDate> day;  // picked in the calendar; none keeps today
    int rows;
    double employee, employer;
    // The month around the chosen day: start is its first midnight and end the first midnight of
    // the next month. For 15 December 2023 that is 1 December 2023 and 1 January 2024, so the year
    // has to roll over too.
    qint64 start, end;
  } cases[] = {
      {"500", "", std::nullopt, 1, 500, 0, localMs(2024, 6, 1), localMs(2024, 7, 1)},
      {"", "", std::nullopt, 0, 0, 0, 0, 0},
      {"0", "0", std::nullopt, 0, 0, 0, 0, 0},
      {"", "120.5", QDate(2023, 12, 15), 1, 0, 120.5, localMs(2023, 12, 1), localMs(2024, 1, 1)},
  };
  for (const Case& c : cases) {
    // Only the contribution rows are emptied, so c.rows counts this case alone. The check-ins stay
    // and reach four after the loop.
    db().customStatement("DELETE FROM four_oh_one_k_contributions", {}, {"four_oh_one_k_contributions"});
    InvestmentCheckinScreen* f = openCheckin("k");
    ASSERT_TRUE(f->in401kMode());
    EXPECT_EQ(f->title(), "Check-in · Work 401k");
    setLine(f, "checkinBalance", "20000");
    setLine(f, "checkinEmployee", c.you);
    setLine(f, "checkinEmployer", c.match);
    if (c.day) f->dateField()->pickDay(QDateTime(*c.day, QTime(0, 0)));
    pressSubmit(f);
    ASSERT_TRUE(closed) << c.you << "/" << c.match;
    EXPECT_EQ(result, QVariant(true));
    const auto rows = rows401k("k");
    ASSERT_EQ(rows.size(), size_t(c.rows)) << c.you << "/" << c.match;
    if (c.rows) {
      EXPECT_EQ(rows[0].employeeContribution, c.employee);
      EXPECT_EQ(rows[0].employerMatch, c.employer);
      EXPECT_EQ(rows[0].periodStart, c.start);
      EXPECT_EQ(rows[0].periodEnd, c.end);
    }
  }
  EXPECT_EQ(checkins("k").size(), 4u);
  // checkins sorts by date, so the December check-in comes first although it was saved last.
  EXPECT_EQ(checkins("k").front().snapshotDate, localMs(2023, 12, 15, 12)) << "another day is stored at noon";
  EXPECT_EQ(checkins("k").back().snapshotDate, kJune10) << "today keeps the time";
  EXPECT_EQ(checkpoints, 0) << "a check-in starts no checkpoint";
}

TEST_F(CheckinFormTest, EditShowsTheNewestOlderCheckinAndAddsAFurther401kRow) {
  addInvestmentAccount("k", "Work 401k", QString("401k"), true);
  const QString oldest = addCheckin("k", 1000, localMs(2024, 3, 10, 12));
  const QString middle = addCheckin("k", 1500, localMs(2024, 4, 10, 12));
  addCheckin("k", 2000, localMs(2024, 5, 10, 12));

  InvestmentCheckinScreen* f = openCheckin("k");
  EXPECT_EQ(named<QLabel>(f, "lastCheckin")->text(), "Last check-in $2,000.00 on 5/10") << "add: the newest";
  // When editing, the line looks back from the edited row: for April's 1,500 it shows March's
  // 1,000, not May's 2,000.
  f = openCheckin("k", middle);
  EXPECT_EQ(f->title(), "Edit check-in");
  EXPECT_EQ(named<QLabel>(f, "lastCheckin")->text(), "Last check-in $1,000.00 on 3/10");
  EXPECT_EQ(named<QLineEdit>(f, "checkinBalance")->text(), "1,500.00");
  EXPECT_EQ(named<QPushButton>(f, "submitButton")->text(), "Save changes");
  setLine(f, "checkinBalance", "1600");
  setLine(f, "checkinEmployee", "50");
  pressSubmit(f);
  ASSERT_TRUE(closed);
  // The edit keeps the date, so the row is still second in date order, and its stored noon must
  // survive the save.
  EXPECT_EQ(checkins("k")[1].balance, 1600);
  EXPECT_EQ(checkins("k")[1].snapshotDate, localMs(2024, 4, 10, 12));
  EXPECT_EQ(rows401k("k").size(), 1u);
  // The contribution month comes from the check-in's own date, April, and not from today in June.
  EXPECT_EQ(rows401k("k")[0].periodStart, localMs(2024, 4, 1));

  f = openCheckin("k", oldest);
  EXPECT_FALSE(shown(f, "lastCheckin")) << "nothing older than the oldest";
  setLine(f, "checkinEmployee", "50");
  pressSubmit(f);
  EXPECT_EQ(rows401k("k").size(), 2u) << "each edit adds a row";
  EXPECT_EQ(checkins("k").size(), 3u);
}

TEST_F(CheckinFormTest, OnlyA401kThatTracksGetsTheContributionFields) {
  // Each account meets just one of the two conditions: the first is a 401(k) with tracking off,
  // the second tracks but has another type.
  addInvestmentAccount("off", "Old 401k", QString("401k"), false);
  addInvestmentAccount("ira", "Roth", QString("roth_ira"), true);
  for (const char* id : {"off", "ira"}) {
    InvestmentCheckinScreen* f = openCheckin(id);
    EXPECT_FALSE(f->in401kMode()) << id;
    EXPECT_FALSE(named(f, "checkinEmployee")) << id;
  }
  // An unknown account still takes the check-in.
  InvestmentCheckinScreen* f = openCheckin("gone");
  EXPECT_EQ(f->title(), "Check-in");
  EXPECT_FALSE(shown(f, "lastCheckin"));
  pressSubmit(f);
  EXPECT_EQ(fieldError(f, "checkinBalance"), "Balance is required");
  setLine(f, "checkinBalance", "-5");
  EXPECT_EQ(named<QLineEdit>(f, "checkinBalance")->text(), "5") << "no minus sign";
  // Zero is a valid balance, while a blank line is refused as missing.
  setLine(f, "checkinBalance", "0");
  pressSubmit(f);
  ASSERT_TRUE(closed);
  ASSERT_EQ(checkins("gone").size(), 1u);
  EXPECT_EQ(checkins("gone")[0].balance, 0);
}

TEST_F(CheckinFormTest, AFailedSaveWritesNothingAndARetryWritesOnce) {
  addInvestmentAccount("k", "Work 401k", QString("401k"), true);
  InvestmentCheckinScreen* f = openCheckin("k");
  setLine(f, "checkinBalance", "900");
  setLine(f, "checkinEmployee", "25");
  // Only the contribution insert fails. That no check-in is left either shows that both rows are
  // written together or not at all.
  failWrites("four_oh_one_k_contributions", "INSERT");
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_EQ(snack(), "Could not save the check-in");
  EXPECT_EQ(checkins("k").size(), 0u) << "the check-in went with its 401(k) row";
  EXPECT_EQ(loggedErrors(), 1);

  // A file the store refuses stops the save before anything is written.
  f->attachments()->setPending(oneUnsupported());
  // Writes work again from here, so the refused file is the one thing left that can stop this
  // save.
  allowWrites("four_oh_one_k_contributions", "INSERT");
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(snack().startsWith("Could not save the check-in: ")) << snack().toStdString();
  EXPECT_EQ(checkins("k").size(), 0u);

  // An attachment that cannot be stored after the write closes the form.
  f->attachments()->setPending(onePng());
  // By now the rows are in the database, so the form has to close: left open, another press would
  // add a second check-in.
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(snack().startsWith("Saved, but an attachment could not be stored: ")) << snack().toStdString();
  EXPECT_EQ(checkins("k").size(), 1u);
  EXPECT_EQ(rows401k("k").size(), 1u);
}

TEST_F(CheckinFormTest, TheRouteOpensANewCheckinPageForTheAccount) {
  addInvestmentAccount("k", "Brokerage", QString("brokerage"));
  const PageRoute route = AppRouter::onGenerateRoute({QString("/investments/checkin"), QString("k")});
  auto* f = qobject_cast<InvestmentCheckinScreen*>(route.page);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title(), "Check-in · Brokerage");
  EXPECT_TRUE(f->findChild<QLabel*>("cwAppBarTitle")) << "a page, not a dialog";
  EXPECT_EQ(f->dateField()->row()->chips().size(), 7u) << "today and the six days before";
  // The page was never placed in a window, so the test has to delete it itself.
  delete route.page;
}
