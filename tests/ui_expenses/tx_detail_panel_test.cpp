// The all-accounts side panel: row keys, what each kind reads and offers,
// the linked-account page, general savings and archiving.
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/tx_detail_panel.h"
#include "mixed_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Opens the side panel on hand-built rows and checks which record it reads, which links and
// actions it shows and what a click on them does. A test first inserts the records it needs, then
// builds a row whose key names one of them, adjusts its flags and passes it to open(), which waits
// for loading to finish. The panel's two callbacks write into closed and opened, where the tests
// look for the outcome. Panels share the window of a test, so one is deleted before the next is
// opened.
class TxDetailPanelTest : public MixedTest {
 protected:
  // Counts runs of the panel's close callback; the archive test expects one for the archived
  // record and one for the deleted transfer.
  int closed = 0;
  struct Opened {
    QString id;
    std::optional<QString> name;
    int year, month;
  };
  // Arguments of each request for the linked account's page, in call order.
  std::vector<Opened> opened;
  // The first call makes the window and later calls reuse it. Loading also finishes when the key
  // matches no record, so loaded() says that the lookup is over, not that something was found.
  TxDetailPanel* open(const TxRowData& row) {
    QWidget* w = window ? window.get() : makeShownWindow(1000, 800);
    auto* p = new TxDetailPanel(
        row, [this] { ++closed; },
        [this](const QString& id, const std::optional<QString>& name, int year, int month) {
          opened.push_back({id, name, year, month});
          // The callback has to return a page widget; an empty one is enough, because the tests
          // look at the arguments.
          return new QWidget;
        },
        w);
    p->resize(360, 800);
    p->show();
    EXPECT_TRUE(waitFor([&] { return p->loaded(); }));
    flush();
    return p;
  }
  // A negative amount is money going out, so callers pass a positive one for income. The date
  // stays 3 June whatever the date of the record behind the key.
  TxRowData row(const QString& key, double amount = -20) {
    TxRowData r;
    r.id = key;
    r.title = "Row";
    r.amount = amount;
    r.dateMs = localMs(2024, 6, 3, 9);
    r.categoryLabel = QString("Dining");
    return r;
  }
};

TEST_F(TxDetailPanelTest, KeysByPrefix) {
  struct Case {
    const char* key;
    TxRowKeyKind kind;
    const char* id;
  };
  // The id is whatever follows the known prefix and its dash, including further dashes:
  // "received-r-9" gives "r-9". An unknown prefix, or "exp" without a dash, gives the kind other
  // and no id.
  const Case cases[] = {{"exp-abc", TxRowKeyKind::expense, "abc"},
                        {"period-p1", TxRowKeyKind::incomePeriod, "p1"},
                        {"received-r-9", TxRowKeyKind::moneyReceived, "r-9"},
                        {"transfer-1", TxRowKeyKind::other, ""},
                        {"exp", TxRowKeyKind::other, ""},
                        {"", TxRowKeyKind::other, ""}};
  for (const Case& c : cases) {
    const TxRowKey k = parseTxRowKey(c.key);
    EXPECT_EQ(k.kind, c.kind) << c.key;
    EXPECT_EQ(k.recordId, c.id) << c.key;
  }
}

TEST_F(TxDetailPanelTest, EachKindReadsItsRecordAndOffersItsActions) {
  const QString e = addExpenseRow("Shop", 5, localMs(2024, 6, 3, 9), checking);
  const QString p = addPaycheck(900, localMs(2024, 6, 4, 9), checking);
  const QString r = addReceived("Grandma", 50, localMs(2024, 6, 5, 9), "person", checking);
  int tapped = 0;
  TxRowData other = row("transfer-1");
  other.onTap = [&] { ++tapped; };
  struct Case {
    TxRowData row;
    QStringList actions;
    bool loaded;
  };
  // The last column says whether a record is found. "exp-missing" keeps the expense actions
  // because they follow from the prefix, but its edit button must be disabled.
  const Case cases[] = {{row("exp-" + e), {"Edit Expense", "Archive"}, true},
                        {row("period-" + p, 900), {"Edit Income", "Archive"}, true},
                        {row("received-" + r, 50), {"Edit", "Archive"}, true},
                        {row("exp-missing"), {"Edit Expense", "Archive"}, false},
                        {other, {"Open Full Details"}, false}};
  for (const Case& c : cases) {
    TxDetailPanel* panel = open(c.row);
    EXPECT_EQ(panel->actionTexts(), c.actions) << c.row.id.toStdString();
    EXPECT_EQ(panel->expense().has_value() || panel->incomePeriod().has_value() || panel->moneyReceived().has_value(),
              c.loaded)
        << c.row.id.toStdString();
    QPushButton* edit = panel->actionButton(c.actions.front());
    ASSERT_TRUE(edit);
    // "Open Full Details" runs the row's own onTap and needs no record, so its enabled state is
    // not tied to loading one.
    if (c.actions.front() != "Open Full Details") {
      EXPECT_EQ(edit->isEnabled(), c.loaded);
    }
    delete panel;
  }
  // The loop only looked at the buttons, so the row is opened once more to click its action and
  // count the tap.
  TxDetailPanel* panel = open(other);
  click(panel->actionButton("Open Full Details"));
  EXPECT_EQ(tapped, 1);
  EXPECT_TRUE(panel->linkTexts().isEmpty());
}

