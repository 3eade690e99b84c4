// Renders the all-transactions screen (all accounts, one account narrow and
// wide, embedded) to PNG files under test-output/gallery.
#include <QLabel>

#include "all_transactions_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class AllTxGalleryTest : public AllTxTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    AllTxTest::SetUp();
    const char* names[] = {"Fresh Market", "Corner Cafe", "City Transit", "Pharmacy Plus", "Hardware Depot"};
    const char* cats[] = {"grocery-food", "entertainment", "gas-transport", "healthcare", "bills-fixed"};
    // Nine expenses on 2 to 10 June. The first is 12.50 and the last 12.5 + 8 * 7.25 = 70.50. For
    // i = 0, 3 and 6 the account is savings, for the others checking.
    for (int i = 0; i < 9; ++i)
      addExpenseRow(names[i % 5], 12.5 + i * 7.25, localMs(2024, 6, 2 + i, 9 + i % 8), i % 3 ? checking : savings,
                    QString(cats[i % 5]));
    addPending("Gas Station", 41.37, localMs(2024, 6, 13, 18), checking);
    addPaycheck(2450, localMs(2024, 6, 14, 8), checking, QString("Acme Payroll"));
    addReceived("Grandma", 50, localMs(2024, 6, 10, 10), "person", checking);
    bankAccountsDao(db()).insertSnapshot(checking, 1900, localMs(2024, 6, 1, 20));
    // The later of the two snapshots; the header label in the embedded shot repeats this figure by
    // hand, so change both together.
    bankAccountsDao(db()).insertSnapshot(checking, 1830.55, localMs(2024, 6, 8, 20));
  }
  int width() const { return GetParam(); }
  // Keeps the runs of the two widths from writing over each other's pictures.
  QString suffix() const { return width() < 900 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
};

TEST_P(AllTxGalleryTest, AllAccounts) {
  setConfig("transactions_last_mode", "expenses");
  open({}, width(), 760);
  saveGalleryShot(window.get(), "all_transactions_expenses" + suffix());
  // startInAllMode wins over the stored mode, which is still expenses, and the content check makes
  // sure the second picture is not a repeat of the first.
  AllTransactionsScreen* s = open({.initialYear = 2024, .initialMonth = 6, .startInAllMode = true}, width(), 760);
  EXPECT_EQ(s->content(), AllTransactionsScreen::Content::all);
  saveGalleryShot(window.get(), "all_transactions_all" + suffix());
}

TEST_P(AllTxGalleryTest, OneAccount) {
  AllTransactionsArgs a = forAccount(checking, "Everyday Checking");
  open(a, width(), 860);
  saveGalleryShot(window.get(), "all_transactions_account" + suffix());
  // Without a year and month the screen starts with recent entries; setting them opens it on that
  // month.
  a.initialYear = 2024;
  a.initialMonth = 6;
  open(a, width(), 860);
  saveGalleryShot(window.get(), "all_transactions_account_month" + suffix());
}

TEST_P(AllTxGalleryTest, Embedded) {
  if (width() < 900) GTEST_SKIP() << "the account page embeds the ledger only when wide";
  AllTransactionsArgs a = forAccount(checking, "Everyday Checking");
  auto* header = new QLabel("Everyday Checking  ·  $1,830.55");
  header->setContentsMargins(16, 16, 16, 8);
  header->setStyleSheet("font-size: 20px; font-weight: 600;");
  a.embeddedHeader = header;
  a.embeddedTabs = new QLabel("Activity | Upcoming");
  a.initialYear = 2024;
  a.initialMonth = 6;
  open(a, width(), 860);
  // Needs no suffix, because only the wide run gets this far.
  saveGalleryShot(window.get(), "all_transactions_embedded");
}

// The widths stand on either side of the 900 used above. A second width on the same side would get
// the same file names.
INSTANTIATE_TEST_SUITE_P(Widths, AllTxGalleryTest, ::testing::Values(600, 1200));

}  // namespace
