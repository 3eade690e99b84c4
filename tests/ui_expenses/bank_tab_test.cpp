// The bank accounts tab of the Transactions screen: its states, grouping,
// rows and the reorder sheet.
#include <QLabel>
#include <QPushButton>

#include "all_transactions_fixture.h"
#include "features/expenses/bank_tab_logic.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "shared/widgets/overview_rows.h"

using namespace cw;
using namespace cw::test;

namespace {

class BankTabTest : public AllTxTest {
 protected:
  BankTransactionsTab* tab = nullptr;
  BankTransactionsTab* openTab(bool grouped) {
    makeShownWindow(800, 900);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    tab = new BankTransactionsTab(grouped);
    v->addWidget(tab);
    flush();
    flush();
    return tab;
  }
  QString addInstitution(const QString& name, const QString& type = "bank") {
    return institutionsDao(db()).insertInstitutionIfAbsent(name, "#123456", type);
  }
  QString addLinked(const QString& name, const QString& institutionId, const QString& typedName = {}) {
    NewBankAccount a;
    a.name = name;
    a.institutionId = institutionId;
    if (!typedName.isEmpty()) a.institution = typedName;
    return bankAccountsDao(db()).insertAccount(a);
  }
  BankTxRow* rowNamed(const QString& name) {
    for (BankTxRow* r : tab->rows())
      for (QLabel* l : r->findChildren<QLabel*>())
        if (l->text().startsWith(name)) return r;
    return nullptr;
  }
  qint64 sortOrder(const QString& table, const QString& id) {
    return scalar(QString("SELECT sort_order FROM %1 WHERE id = ?").arg(table), {id});
  }
};

TEST_F(BankTabTest, NoAccountsShowsTheEmptyStateAlone) {
  bankAccountsDao(db()).archiveAccount(checking);
  bankAccountsDao(db()).archiveAccount(savings);
  openTab(true);
  EXPECT_TRUE(tab->findChild<BankEmptyState*>());
  EXPECT_FALSE(tab->findChild<TxColumnHeader*>());
  EXPECT_FALSE(tab->findChild<QWidget*>("manageBankAccounts"));
}

TEST_F(BankTabTest, HeaderCountsTheAccounts) {
  bankAccountsDao(db()).archiveAccount(savings);
  openTab(false);
  ASSERT_TRUE(tab->findChild<TxColumnHeader*>());
  EXPECT_EQ(tab->findChild<TxColumnHeader*>()->chipText(), "1 account");
  addAccount("Third");
  addAccount("Fourth");
  flush();
  EXPECT_EQ(tab->findChild<TxColumnHeader*>()->chipText(), "3 accounts");
  EXPECT_TRUE(tab->findChild<QWidget*>("manageBankAccounts"));
  EXPECT_EQ(tab->findChild<QToolButton*>("reorderButton")->toolTip(), "Reorder accounts");
  EXPECT_TRUE(tab->groupTitles().isEmpty());
}

TEST_F(BankTabTest, HiddenInstitutionGoesUnderOtherAccounts) {
  const QString shown = addInstitution("Harbor Bank");
  const QString hidden = addInstitution("Old Bank");
  addInstitution("Empty Bank");
  addLinked("Harbor Checking", shown);
  addLinked("Legacy Savings", hidden, "Old Bank Typed");
  institutionsDao(db()).softDeleteInstitution(hidden);
  openTab(true);
  const QStringList titles = tab->groupTitles();
  EXPECT_TRUE(titles.contains("Harbor Bank"));
  EXPECT_FALSE(titles.contains("Empty Bank"));
  EXPECT_EQ(titles.last(), "Other accounts");
  BankTxRow* legacy = rowNamed("Legacy Savings");
  ASSERT_TRUE(legacy);
  EXPECT_EQ(legacy->subtitle(), "Old Bank Typed");
  EXPECT_TRUE(rowNamed("Harbor Checking")->subtitle().isEmpty());
}

TEST(BankTabLogic, GroupsAndTotals) {
  auto acct = [](const char* id, std::optional<QString> inst, std::optional<double> last = {},
                 std::optional<double> first = {}) {
    BankAccountWithSnapshot a;
    a.id = id;
    a.name = id;
    a.institutionId = inst;
    a.lastBalance = last;
    a.anchorBalance = first;
    return a;
  };
  auto inst = [](const char* id) {
    FinancialInstitution i;
    i.id = id;
    i.name = QString(id).toUpper();
    return i;
  };
  const std::vector<BankAccountWithSnapshot> accounts{acct("a1", "x"), acct("a2", std::nullopt, 5),
                                                      acct("a3", "gone", std::nullopt, 7), acct("a4", "y"),
                                                      acct("a5", "x", 2)};
  const std::vector<FinancialInstitution> institutions{inst("y"), inst("unused"), inst("x")};
  const auto groups = groupBankAccounts(accounts, institutions);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].title, "Y");
  EXPECT_EQ(groups[1].title, "X");
  EXPECT_EQ(groups[1].accounts, (std::vector<size_t>{0, 4}));
  EXPECT_EQ(groups[2].title, "Other accounts");
  EXPECT_TRUE(groups[2].showInstitution);
  EXPECT_EQ(groups[2].accounts, (std::vector<size_t>{1, 2}));  // no institution first
  QHash<QString, AccountEstimatedBalance> estimates;
  estimates["a2"].estimatedBalance = 100;
  EXPECT_DOUBLE_EQ(bankGroupTotal(accounts, groups[2].accounts, estimates), 107);
  EXPECT_EQ(institutionsWithAccounts(accounts, institutions).size(), 2u);
}

