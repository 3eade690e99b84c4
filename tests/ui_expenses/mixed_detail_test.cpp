// The mixed transaction detail: amount line, links and actions by kind,
// posting (amount threshold, transfers), confirming card payments,
// archive and delete flows and what a failing write leaves.
#include "shared/widgets/linked_item_row.h"
#include "mixed_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Opens details over stored rows or over made-up transactions and counts in closed how often a
// detail asks to be closed. The card is added for every test because the payment and charge
// helpers depend on it.
class MixedDetailTest : public MixedTest {
 protected:
  int closed = 0;
  QString cardId;
  void SetUp() override {
    // The base set-up has to run first, since db() is used right after it.
    MixedTest::SetUp();
    NewCreditCard card;
    card.name = QStringLiteral("Travel Card");
    cardId = creditCardsDao(db()).insertCard(card);
  }
  // Reuses the window if there is one, so several details can be open side by side. With load set
  // to false it returns before the detail's read is done, which lets a test look at the state in
  // between.
  MixedTxDetail* open(const AccountTransaction& tx, bool load = true, bool inPanel = true) {
    QWidget* w = window ? window.get() : makeShownWindow(1000, 800);
    auto* d = new MixedTxDetail(tx, [this] { ++closed; }, {}, inPanel, w);
    d->resize(360, 800);
    d->show();
    if (load) {
      EXPECT_TRUE(waitFor([&] { return d->loaded(); }));
      flush();
    }
    return d;
  }
  AccountTransaction synthetic(AccountTxType type, double amount = -10) {
    AccountTransaction t;
    t.txType = type;
    // No stored row has this id, so the detail finds nothing to read. Link and button texts then
    // depend on the transaction's fields alone.
    t.id = QStringLiteral("missing");
    t.label = QStringLiteral("Row");
    t.amount = amount;
    t.dateMs = localMs(2024, 6, 3, 9);
    return t;
  }
  // Callers pass either a payment id or a batch id, which lead to different links and writes. When
  // pending is false the bank status is left unset, the same state a row has after posting.
  QString addBankExpense(double amount, const std::optional<QString>& paymentId,
                         const std::optional<QString>& batchId, bool pending) {
    NewExpenseOptions o;
    o.ccPaymentId = paymentId;
    o.ccPaymentBatchId = batchId;
    if (pending) o.bankStatus = QStringLiteral("pending");
    return addExpenseRow("CC Payment - Travel Card", amount, localMs(2024, 6, 10, 9), checking, std::nullopt, o);
  }
  QString addCharge(double amount) {
    NewCcCharge c;
    c.cardId = cardId;
    c.merchant = QStringLiteral("Airline");
    c.amount = amount;
    c.chargeDate = localMs(2024, 5, 2, 8);
    return creditCardsDao(db()).insertCharge(c);
  }
  // The goal sits on the savings account, and a goal link is found through the account a transfer
  // goes to.
  void addGoal(const QString& name) {
    GoalInput g;
    g.goalAccountId = savings;
    g.name = name;
    g.targetAmount = 1000;
    savingsDao(db()).insertGoal(g);
  }
  // Returns the first column of the first row, so the query must yield at least one row; a
  // COUNT(*) always does.
  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
};

TEST_F(MixedDetailTest, AmountLineSignAndColour) {
  struct Case {
    double amount;
    const char* text;
    QColor ink;
  };
  // Zero counts as money in, with a plus sign and the green ink. The sign goes before the dollar
  // sign, as in -$12.50.
  const Case cases[] = {{0, "+$0.00", QColor::fromRgba(0xFF4CAF50)},
                        {-12.5, "-$12.50", appColors().error},
                        {1500, "+$1,500.00", QColor::fromRgba(0xFF4CAF50)}};
  for (const Case& c : cases) {
    QLabel* line = makeTxAmountLine(c.amount);
    EXPECT_EQ(line->text(), c.text);
    // The colour is read from a property, so the check does not depend on how the label is
    // painted.
    EXPECT_EQ(line->property("inkColor").value<QColor>(), c.ink) << c.text;
    delete line;
  }
}

