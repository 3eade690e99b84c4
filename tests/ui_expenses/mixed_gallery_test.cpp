// Renders the account ledger, its detail (panel and sheet) and the posting
// prompt (dialog and sheet) to PNG files under test-output/gallery.
#include <QVBoxLayout>

#include "features/expenses/ui/components/mixed_monthly_body.h"
#include "features/expenses/ui/components/mixed_tx_post_dialog.h"
#include "features/expenses/ui/components/tx_detail_panel.h"
#include "shared/widgets/month_bar.h"
#include "mixed_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Seeds one account's June 2024 ledger, draws it at two window widths and saves the results as
// image shots. SetUp must fill the database first, because body() then builds the month view on it
// and waits for rows to load before a shot is taken. The test parameter is the width, with 700 as
// the border between narrow and wide, and the file suffix derived from it keeps the two runs from
// overwriting each other's shots. The pictures are not compared here; the assertions cover loading
// and tapping.
class MixedGalleryTest : public MixedTest, public ::testing::WithParamInterface<int> {
 protected:
  QString pendingId;
  void SetUp() override {
    MixedTest::SetUp();
    const char* merchants[] = {"Fresh Market", "Corner Cafe", "City Transit", "Pharmacy Plus", "Hardware Depot"};
    const char* cats[] = {"grocery-food", "entertainment", "gas-transport", "healthcare", "bills-fixed"};
    // Merchants and categories repeat after five rows. For i = 7 the row is City Transit, 12.5 +
    // 50.75 = 63.25, on 8 June at 16:00.
    for (int i = 0; i < 10; ++i) {
      NewExpenseOptions o;
      if (i == 1) o.notes = QString("team lunch");
      addExpenseRow(merchants[i % 5], 12.5 + i * 7.25, localMs(2024, 6, 1 + i, 9 + i % 8), checking, QString(cats[i % 5]), o);
    }
    pendingId = addPending("Gas Station", 41.37, localMs(2024, 6, 13, 18), checking);
    addPaycheck(2450, localMs(2024, 6, 14, 8), checking, QString("Acme Payroll"));
    addReceived("Grandma", 50, localMs(2024, 6, 10, 10), "person", checking);
    transfersDao(db()).logTransfer(200, checking, savings, localMs(2024, 6, 12, 9));
    bankAccountsDao(db()).insertSnapshot(checking, 1830.55, localMs(2024, 6, 8, 20));
  }
  int width() const { return GetParam(); }
  QString suffix() const { return width() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  // If the rows do not arrive, the expectation records a failure but the body is still returned,
  // and the tap in the calling test then stops it.
  MixedMonthlyBody* body(QWidget* w) {
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MonthBar(2024, 6, [] {}, {}));
    MixedMonthlyBodyArgs a;
    a.accountId = checking;
    a.fromMs = localMs(2024, 6, 1);
    a.toMs = localMs(2024, 7, 1);
    a.year = 2024;
    a.month = 6;
    auto* b = new MixedMonthlyBody(a);
    column->addWidget(b, 1);
    EXPECT_TRUE(waitFor([&] { return !b->rows().empty(); }));
    flush();
    return b;
  }
};

TEST_P(MixedGalleryTest, MonthlyBodyAndDetail) {
  // The narrow run uses its own 420 pixels, while the wide run is drawn at 1100 instead of 1200.
  QWidget* w = makeShownWindow(width() < 700 ? width() : 1100, 760);
  MixedMonthlyBody* b = body(w);
  saveGalleryShot(w, "mixed_monthly_body" + suffix());
  ASSERT_TRUE(tapLedgerRow(b->ledger(), pendingId));
  ASSERT_TRUE(waitFor([&] {
    // The detail is either a panel inside the body or a sheet in the top overlay. Both are looked
    // up again on every poll, since neither may exist yet.
    MixedTxDetail* d = b->panelDetail();
    if (!d && topOverlay(w)) d = topOverlay(w)->findChild<MixedTxDetail*>();
    return d && d->loaded();
  }));
  flush();
  saveGalleryShot(w, (width() < 700 ? "mixed_detail_sheet" : "mixed_detail_panel") + suffix());
}

TEST_P(MixedGalleryTest, PostPrompt) {
  QWidget* w = makeShownWindow(width(), 700);
  // The callback is empty because the prompt is only drawn and not answered.
  showPostTransactionDialog(w, QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 13, 18)), 41.37, {}, {});
  saveGalleryShot(w, (width() < 700 ? "post_prompt_sheet" : "post_prompt_dialog") + suffix());
}

TEST_P(MixedGalleryTest, AllAccountsPanel) {
  QWidget* w = makeShownWindow(width(), 700);
  TxRowData r;
  // This row is built by hand with no record inserted for it, so its texts come from the fields
  // set here.
  r.id = "exp-none";
  r.title = "Transfer to Savings";
  r.amount = -200;
  r.dateMs = localMs(2024, 6, 12, 9);
  r.categoryLabel = QString("Transfer");
  r.isInternalTransfer = true;
  r.linkedAccountId = savings;
  r.linkedAccountName = QString("Savings");
  auto* p = new TxDetailPanel(r, {}, {}, w);
  p->setGeometry(0, 0, 360, 700);
  p->show();
  ASSERT_TRUE(waitFor([&] { return p->loaded(); }));
  saveGalleryShot(p, "tx_detail_panel" + suffix());
}

// One width on either side of 700, so both layouts are drawn.
INSTANTIATE_TEST_SUITE_P(Widths, MixedGalleryTest, ::testing::Values(420, 1200));

}  // namespace
