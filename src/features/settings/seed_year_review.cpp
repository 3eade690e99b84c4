/*
 * Fills the two full calendar years before the current one with income, expenses, savings and rent
 * records, then marks a set of quests as done. One goal and one loan are inserted up front,
 * because every month adds an entry to the goal and a payment to the loan. Each month writes 2
 * paychecks, 9 expenses, 1 savings entry and 1 loan payment. That is 13 rows over 24 months plus
 * the goal and the loan, so the function returns 314; quests are not counted.
 */
#include "features/settings/seed_year_review.h"

#include <QDateTime>
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/system_categories.h"

namespace cw {

namespace {

// The only calendar dates of the seed: local midnight of the day.
qint64 day(int y, int m, int d) { return QDate(y, m, d).startOfDay().toMSecsSinceEpoch(); }

// Figures for one year: gross and net are per paycheck, and rentBalance is what is open before the
// January payment.
struct YearValues {
  double gross;
  double net;
  double rentBalance;
};

// These are quest ids and must match the text of the seeded quests exactly.
constexpr const char* kQuestsDone[] = {"track_starter_expense", "track_starter_paycheck", "track_starter_goal",
                                       "track_starter_budget",  "track_starter_networth", "base_set_pin",
                                       "base_add_bank",         "base_log_expense",       "base_log_income",
                                       "track_builder_7days",   "track_builder_30days",   "track_manager_loan3",
                                       "track_manager_invest"};
// These quests are also made visible before they are completed.
constexpr const char* kQuestsShownAndDone[] = {"invest_first_snapshot", "loan_first_payment", "goal_first_transfer"};

}  // namespace

int seedYearReview(AppDatabase& db, const SeedIds& ids) {
  const int thisYear = QDateTime::fromMSecsSinceEpoch(nowMs()).date().year();
  int count = 0;

  GoalInput goal;
  goal.goalAccountId = ids.savingsId;
  goal.name = QStringLiteral("Emergency Fund (History)");
  goal.targetAmount = 18000;
  goal.category = QStringLiteral("emergency_fund");
  goal.notes = QStringLiteral("2-year build-up history");
  const QString goalId = savingsDao(db).insertGoal(goal);
  ++count;

  LoanInput rent;
  rent.name = QStringLiteral("Rent History Record");
  rent.institution = QStringLiteral("Oakwood Properties");
  rent.loanType = QStringLiteral("personal");
  rent.apr = 0.0;
  rent.minPayment = 1500;
  rent.currentBalance = 18000;
  rent.principal = 36000;
  rent.paymentDueDay = 1;
  const QString loanId = loansDao(db).insertLoan(rent);
  ++count;

  const QString bills = QString::fromLatin1(category_id::kBillsFixed);
  const QString grocery = QStringLiteral("grocery-food");
  // The current year gets no rows from this loop: a run in 2025 fills 2023 and 2024.
  for (int y : {thisYear - 2, thisYear - 1}) {
    // The values are set anew for each year, so the second balance has to continue the first:
    // 36000 - 12 * 1500 = 18000.
    YearValues v = y == thisYear - 2 ? YearValues{9500, 3500, 36000} : YearValues{10000, 3750, 18000};
    for (int m = 1; m <= 12; ++m) {
      for (int payDay : {1, 15}) {
        IncomePeriodInput p;
        p.bankAccountId = ids.checkingId;
        p.incomeSource = QStringLiteral("Wyze Technologies");
        p.incomeType = QStringLiteral("salary");
        p.gross = v.gross;
        p.net = v.net;
        p.payDate = day(y, m, payDay);
        incomeDao(db).insertIncomePeriod(p, day(y, m, 1), p.payDate);
        ++count;
      }

      // The flags only shift amounts, never the number of expenses. Holiday and summer months do
      // not overlap, but December is both a holiday month and a quarter end. Its expenses come to
      // 2970, against 2575 in July.
      const bool holiday = m == 11 || m == 12;
      const bool summer = m >= 6 && m <= 8;
      const bool quarterEnd = m % 3 == 0;
      const struct {
        const char* merchant;
        QString category;
        double amount;
      } expenses[] = {
          {"Oakwood Properties - Rent", bills, 1500.0 + (quarterEnd ? 25 : 0)},
          {"Duke Energy", bills, holiday ? 135.0 : 85.0},
          {"AT&T Wireless", bills, 95},
          {"Kroger", grocery, 220.0 + (holiday ? 60 : 0)},
          {"Walmart Grocery", grocery, 170},
          {"Restaurants", ids.diningCatId, holiday ? 320.0 : 160.0},
          {"Shell Gas Station", QStringLiteral("gas-transport"), summer ? 180.0 : 120.0},
          {"Amazon", ids.shoppingCatId,
           holiday  ? 280.0
           : summer ? 120.0
                    : 70.0},
          {"Netflix / Streaming", QStringLiteral("entertainment"), 45},
      };
      for (const auto& e : expenses) {
        // All nine expenses of a month share the 5th as their date, so they differ by merchant,
        // category and amount.
        expensesDao(db).insertExpense(e.amount, ids.checkingId, e.category, day(y, m, 5),
                                      QString::fromUtf8(e.merchant));
        ++count;
      }

      SavingsEntryInput entry;
      entry.accountId = ids.savingsId;
      entry.direction = QStringLiteral("in");
      entry.entryDate = day(y, m, 3);
      entry.goalId = goalId;
      // Three months of 500 and nine of 400 add 5100 a year, so the goal receives 10200 of its
      // 18000 target.
      entry.amount = (m == 4 || m == 8 || m == 12) ? 500 : 400;
      savingsDao(db).insertEntry(entry);
      ++count;

      // The balance is lowered first, because the payment stores what remains after it: January of
      // the first year records 34500.
      v.rentBalance -= 1500;
      LoanPaymentInput payment;
      payment.amount = 1500;
      payment.paymentDate = day(y, m, 1);
      payment.principalPortion = 1500;
      payment.interestPortion = 0;
      // The second year ends at exactly zero, and the floor keeps the balance from going negative
      // if the amounts change.
      payment.explicitNewBalance = std::max(0.0, v.rentBalance);
      loansDao(db).logPayment(loanId, payment);
      ++count;
    }
  }

  QuestDao& quests = questDao(db);
  // Both quest sets are seeded before the loops, which address single quests by id.
  quests.seedBaseQuests();
  quests.seedTrackQuests();
  for (const char* id : kQuestsDone) quests.setComplete(QString::fromLatin1(id));
  for (const char* id : kQuestsShownAndDone) {
    quests.setVisible(QString::fromLatin1(id));
    quests.setComplete(QString::fromLatin1(id));
  }
  return count;
}

}  // namespace cw