TEST_F(MixedDetailTest, LinksAndActionsByKind) {
  struct Case {
    const char* name;
    AccountTransaction tx;
    QStringList links;
    QStringList actions;
  };
  // Starts from a synthetic transaction and applies one change, so each case shows only the fields
  // that matter to it.
  const auto make = [this](AccountTxType type, auto change) {
    AccountTransaction t = synthetic(type);
    change(t);
    return t;
  };
  const Case cases[] = {
      {"plain expense", synthetic(AccountTxType::expense), {}, {"Edit Expense", "Archive"}},
      {"pending expense", make(AccountTxType::expense, [](auto& t) { t.isPending = true; }), {}, {"Post Amount", "Edit"}},
      {"pending card payment with batch",
       make(AccountTxType::expense,
            [](auto& t) {
              // A pending card payment offers confirming or deleting the batch and no editing. The
              // batch id matches nothing, and the link still appears with its general text.
              t.isCcPayment = t.isPending = true;
              t.ccPaymentBatchId = "nope";
            }),
       {"View payment batch"},
       {"Confirm Payment Posted", "Delete Payment Batch"}},
      {"posted card payment", make(AccountTxType::expense, [](auto& t) {
         // A posted payment known only by its payment id leaves nothing to do here, so it has a
         // link and no actions.
         t.isCcPayment = true;
         t.ccPaymentId = "gone";
       }),
       {"View CC payment batch"},
       {}},
      {"income", synthetic(AccountTxType::income, 100), {}, {"Edit Income", "Archive"}},
      {"pending money received", make(AccountTxType::moneyReceived, [](auto& t) { t.isPending = true; }),
       {},
       {"Post", "Edit", "Archive"}},
      {"loan and investment", make(AccountTxType::expense, [](auto& t) {
         // The two links are independent and can appear together. The loan link carries the row's
         // label, "Row".
         t.loanId = "loan";
         t.investmentAccountId = "inv";
       }),
       {"View loan: Row", "View investment account"},
       {"Edit Expense", "Archive"}},
      {"transfer without a name", make(AccountTxType::expense, [](auto& t) {
         // With an account id but no account name, the link falls back to a general text.
         t.isInternalTransfer = true;
         t.transferToAccountId = "acct";
       }),
       {"View transfer account"},
       {"Edit Transfer", "Delete Transfer"}},
      // No other account: no goal can be looked up, so no goal link.
      {"savings transfer without its account", make(AccountTxType::expense, [](auto& t) { t.isSavingsTransfer = true; }),
       {},
       {"Edit Expense", "Archive"}},
  };
  for (const Case& c : cases) {
    MixedTxDetail* d = open(c.tx);
    EXPECT_EQ(d->linkTexts(), c.links) << c.name;
    EXPECT_EQ(d->actionTexts(), c.actions) << c.name;
    // A row that cannot be read keeps its edit button disabled.
    for (const char* edit : {"Edit", "Edit Expense", "Edit Income", "Edit Transfer", "Delete Transfer"}) {
      // actionButton gives null for a text the detail does not show, so every name can be tried on
      // every case.
      if (QPushButton* b = d->actionButton(edit)) {
        EXPECT_FALSE(b->isEnabled()) << c.name;
      }
    }
    delete d;
  }
}

TEST_F(MixedDetailTest, CardPaymentAndGoalLinksFillInOnceRead) {
  NewCcPayment p;
  p.cardId = cardId;
  p.amount = 100;
  p.paymentDate = localMs(2024, 6, 10, 9);
  // Confirmed at the bank, and the expense below is not pending, so no action is expected once the
  // payment has been read.
  p.bankPaymentStatus = "confirmed";
  const QString paymentId = creditCardsDao(db()).insertPayment(p);
  const QString id = addBankExpense(100, paymentId, std::nullopt, false);
  // Opened without waiting: until the payment is read the card's name is unknown and the link has
  // its general text. After loading it reads "View Travel Card payment".
  MixedTxDetail* d = open(accountTx(checking, id), false);
  EXPECT_EQ(d->linkTexts(), QStringList({"View CC payment batch"}));
  ASSERT_TRUE(waitFor([&] { return d->loaded(); }));
  flush();
  EXPECT_EQ(d->linkTexts(), QStringList({"View Travel Card payment"}));
  EXPECT_EQ(d->actionTexts(), QStringList());
  EXPECT_EQ(d->findChild<QWidget*>("txInfoBox")->property("infoText").toString(), "Managed by CC payment batch");

  addGoal("Trip");
  AccountTransaction t = synthetic(AccountTxType::expense);
  t.isSavingsTransfer = true;
  t.transferToAccountId = savings;
  EXPECT_EQ(open(t)->linkTexts(), QStringList({"View goal: Trip"}));
  // Checking has no goal, so the link disappears although the row is still marked as a savings
  // transfer.
  t.transferToAccountId = checking;
  EXPECT_EQ(open(t)->linkTexts(), QStringList());
}

