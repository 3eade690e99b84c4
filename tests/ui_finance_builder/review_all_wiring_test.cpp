// "Review All" through the page the route opens: the host screen's provider
// checks the stored records, shows the duplicate review, and leaving it
// shows account discovery with the accounts found.
#include <QVBoxLayout>

#include "core/database/tables/all_tables.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "finance_builder/finance_builder_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace review_all_wiring_test {

// Runs one FinanceBuilderScreen over a real database and moves it from the queue through the
// duplicate review to account discovery. The test calls the screen's provider directly, then reads
// the page from shownStep() and the data from session(), so each move is checked on both sides.
// The account and the expense must be stored before proceedFromQueue(), because the duplicates are
// looked up there.
class ReviewAllWiringTest : public FinanceBuilderTest {};

TEST_F(ReviewAllWiringTest, TheHostScreensProviderStopsAtTheReviewThenDiscovers) {
  const qint64 now = clock.now();
  db.insert(BankAccountsCompanion::insert("chk", "Main Checking", now));
  auto stored = ExpensesCompanion::insert("e1", "Corner Grocer", 42.10, QDateTime(QDate(2024, 1, 5), QTime(9, 0)).toMSecsSinceEpoch(), now);
  stored.bankAccountId = QStringLiteral("chk");
  db.insert(stored);

  auto window = makeWindow(900, 700);
  window->setLayout(new QVBoxLayout);
  // The first planned expense has the amount, day and account of the stored e1 and differs in case
  // and in the trailing "#12". Cafe has no stored counterpart, so one of the two is flagged.
  auto* screen = new FinanceBuilderScreen(
      db, {.result = planOf({expense("CORNER GROCER #12", 42.10, "2024-01-05", 1.0, QStringLiteral("Main Checking")),
                            expense("Cafe", 3, "2024-01-06", 1.0, QStringLiteral("Main Checking"))})});
  window->layout()->addWidget(screen);
  FinanceBuilderProvider& shown = screen->provider();
  ASSERT_EQ(shown.step(), SessionStep::queue);

  shown.proceedFromQueue();
  EXPECT_EQ(screen->shownStep(), SessionStep::dbDuplicateReview);
  ASSERT_EQ(shown.session()->dbDuplicates.size(), 1u);
  EXPECT_EQ(shown.session()->dbDuplicates[0].existingDescription, QStringLiteral("Corner Grocer  $42.10  2024-01-05"));

  shown.proceedFromDbDuplicateReview();  // unresolved: treated as a duplicate
  EXPECT_EQ(screen->shownStep(), SessionStep::accountDiscovery);
  // Two planned expenses less the flagged one leave Cafe.
  ASSERT_EQ(shown.session()->mergedActions.size(), 1u);
  ASSERT_EQ(shown.session()->discoveredAccounts.size(), 1u);
  EXPECT_EQ(shown.session()->discoveredAccounts[0].matchedDbId, QStringLiteral("chk"));
}

}  // namespace review_all_wiring_test
}  // namespace cw::test