TEST_F(BankTabTest, RowChipsAndAmounts) {
  BankAccountWithSnapshot a;
  a.id = "a";
  a.name = "Everyday";
  a.lastFour = "1234";
  a.accountType = "money_market";
  a.includeInTab = false;
  BankTxRow none(a, std::nullopt, true, {}, {});
  EXPECT_EQ(none.chipTexts(), QStringList({"Money Market", "No snapshot", "Not in TAB"}));
  EXPECT_EQ(none.amountText(), "No balance yet");
  a.lastSnapshotDate = localMs(2024, 6, 5);
  a.includeInTab = true;
  AccountEstimatedBalance e;
  e.estimatedBalance = -12.5;
  e.hasMismatch = true;
  BankTxRow drifting(a, e, false, {}, {});
  EXPECT_EQ(drifting.chipTexts(), QStringList({"Money Market", QString::fromUtf8("Unverified \u00B7 6/5")}));
  EXPECT_EQ(drifting.amountText(), "-$12.50");
  e.hasMismatch = false;
  EXPECT_EQ(BankTxRow(a, e, false, {}, {}).chipTexts().at(1), "Snapshot 6/5");
  EXPECT_EQ(BankTxRow(a, std::nullopt, false, {}, {}).chipTexts().at(1), "Snapshot 6/5");
  EXPECT_EQ(drifting.addMenu()->labels(), QStringList());
}

TEST_F(BankTabTest, ReorderWritesOnlyOnDone) {
  const QString harbor = addInstitution("Harbor Bank");
  const QString river = addInstitution("River Bank");
  const QString idle = addInstitution("Idle Bank");
  addLinked("H1", harbor);
  addLinked("R1", river);
  const qint64 idleBefore = sortOrder("financial_institutions", idle);
  openTab(true);
  tab->openReorderSheet();
  flush();
  auto* sheet = window->findChild<BankReorderSheet*>();
  ASSERT_TRUE(sheet);
  const QStringList offered = sheet->orderedIds();
  ASSERT_EQ(offered.size(), 2);
  EXPECT_FALSE(offered.contains(idle));
  const qint64 firstBefore = sortOrder("financial_institutions", offered[0]);
  const qint64 secondBefore = sortOrder("financial_institutions", offered[1]);
  sheet->moveItem(1, 0);
  // Dismissing writes nothing.
  topOverlay(window.get())->finish();
  flush();
  EXPECT_EQ(sortOrder("financial_institutions", offered[0]), firstBefore);
  EXPECT_EQ(sortOrder("financial_institutions", offered[1]), secondBefore);
  tab->openReorderSheet();
  flush();
  sheet = window->findChild<BankReorderSheet*>();
  sheet->moveItem(1, 0);
  const QStringList order = sheet->orderedIds();
  click(sheet->doneButton());
  flush();
  EXPECT_FALSE(window->findChild<BankReorderSheet*>());
  EXPECT_EQ(sortOrder("financial_institutions", order[0]), 1);
  EXPECT_EQ(sortOrder("financial_institutions", order[1]), 2);
  EXPECT_EQ(sortOrder("financial_institutions", idle), idleBefore);
}

TEST_F(BankTabTest, AccountOrderAndAFailingWrite) {
  const QString third = addAccount("Third");
  openTab(false);
  tab->openReorderSheet();
  flush();
  auto* sheet = window->findChild<BankReorderSheet*>();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->orderedIds().size(), 3);
  sheet->moveItem(2, 0);
  const QStringList order = sheet->orderedIds();
  EXPECT_EQ(order[0], third);
  failWritesTo("bank_accounts");
  click(sheet->doneButton());
  flush();
  // Caught: the sheet stays with the user's order, ready to try again.
  ASSERT_TRUE(window->findChild<BankReorderSheet*>());
  EXPECT_FALSE(sheet->saving());
  EXPECT_TRUE(sheet->doneButton()->isEnabled());
  EXPECT_EQ(sheet->orderedIds(), order);
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving order: "));
  EXPECT_GE(loggedErrors(), 1);
  allowWritesTo("bank_accounts");
  click(sheet->doneButton());
  flush();
  EXPECT_FALSE(window->findChild<BankReorderSheet*>());
  for (int i = 0; i < order.size(); ++i) EXPECT_EQ(sortOrder("bank_accounts", order[i]), i);
}

}  // namespace