TEST_F(MixedDetailTest, PostPassesANewAmountOnlyBeyondATenthOfACent) {
  struct Case {
    double stored;
    double after;
  };
  // The prompt shows two decimals; its value is what comes back untouched.
  const Case cases[] = {{10.0009, 10.0009}, {10.0011, 10.00}};
  // The prompt starts at 10.00 in both cases. 10.0009 differs by 0.0009, less than 0.001, and is
  // kept; 10.0011 differs by 0.0011 and is replaced by 10.00. Without the threshold, posting
  // untouched would round stored amounts.
  for (const Case& c : cases) {
    const QString id = addPending("Fuel", c.stored, localMs(2024, 6, 3, 9), checking);
    MixedTxDetail* d = open(accountTx(checking, id));
    click(d->actionButton("Post Amount"));
    flush();
    pressInTop("postSubmit");
    EXPECT_DOUBLE_EQ(real("SELECT amount FROM expenses WHERE id = ?", {id}), c.after) << c.stored;
    // Posting clears the bank status to null; it does not write another word.
    EXPECT_FALSE(text("SELECT bank_status FROM expenses WHERE id = ?", {id}));
    // Today keeps the current time of day.
    EXPECT_EQ(scalar("SELECT date FROM expenses WHERE id = ?", {id}), localMs(2024, 6, 15, 12));
    delete d;
  }
  // One close for each posted row.
  EXPECT_EQ(closed, 2);
}

TEST_F(MixedDetailTest, PostingEitherSideOfATransferPostsAllThreeRows) {
  for (bool fromReceived : {false, true}) {
    // Logs one transfer as three rows: the transfer itself, an expense in checking and money
    // received in savings. The later checks read all three.
    const QString transfer = transfersDao(db()).logTransfer(250, checking, savings, localMs(2024, 6, 3, 9));
    const auto bt = *transfersDao(db()).getTransferById(transfer);
    const AccountTransaction tx = fromReceived ? accountTx(savings, bt.moneyReceivedId)
                                               : accountTx(checking, bt.expenseId);
    ASSERT_TRUE(tx.isInternalTransfer && tx.isPending);
    MixedTxDetail* d = open(tx);
    click(d->actionButton("Post Transfer"));
    flush();
    ModalOverlay* prompt = topOverlay(window.get());
    auto* amount = prompt->findChild<QLineEdit*>("postAmount");
    // Selecting first makes the typed 245 replace the prefilled amount; otherwise the digits would
    // be added to it.
    amount->selectAll();
    QTest::keyClicks(amount, "245");
    pressInTop("postSubmit");
    // Whichever side was opened, all three rows must end up posted with 245 in place of 250. A row
    // left out would put the two accounts at odds.
    EXPECT_EQ(scalar("SELECT is_pending FROM bank_transfers WHERE id = ?", {transfer}), 0) << fromReceived;
    EXPECT_DOUBLE_EQ(real("SELECT amount FROM bank_transfers WHERE id = ?", {transfer}), 245);
    EXPECT_DOUBLE_EQ(real("SELECT amount FROM expenses WHERE id = ?", {bt.expenseId}), 245);
    EXPECT_DOUBLE_EQ(real("SELECT amount FROM money_received WHERE id = ?", {bt.moneyReceivedId}), 245);
    EXPECT_EQ(text("SELECT status FROM money_received WHERE id = ?", {bt.moneyReceivedId}), "posted");
    delete d;
  }
}

