#include <QLabel>
#include <QPushButton>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/components/neighbour_controls.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "features/investments/ui/components/investment_table_list.h"

namespace cw {
namespace {

using test::named;
using test::settle;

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
    if (!window) shownWindow(1240, 900);
    w->setParent(window.get());
    w->setGeometry(0, 0, width, height);
    w->show();
    settle();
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
  EXPECT_TRUE(static_cast<QLabel*>(chip)->styleSheet().contains("rgba(255, 152, 0, 0.1"));
}

TEST_F(NeighbourControlsTest, SectionHeaders) {
  auto* clar = host(new ClarificationSectionHeader(MaterialIcon::Receipt, "Utilities", 3, appColors().primary,
                                                   "Bills such as power and water"),
                    400, 40);
  EXPECT_EQ(named<QLabel>(clar, "sectionText")->text(), "Utilities (3)");
  EXPECT_EQ(named(clar, "sectionInfo")->toolTip(), "Bills such as power and water");
  int added = 0;
  auto* settings = host(new AccountsSettingsSectionHeader("Bank Accounts", [&] { ++added; }), 400, 50);
  EXPECT_EQ(named<QLabel>(settings, "sectionTitle")->text(), "BANK ACCOUNTS");
  QTest::mouseClick(named<QPushButton>(settings, "sectionAdd"), Qt::LeftButton);
  EXPECT_EQ(added, 1);
}

TEST_F(NeighbourControlsTest, InvestmentTableGroupsAndWidensAt760) {
  auto* table = host(new InvestmentTableList({inv("a", QString("brokerage"), 1000), inv("b", std::nullopt, std::nullopt),
                                              inv("c", QString("brokerage"), 500)},
                                             nullptr, true),
                     759);
  EXPECT_FALSE(table->wide());
  QStringList totals;
  for (QLabel* l : table->findChildren<QLabel*>("groupTotal"))
    if (l->isVisibleTo(table)) totals << l->text();
  EXPECT_EQ(totals, (QStringList{"$1,500.00", "$0.00"}));
  table->resize(760, 400);
  settle();
  EXPECT_TRUE(table->wide());
}

}  // namespace
}  // namespace cw