TEST_F(TxDetailPanelTest, ATransferExpenseLinksTheOtherAccountAtItsMonth) {
  // No expense with this id is inserted: the link and the view action have to come from the row's
  // own fields.
  TxRowData r = row("exp-x");
  r.isInternalTransfer = true;
  r.linkedAccountId = savings;
  r.linkedAccountName = QString("Savings");
  // A date outside 2024 shows that the month comes from the row. 14 March 2025 becomes "Mar 2025"
  // in the text and 2025, 3 in the callback, with months counted from 1.
  r.dateMs = localMs(2025, 3, 14, 9);
  TxDetailPanel* panel = open(r);
  EXPECT_EQ(panel->linkTexts(), QStringList({"Linked to Savings"}));
  ASSERT_EQ(panel->actionTexts().front(), "View Savings - Mar 2025");
  click(panel->actionButton("View Savings - Mar 2025"));
  flush();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, savings);
  EXPECT_EQ(opened[0].name, QString("Savings"));
  EXPECT_EQ(opened[0].year, 2025);
  EXPECT_EQ(opened[0].month, 3);
  // Without a name the texts fall back.
  r.linkedAccountName.reset();
  delete panel;
  panel = open(r);
  EXPECT_EQ(panel->linkTexts(), QStringList({"Linked to other account"}));
  EXPECT_EQ(panel->actionTexts().front(), "View linked account - Mar 2025");
}

TEST_F(TxDetailPanelTest, ACardPaymentIsManagedByItsBatch) {
  // The card name reaches the panel through a chain: the expense holds the payment's id and the
  // payment holds the card's. The records are therefore inserted in the order card, payment,
  // expense, and the row itself never mentions "Travel Card".
  NewCreditCard card;
  card.name = QStringLiteral("Travel Card");
  const QString cardId = creditCardsDao(db()).insertCard(card);
  NewCcPayment p;
  p.cardId = cardId;
  p.amount = 100;
  p.paymentDate = localMs(2024, 6, 10, 9);
  const QString paymentId = creditCardsDao(db()).insertPayment(p);
  NewExpenseOptions o;
  o.ccPaymentId = paymentId;
  const QString e = addExpenseRow("CC Payment", 100, localMs(2024, 6, 10, 9), checking, std::nullopt, o);
  TxRowData r = row("exp-" + e);
  // This flag takes away the edit and archive actions, and an info box stands in for them.
  r.isCcPayment = true;
  TxDetailPanel* panel = open(r);
  EXPECT_EQ(panel->actionTexts(), QStringList());
  EXPECT_EQ(panel->findChild<QWidget*>("txInfoBox")->property("infoText").toString(), "Managed by CC payment batch");
  EXPECT_EQ(panel->linkTexts(), QStringList({"View Travel Card payment"}));
}

TEST_F(TxDetailPanelTest, GeneralSavingsOffersToAssignAGoal) {
  const QString e = addExpenseRow("To savings", 100, localMs(2024, 6, 10, 9), checking);
  // The expense names no savings goal, which is what brings up the offer to assign one.
  TxRowData r = row("exp-" + e);
  r.isSavingsTransfer = true;
  TxDetailPanel* panel = open(r);
  EXPECT_EQ(panel->linkTexts(), QStringList({"General savings -- no goal assigned"}));
  click(panel->findChild<QPushButton*>("assignGoal"));
  flush();
  ModalOverlay* form = topOverlay(window.get());
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->findChild<AddEditExpenseScreen*>());
  // Closes the form without saving, so the expense still has no goal when the panel is opened
  // again below.
  form->finish();
  flush();
  // Not for an internal transfer, nor before the expense was read.
  r.isInternalTransfer = true;
  delete panel;
  EXPECT_EQ(open(r)->linkTexts().contains("General savings -- no goal assigned"), false);
}

// A record of its own is archived alone; a side of a transfer offers the
// transfer's edit and delete, which removes both its sides.
TEST_F(TxDetailPanelTest, ArchiveHidesTheRecordAndATransferSideDeletesTheTransfer) {
  // Logging a transfer writes three linked records: the transfer, an expense and a money received
  // entry. The transfer read back supplies the ids of the other two.
  const QString transfer = transfersDao(db()).logTransfer(50, checking, savings, localMs(2024, 6, 3, 9));
  const auto bt = *transfersDao(db()).getTransferById(transfer);
  const QString r = addReceived("Grandma", 50, localMs(2024, 6, 5, 9), "person", checking);
  TxDetailPanel* own = open(row("received-" + r));
  click(own->actionButton("Archive"));
  flush();
  EXPECT_TRUE(overlayTexts().contains("Archive?"));
  // The action button only opens the confirmation; the record is hidden once that is accepted. The
  // row stays in its table with is_hidden set to 1.
  pressInTop("confirmAccept");
  EXPECT_EQ(real("SELECT is_hidden FROM money_received WHERE id = ?", {r}), 1);
  delete own;

  // The row carries no transfer flag, so the panel has to recognise the transfer from the expense
  // it reads.
  TxDetailPanel* side = open(row("exp-" + bt.expenseId));
  // open() merely records a failure if loading stalls; this assertion ends the test instead.
  ASSERT_TRUE(waitFor([&] { return side->loaded(); }));
  flush();
  EXPECT_EQ(side->actionTexts(), QStringList({"Edit Transfer", "Delete Transfer"}));
  click(side->actionButton("Delete Transfer"));
  flush();
  EXPECT_TRUE(overlayTexts().contains("Delete Transfer?"));
  pressInTop("confirmAccept");
  // Deleting from the expense side must hide the transfer and both its sides. The table name is
  // inserted into the text because SQL parameters can bind values but not table names; the id is
  // bound.
  for (const auto& [table, id] : {std::pair{"expenses", bt.expenseId}, std::pair{"money_received", bt.moneyReceivedId},
                                  std::pair{"bank_transfers", transfer}})
    EXPECT_EQ(real(QString("SELECT is_hidden FROM %1 WHERE id = ?").arg(table), {id}), 1) << table;
  delete side;
  EXPECT_EQ(closed, 2);
}

}  // namespace