TEST_F(MixedDetailTest, ConfirmWritesTheBatchOrThePayment) {
  NewCcPayment p;
  p.cardId = cardId;
  p.amount = 100;
  p.paymentDate = localMs(2024, 6, 10, 9);
  const QString paymentId = creditCardsDao(db()).insertPayment(p);
  const QString paymentExpense = addBankExpense(100, paymentId, std::nullopt, true);
  addCharge(80);
  // With true as its second argument the batch starts out pending, which the check after the first
  // confirmation relies on.
  const QString batchId = creditCardsDao(db()).confirmPayment(cardId, true, localMs(2024, 6, 11, 9), 80);
  const QString batchExpense = addBankExpense(80, std::nullopt, batchId, true);

  MixedTxDetail* d = open(accountTx(checking, paymentExpense));
  click(d->actionButton("Confirm Payment Posted"));
  flush();
  EXPECT_TRUE(overlayTexts().contains("Confirm Card Payment"));
  // Confirming a card payment asks for no amount, unlike posting an expense or a transfer.
  EXPECT_FALSE(topOverlay(window.get())->findChild<QLineEdit*>("postAmount"));
  pressInTop("postSubmit");
  EXPECT_EQ(text("SELECT bank_payment_status FROM cc_payments WHERE id = ?", {paymentId}), "confirmed");
  // Confirming the single payment must not touch the batch, although both belong to the same card.
  EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches WHERE id = ?", {batchId}), 1);

  d = open(accountTx(checking, batchExpense));
  click(d->actionButton("Confirm Payment Posted"));
  flush();
  pressInTop("postSubmit");
  EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches WHERE id = ?", {batchId}), 0);
  // On the batch path the bank expense is posted along with the batch.
  EXPECT_FALSE(text("SELECT bank_status FROM expenses WHERE id = ?", {batchExpense}));
  EXPECT_EQ(closed, 2);
}

// Either side deletes the one transfer, once it is read, after a question
// that names both accounts.
TEST_F(MixedDetailTest, EitherSideDeletesTheWholeTransfer) {
  // Deleting hides a row and keeps it in its table, so visible rows are counted. The table name is
  // put into the text because SQL parameters can stand for values only, not for names.
  const auto visible = [this](const char* table, const QString& id) {
    return scalar(QString("SELECT COUNT(*) FROM %1 WHERE id = ? AND is_hidden = 0").arg(table), {id});
  };
  for (bool fromReceived : {false, true}) {
    const QString transfer = transfersDao(db()).logTransfer(50, checking, savings, localMs(2024, 6, 3, 9));
    const auto bt = *transfersDao(db()).getTransferById(transfer);
    const AccountTransaction tx =
        fromReceived ? accountTx(savings, bt.moneyReceivedId) : accountTx(checking, bt.expenseId);
    // Opened without waiting for the read: the delete button exists but stays disabled until the
    // transfer's own rows are known.
    MixedTxDetail* unread = open(tx, false);
    EXPECT_FALSE(unread->actionButton("Delete Transfer")->isEnabled()) << "nothing to delete before it is read";
    delete unread;
    MixedTxDetail* d = open(tx);
    click(d->actionButton("Delete Transfer"));
    flush();
    const QStringList asked = overlayTexts();
    EXPECT_TRUE(asked.contains("Delete Transfer?"));
    // The question names both accounts in the same order from either side: the sending one first,
    // then the receiving one.
    EXPECT_TRUE(asked.contains("This will remove the transfer from both \"Everyday Checking\" and \"Savings\". "
                               "Both account balances will be affected."))
        << asked.join(u'|').toStdString();
    pressInTop("confirmAccept");
    // Counts cannot be negative, so a sum of 0 means that each of the three rows is hidden.
    EXPECT_EQ(visible("bank_transfers", transfer) + visible("money_received", bt.moneyReceivedId) +
                  visible("expenses", bt.expenseId),
              0)
        << fromReceived;
    delete d;
  }
  EXPECT_EQ(closed, 2);
}

