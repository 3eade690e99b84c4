/*
 * Small controls that sit beside the account pages are checked here one by one, then drawn
 * together for pictures. The first fixture hosts a widget directly in a window at a fixed size,
 * lets it settle and reads its labels, colours and layout state. The parameterized gallery instead
 * stacks the controls on one page, pushes it as a screen and takes a shot at each width. Most of
 * the controls are built from plain structs filled in memory, with no rows written to the
 * database.
 */
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/components/neighbour_controls.h"
#include "features/disputes/ui/dispute_parts.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "features/investments/ui/components/investment_table_list.h"

namespace cw {
namespace {

using test::named;
using test::settle;

// An empty type or balance is kept as such, so a test can build an account that lacks either one.
InvestmentAccountWithSnapshot inv(const QString& id, std::optional<QString> type, std::optional<double> latest) {
  InvestmentAccountWithSnapshot a;
  a.account.id = id;
  a.account.name = QStringLiteral("Account ") + id;
  a.account.accountType = std::move(type);
  a.latestBalance = latest;
  return a;
}

class NeighbourControlsTest : public test::AccountsUiTest {
 protected:
  template <class W>
  W* host(W* w, int width, int height = 400) {
    // The window is made on first use, so several hosted widgets in one test share it.
    if (!window) shownWindow(1240, 900);
    w->setParent(window.get());
    w->setGeometry(0, 0, width, height);
    // Needed after setParent, which hides the widget.
    w->show();
    settle();
    // Widgets passed to deleteLater are destroyed now; otherwise findChildren could still return
    // parts that the control has already replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w;
  }
};

TEST_F(NeighbourControlsTest, DisputeChipColoursPerStatus) {
  const ColorScheme& c = appColors();
  EXPECT_EQ(disputeStatusColor("resolved"), c.primary);
  EXPECT_EQ(disputeStatusColor("in-progress"), QColor::fromRgba(0xFFFF9800));
  EXPECT_EQ(disputeStatusColor("closed"), c.outline);
  EXPECT_EQ(disputeStatusColor("open"), c.error);
  auto* chip = host(makeDisputeStatusChip("in-progress"), 200, 40);
  EXPECT_EQ(static_cast<QLabel*>(chip)->text(), "IN-PROGRESS");
  // The same orange as above, 0xFFFF9800 being red 255, green 152 and blue 0, here at a tenth of
  // its opacity as the chip's fill.
  EXPECT_TRUE(static_cast<QLabel*>(chip)->styleSheet().contains("rgba(255, 152, 0, 0.1"));
}

TEST_F(NeighbourControlsTest, SectionHeaders) {
  auto* clar = host(new ClarificationSectionHeader(MaterialIcon::Receipt, "Utilities", 3, appColors().primary,
                                                   "Bills such as power and water"),
                    400, 40);
  EXPECT_EQ(named<QLabel>(clar, "sectionText")->text(), "Utilities (3)");
  EXPECT_EQ(named(clar, "sectionInfo")->toolTip(), "Bills such as power and water");
  // The callback counts through a reference, so one click must give exactly 1, neither a lost nor
  // a doubled call.
  int added = 0;
  auto* settings = host(new AccountsSettingsSectionHeader("Bank Accounts", [&] { ++added; }), 400, 50);
  EXPECT_EQ(named<QLabel>(settings, "sectionTitle")->text(), "BANK ACCOUNTS");
  QTest::mouseClick(named<QPushButton>(settings, "sectionAdd"), Qt::LeftButton);
  EXPECT_EQ(added, 1);
}

TEST_F(NeighbourControlsTest, InvestmentTableGroupsAndWidensAt760) {
  // Accounts a and c share a type and add up to 1,000 + 500 = 1,500. Account b has neither type
  // nor balance, so it forms a group of its own with a total of 0.
  auto* table = host(new InvestmentTableList({inv("a", QString("brokerage"), 1000), inv("b", std::nullopt, std::nullopt),
                                              inv("c", QString("brokerage"), 500)},
                                             nullptr, true),
                     759);
  EXPECT_FALSE(table->wide());
  QStringList totals;
  // Labels hidden inside the table are left out, so only the totals a user would see are compared.
  for (QLabel* l : table->findChildren<QLabel*>("groupTotal"))
    if (l->isVisibleTo(table)) totals << l->text();
  EXPECT_EQ(totals, (QStringList{"$1,500.00", "$0.00"}));
  // One pixel more on the same widget: the table must switch its layout on a resize, not just when
  // it is built.
  table->resize(760, 400);
  settle();
  EXPECT_TRUE(table->wide());
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The integer parameter is the window width.
class ReconcileAndNeighbourGallery : public test::AccountsUiTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReconcileAndNeighbourGallery, Controls) {
  const int w = GetParam();
  shownWindow(w, 900);
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(16, 16, 16, 16);
  CcChargeRow c;
  c.id = "c1";
  c.merchant = QStringLiteral("Corner Cafe");
  c.amount = 18.4;
  c.chargeDate = test::nyMs(2025, 3, 3, 12);
  c.status = QStringLiteral("pending");
  c.categoryName = QStringLiteral("Dining");
  c.categoryColor = QStringLiteral("#E65100");
  c.subscriptionFlag = QStringLiteral("monthly");
  c.notes = QStringLiteral("Team breakfast");
  c.rewardPercent = 3;
  CreditCardWithStats card;
  card.cardColor = QStringLiteral("#6A1B9A");
  v->addWidget(new ChargeColumnRow(c, card));
  // Copied from the pending charge and then altered, so both rows differ only in sign, merchant,
  // status and the missing subscription mark.
  CcChargeRow credit = c;
  credit.amount = -25;
  credit.merchant = QStringLiteral("Refund: Shoes");
  credit.status = QStringLiteral("billed");
  credit.subscriptionFlag.reset();
  v->addWidget(new ChargeColumnRow(credit, card));
  // The two empty arguments leave the detail without callbacks, which is enough for a picture.
  v->addWidget(new ReconcileChargeDetail(c, {}, {}));
  v->addWidget(new ClarificationSectionHeader(MaterialIcon::Receipt, "Utilities", 3, appColors().primary, "Help"));
  v->addWidget(new AccountsSettingsSectionHeader("Bank Accounts", {}));
  auto* chips = new QHBoxLayout;
  for (const char* s : {"resolved", "in-progress", "closed", "open"}) chips->addWidget(makeDisputeStatusChip(s));
  chips->addStretch(1);
  v->addLayout(chips);
  InvestmentAccountWithSnapshot a;
  a.account.name = QStringLiteral("Brokerage");
  a.account.accountType = QStringLiteral("brokerage");
  a.latestBalance = 15200;
  // A second account of another type, so that the table has two groups to draw.
  InvestmentAccountWithSnapshot b = a;
  b.account.name = QStringLiteral("Roth IRA");
  b.account.accountType = QStringLiteral("roth_ira");
  b.latestBalance = 8000;
  v->addWidget(new InvestmentTableList({a, b}, nullptr, true));
  v->addStretch(1);
  pushScreen(page);
  // The width picks the file name: 420 ends in _narrow and 1000 in _wide, so the two runs do not
  // overwrite each other.
  shoot(QStringLiteral("gallery_reconcile_and_neighbours") + (w < 700 ? "_narrow" : "_wide"));
}

INSTANTIATE_TEST_SUITE_P(Widths, ReconcileAndNeighbourGallery, ::testing::Values(420, 1000));

}  // namespace
}  // namespace cw