TEST_F(MixedDetailTest, DeletingABatchRestoresItsChargesToBilled) {
  const QString charge = addCharge(120);
  // With false the batch is not pending, and the charge counts as paid straight away, as the check
  // on its status shows.
  const QString batchId = creditCardsDao(db()).confirmPayment(cardId, false, localMs(2024, 6, 11, 9), 120);
  const QString expense = addBankExpense(120, std::nullopt, batchId, false);
  ASSERT_EQ(text("SELECT status FROM cc_charges WHERE id = ?", {charge}), "paid");
  MixedTxDetail* d = open(accountTx(checking, expense));
  // The bank expense is already posted, so there is nothing to confirm and deleting the batch is
  // the only action left.
  EXPECT_EQ(d->actionTexts(), QStringList({"Delete Payment Batch"}));
  click(d->actionButton("Delete Payment Batch"));
  flush();
  EXPECT_TRUE(overlayTexts().contains("Delete payment?"));
  pressInTop("confirmAccept");
  // The charge goes back to billed and loses its batch id, while the batch and the bank expense
  // are hidden. All of this has to happen together, or a charge would still point to a hidden
  // batch.
  EXPECT_EQ(text("SELECT status FROM cc_charges WHERE id = ?", {charge}), "billed");
  EXPECT_FALSE(text("SELECT payment_batch_id FROM cc_charges WHERE id = ?", {charge}));
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_payment_batches WHERE id = ?", {batchId}), 1);
  EXPECT_EQ(scalar("SELECT is_hidden FROM expenses WHERE id = ?", {expense}), 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(MixedDetailTest, AFailingWriteIsSaidAndKeepsTheDetailOpen) {
  const QString archived = addExpenseRow("Shop", 5, localMs(2024, 6, 3, 9), checking);
  const QString pending = addPending("Fuel", 30, localMs(2024, 6, 4, 9), checking);
  // Both details are loaded before writes start to fail, so only the archive and the posting run
  // into the error.
  MixedTxDetail* a = open(accountTx(checking, archived));
  MixedTxDetail* p = open(accountTx(checking, pending));
  failWritesTo("expenses");
  click(a->actionButton("Archive"));
  flush();
  pressInTop("confirmAccept");
  EXPECT_TRUE(snackText(window.get()).startsWith("Error archiving expense: "));
  click(p->actionButton("Post Amount"));
  flush();
  pressInTop("postSubmit");
  EXPECT_TRUE(snackText(window.get()).startsWith("Error posting transaction: "));
  // The posting state must be reset after a failure; otherwise the button would stay disabled and
  // the user could not try again.
  EXPECT_FALSE(p->isPosting());
  EXPECT_TRUE(p->actionButton("Post Amount")->isEnabled());
  // A detail asks to be closed only after a successful write, so neither failure may count here.
  EXPECT_EQ(closed, 0);
  allowWritesTo("expenses");
  EXPECT_EQ(expenseCount(), 2);
}

TEST_F(MixedDetailTest, SheetLinksCloseTheSheetButTheGoalLinkKeepsIt) {
  addGoal("Trip");
  AccountTransaction t = synthetic(AccountTxType::expense);
  // Both flags are set so that one row offers the account link and the goal link side by side.
  t.isInternalTransfer = t.isSavingsTransfer = true;
  t.transferToAccountId = savings;
  t.transferToAccountName = "Savings";
  for (bool inPanel : {true, false}) {
    for (const char* link : {"View Savings", "View goal: Trip"}) {
      // Counts afresh for each of the four combinations of place and link.
      closed = 0;
      MixedTxDetail* d = open(t, true, inPanel);
      bool found = false;
      // Rows are found by their link text property and clicked as plain widgets.
      for (LinkedItemRow* r : d->findChildren<LinkedItemRow*>())
        if (r->property("linkText").toString() == link) {
          found = true;
          QTest::mouseClick(r, Qt::LeftButton);
        }
      ASSERT_TRUE(found) << link;
      flush();
      // Only one of the four combinations closes the detail: the account link in a sheet. In a
      // panel there is no sheet to close, and the goal link leaves the sheet open.
      const bool closesSheet = !inPanel && QString(link) == "View Savings";
      EXPECT_EQ(closed, closesSheet ? 1 : 0) << link << " in panel " << inPanel;
      // The page opened over the window (no navigator in this test).
      EXPECT_TRUE(topOverlay(window.get())) << link;
      // Closes the opened page, so the overlay check of the next round cannot be met by this one.
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
      flush();
      delete d;
    }
  }
}

}  // namespace
