// Reconcile-and-pay: what it loads, the gates on "Confirm Payment", the
// difference card, the preview, the payment date and what confirming writes.
#include "shared/widgets/bill_form_parts.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "shared/widgets/form_dialog_helper.h"
#include "features/credit_cards/reconcile_logic.h"
#include "reconcile_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// The sum covers the two billed charges, 1000.00 + 234.56, and the field shows it with a thousands
// separator. The gate must read that same text back as 1234.56, so parsing has to accept the
// separator that formatting wrote.
TEST_F(ReconcileTest, LoadFormatsTheBilledSumAndLeavesOutPendingCharges) {
  addCharge(QStringLiteral("Hardware"), 1000.0, localMs(2024, 5, 2, 9));
  addCharge(QStringLiteral("Books"), 234.56, localMs(2024, 5, 3, 9));
  addCharge(QStringLiteral("Not yet billed"), 99.0, localMs(2024, 6, 14, 9), std::nullopt, "pending");
  auto* s = open();
  EXPECT_EQ(s->statementField()->text(), "1,234.56");
  EXPECT_DOUBLE_EQ(*s->gate().statementAmount(), 1234.56);
  EXPECT_TRUE(banner(s));
  EXPECT_EQ(s->chargesPanel()->countText(), "2");
  EXPECT_EQ(s->title(), "Reconcile Travel Card");
  // With the statement equal to the billed sum, the preview pays both charges in full. The pending
  // charge of 99 has no entry in it.
  ASSERT_EQ(s->preview().size(), 2u);
  EXPECT_TRUE(s->preview()[0].fullyPaid && s->preview()[1].fullyPaid);
  click(s->formPanel()->scanButton());
  EXPECT_EQ(snackText(window.get()), "AI statement scanning coming in Phase 6. Enter amount manually for now.");
}

TEST_F(ReconcileTest, AccountChoiceAtLoad) {
  struct Case {
    const char* name;
    int extraAccounts;            // listed besides the fixture's (index 0)
    std::optional<int> lastUsed;  // the account an earlier payment came from
    std::vector<int> outOfTab;    // accounts left out of the available balance
    std::optional<int> expected;
  };
  // A single listed account is chosen without asking. With several, the one used by the last
  // payment is chosen, provided it is listed. In the last case three accounts exist and the second
  // was used last but is left out of the tab, so two remain and neither is picked.
  const std::vector<Case> cases = {
      {"only one account", 0, std::nullopt, {}, 0},
      {"two, none used before", 1, std::nullopt, {}, std::nullopt},
      {"two, the second used last", 1, 1, {}, 1},
      {"one left after the tab filter", 1, std::nullopt, {0}, 1},
      {"the last used one is not listed", 2, 1, {1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own database, because accounts and payments from the case before would
    // change which account is chosen.
    restart();
    addBilled500();
    std::vector<QString> ids{accountId};
    for (int i = 0; i < c.extraAccounts; ++i) ids.push_back(addAccount(QStringLiteral("Account %1").arg(i + 2)));
    if (c.lastUsed) {
      // An earlier payment takes two rows: a batch for the card, and an expense that links that
      // batch to the bank account. The expense is what tells which account the money came from.
      const QString batch = cards().confirmPayment(cardId, false, localMs(2024, 4, 1, 9), 0.0);
      auto e = ExpensesCompanion::insert(QStringLiteral("old-payment"), QStringLiteral("CC Payment - Travel Card"), 10.0,
                                         localMs(2024, 4, 1, 9), nowMs());
      e.ccPaymentBatchId = std::optional<QString>(batch);
      e.bankAccountId = std::optional<QString>(ids[size_t(*c.lastUsed)]);
      db().insert(e);
    }
    for (int i : c.outOfTab)
      db().customStatement("UPDATE bank_accounts SET include_in_tab = 0 WHERE id = ?", {ids[size_t(i)]},
                           {"bank_accounts"});
    auto* s = open();
    // Accounts outside the tab are missing from the list itself, not just passed over when one is
    // chosen.
    EXPECT_EQ(s->gate().accounts.size(), ids.size() - c.outOfTab.size());
    if (c.expected) {
      ASSERT_TRUE(s->gate().selectedAccountId);
      EXPECT_EQ(*s->gate().selectedAccountId, ids[size_t(*c.expected)]);
    } else {
      EXPECT_FALSE(s->gate().selectedAccountId);
    }
  }
}

TEST_F(ReconcileTest, GatesOnConfirmAndTheirHints) {
  const QString kSelect = QStringLiteral("Select a bank account to record the payment outflow.");
  const QString kRecord = QStringLiteral("Record a balance for the selected account before confirming.");
  const QString kAck = QStringLiteral("Acknowledge the overdraft warning above to confirm.");
  struct Case {
    const char* name;
    // The functions run after restart(), and read accountId at that moment, so they work on the
    // account of the fresh database.
    std::function<void()> setUp;
    QString statement;  // typed when not empty
    bool enabled;
    QStringList hints;
  };
  // The payment is 500 in these cases unless a statement is typed. A balance of 900 covers it,
  // while 120 would end at -380 and needs the acknowledgement. Having no account listed blocks
  // nothing, as there is none to choose, but two listed accounts with none chosen do block.
  const std::vector<Case> cases = {
      {"balance covers the payment", [this] { recordBalance(accountId, 900); }, {}, true, {}},
      {"no account listed",
       [this] { db().customStatement("UPDATE bank_accounts SET include_in_tab = 0", {}, {"bank_accounts"}); },
       {}, true, {}},
      {"statement 0 still enables", [this] { recordBalance(accountId, 900); }, "0", true, {}},
      {"two accounts, none chosen",
       [this] {
         recordBalance(accountId, 900);
         addAccount(QStringLiteral("Savings"));
       },
       {}, false, {kSelect}},
      {"chosen account has no balance", [] {}, {}, false, {kRecord}},
      {"payment overdraws the account", [this] { recordBalance(accountId, 120); }, {}, false, {kAck}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    addBilled500();
    c.setUp();
    auto* s = open();
    if (!c.statement.isEmpty()) typeInto(s->statementField(), c.statement);
    EXPECT_EQ(confirmButton(s)->isEnabled(), c.enabled);
    // The whole list is compared, so a blocked form has to show exactly the one hint for its gate,
    // and an enabled form none at all.
    EXPECT_EQ(s->formPanel()->shownHints(), c.hints);
  }
}

TEST_F(ReconcileTest, NoSnapshotShowsTheWarningAndAnUnbalancedLabel) {
  addBilled500();
  // With a second account nothing is chosen at load, so the test also covers choosing an account
  // that has no balance by hand.
  addAccount(QStringLiteral("Savings"));
  auto* s = open();
  s->selectAccount(accountId);
  pumpEvents();
  EXPECT_TRUE(s->gate().noSnapshot());
  auto* warning = visibleChild<ReconcileNoSnapshotWarning>(s, "ReconcileNoSnapshotWarning");
  ASSERT_TRUE(warning);
  EXPECT_FALSE(s->findChild<ReconcileOverdraftWarning*>());
  EXPECT_EQ(s->formPanel()->accountBox()->currentText(), "Everyday Checking");

  // Recording a balance through the warning's form reloads the screen.
  warning->recordBalance();
  // The form opens as an overlay, so the event loop has to run before it can be looked up.
  pumpEvents();
  ModalOverlay* o = topOverlay(window.get());
  ASSERT_TRUE(o);
  ASSERT_TRUE(o->findChild<QWidget*>("AddBankSnapshotScreen"));
  // The balance is written straight to the database instead of being typed into the form. Closing
  // the form is then what must make the screen read the accounts again.
  recordBalance(accountId, 2500);
  FormRoute::of(o->findChild<QWidget*>("AddBankSnapshotScreen"))->close();
  pumpEvents();
  // Widgets released with deleteLater are destroyed when their DeferredDelete event is delivered.
  // Sending those events here keeps findChild below from finding a warning that has already been
  // replaced.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(s->gate().noSnapshot());
  EXPECT_FALSE(s->findChild<ReconcileNoSnapshotWarning*>());
  // The account stays selected across the reload, and its label now carries the balance. With
  // 2,500 against 500 there is no overdraft either, so the button opens.
  EXPECT_EQ(s->formPanel()->accountBox()->currentText(), "Everyday Checking - $2,500.00");
  EXPECT_TRUE(confirmButton(s)->isEnabled());
}

TEST_F(ReconcileTest, OverdraftAcknowledgementIsClearedByAnotherAccount) {
  addBilled500();
  recordBalance(accountId, 120);
  const QString savings = addAccount(QStringLiteral("Savings"));
  // The second account overdraws as well, with 50 - 500 = -450. That matters: if it could cover
  // the payment, the button would be enabled whatever happened to the acknowledgement.
  recordBalance(savings, 50);
  auto* s = open();
  s->selectAccount(accountId);
  pumpEvents();
  auto* warning = s->findChild<ReconcileOverdraftWarning*>();
  ASSERT_TRUE(warning);
  // The projected balance is the recorded balance less the payment: 120 - 500 = -380.
  EXPECT_DOUBLE_EQ(warning->projectedBalance(), -380.0);
  EXPECT_FALSE(confirmButton(s)->isEnabled());
  click(warning->acknowledgeButton());
  pumpEvents();
  EXPECT_TRUE(s->gate().overdraftAcknowledged);
  EXPECT_TRUE(confirmButton(s)->isEnabled());
  // An acknowledgement belongs to the account it was given for. Choosing another one drops it, and
  // the hint asks for it anew.
  s->selectAccount(savings);
  pumpEvents();
  EXPECT_FALSE(s->gate().overdraftAcknowledged);
  EXPECT_FALSE(confirmButton(s)->isEnabled());
  EXPECT_EQ(s->formPanel()->shownHints(), QStringList{"Acknowledge the overdraft warning above to confirm."});
}

TEST_F(ReconcileTest, DifferenceCardOrMatchBanner) {
  struct Case {
    double charges;
    const char* statement;
    bool matches;
    QString difference;  // the bold row, when the card shows
    bool offersAdjustment;
  };
  // The difference is the statement less the charges. For 99.996 it is 0.004, under half a cent,
  // which counts as a match, while 0.01 already shows the card. An adjustment is offered when the
  // statement is higher. At 100.00 against 112.50 the difference is -12.50 and the card can only
  // be ignored or explained.
  const std::vector<Case> cases = {
      {99.996, "100.00", true, {}, false},
      {99.99, "100.00", false, "+$0.01", true},
      {80.00, "100.00", false, "+$20.00", true},
      {112.50, "100.00", false, "-$12.50", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charges);
    restart();
    recordBalance(accountId, 5000);
    addCharge(QStringLiteral("Store"), c.charges, localMs(2024, 5, 2, 9));
    auto* s = open();
    typeInto(s->statementField(), QString::fromLatin1(c.statement));
    EXPECT_EQ(banner(s) != nullptr, c.matches);
    ReconcileDiffSection* card = diffCard(s);
    // One of the two parts must show, the banner on a match and the card otherwise. The matching
    // case has nothing more to check and leaves the loop body here.
    ASSERT_EQ(card != nullptr, !c.matches);
    if (!card) continue;
    EXPECT_EQ(card->findChild<ReconcileDiffRow*>("differenceRow")->amountText(), c.difference);
    EXPECT_EQ(card->addButton() != nullptr, c.offersAdjustment);
    EXPECT_TRUE(card->ignoreButton());
    EXPECT_EQ(card->findChild<QLabel*>("diffExplanation")->text(),
              c.offersAdjustment ? "This could be charges you didn't log, or a prior balance carried forward."
                                 : "This pays less than your logged charges: they are paid oldest first as the "
                                   "preview shows, and the card still owes the rest.");
  }
}

TEST_F(ReconcileTest, AdjustmentIsAddedIgnoredAndClearedByTyping) {
  addBilled500();
  recordBalance(accountId, 5000);
  auto* s = open();
  // 520 against 500 of charges leaves 20, and the card's button takes that amount as the
  // adjustment. The banner then replaces the card, since 500 + 20 equals the statement.
  typeInto(s->statementField(), "520");
  click(diffCard(s)->addButton());
  pumpEvents();
  EXPECT_EQ(s->gate().adjustment, 20.0);
  EXPECT_TRUE(banner(s));
  // The adjustment is not a charge yet, so the count stays at 2. It appears as its own row above
  // the total, and the total includes it: 520.
  EXPECT_EQ(s->chargesPanel()->countText(), "2");
  auto* adjustment = s->chargesPanel()->findChild<QWidget*>("adjustmentRow");
  auto* total = s->chargesPanel()->findChild<QWidget*>("totalRow");
  ASSERT_TRUE(adjustment && total);
  EXPECT_EQ(adjustment->findChild<QLabel*>("summaryAmount")->text(), "$20.00");
  EXPECT_EQ(total->findChild<QLabel*>("summaryAmount")->text(), "$520.00");
  EXPECT_LT(adjustment->y(), total->y());

  // One key press turns 520 into 52. Any adjustment was worked out for the old statement, so
  // typing has to discard it.
  QTest::keyClick(s->statementField(), Qt::Key_Backspace);
  pumpEvents();
  EXPECT_FALSE(s->gate().adjustment);
  EXPECT_FALSE(s->chargesPanel()->findChild<QWidget*>("adjustmentRow"));

  typeInto(s->statementField(), "530");
  click(diffCard(s)->addButton());
  pumpEvents();
  EXPECT_EQ(s->gate().adjustment, 30.0);
  // Ignoring removes an adjustment that was already added, without a change to the statement
  // field.
  s->ignoreDifference();
  pumpEvents();
  EXPECT_FALSE(s->gate().adjustment);
}

TEST_F(ReconcileTest, ReloadKeepsTheAdjustmentAndShowsTheNegativeDifference) {
  addBilled500();
  recordBalance(accountId, 5000);
  auto* s = open();
  typeInto(s->statementField(), "520");
  click(diffCard(s)->addButton());
  s->setInterestAnswer(true);
  typeInto(s->interestField(), "5");
  s->notesField()->setText(QStringLiteral("March statement"));
  s->setPaymentDay(QDateTime(QDate(2024, 6, 13), QTime(0, 0)));
  // The id is copied before the reload, because loading fills the list of charges again. The
  // selection is later compared by this id.
  const QString grocer = s->gate().charges.front().id;
  s->tapCharge(s->gate().charges.front());

  // The charges now sum to 300 + 210 = 510, and the reload puts that into the statement field in
  // place of the typed 520.
  db().customStatement("UPDATE cc_charges SET amount = 210 WHERE merchant = 'Fuel Stop'", {}, {"cc_charges"});
  s->loadCharges();
  pumpEvents();
  EXPECT_EQ(s->statementField()->text(), "510.00");
  EXPECT_EQ(s->gate().adjustment, 20.0);
  // The adjustment of 20 survives the reload and counts with the charges: 510 - (510 + 20) = -20.
  // The difference is negative, so the card shows without its add button.
  EXPECT_DOUBLE_EQ(*s->gate().difference(), -20.0);
  ASSERT_TRUE(diffCard(s));
  EXPECT_FALSE(diffCard(s)->addButton());
  EXPECT_EQ(diffCard(s)->findChild<QLabel*>("diffExplanation")->text(),
            "This pays less than your logged charges: they are paid oldest first as the preview shows, and the card "
            "still owes the rest.");
  // Reloading replaces the charges and the statement but not what the user entered elsewhere: the
  // interest answer and amount, the notes, the payment day and the selected charge.
  EXPECT_TRUE(s->interestYes());
  EXPECT_EQ(s->interestField()->text(), "5");
  EXPECT_EQ(s->notesField()->text(), "March statement");
  EXPECT_EQ(s->paymentDate().date(), QDate(2024, 6, 13));
  ASSERT_TRUE(s->selectedCharge());
  EXPECT_EQ(s->selectedCharge()->id, grocer);

  // Dropping the adjustment leaves 510 against 510, so the match banner returns.
  click(diffCard(s)->ignoreButton());
  pumpEvents();
  EXPECT_FALSE(s->gate().adjustment);
  EXPECT_TRUE(banner(s));
}

TEST_F(ReconcileTest, ChargeSelectionTogglesTheDetailCard) {
  addBilled500();
  // The reward label depends on a percent being present, so one of the two rows is given one and
  // the other must stay without.
  db().customStatement("UPDATE cc_charges SET manual_reward_percent = 2 WHERE merchant = 'Grocer'", {}, {"cc_charges"});
  auto* s = open();
  std::vector<ReconcileChargeRow*> rows = s->chargesPanel()->rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0]->findChild<QWidget*>("chargeReward"));
  EXPECT_FALSE(rows[1]->findChild<QWidget*>("chargeReward"));
  click(rows[1]);
  pumpEvents();
  auto* detail = s->chargesPanel()->findChild<ReconcileChargeDetail*>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->property("chargeId").toString(), s->gate().charges[1].id);
  // The rows are fetched again after the click instead of reusing the earlier pointers, so the
  // check does not depend on the panel keeping its old widgets.
  EXPECT_TRUE(s->chargesPanel()->rows()[1]->isSelected());
  // A second click on the selected charge clears the selection and removes the detail card.
  click(s->chargesPanel()->rows()[1]);
  pumpEvents();
  EXPECT_FALSE(s->selectedCharge());
  EXPECT_FALSE(s->chargesPanel()->findChild<ReconcileChargeDetail*>());
}

TEST_F(ReconcileTest, PreviewRunsOnceAfterABurstOfTyping) {
  addCharge(QStringLiteral("Old"), 300.0, localMs(2024, 5, 2, 9));
  addCharge(QStringLiteral("New"), 200.0, localMs(2024, 5, 8, 9));
  auto* s = open();
  // Opening already ran a preview, so runs are counted from here.
  const int before = s->previewRuns();
  s->statementField()->selectAll();
  // Three keys arrive without a turn of the event loop. Even with a delay of zero the timer fires
  // on a later turn, so the burst leads to one run with the final text and not to one for 3, 35
  // and 350.
  QTest::keyClicks(s->statementField(), "350");
  EXPECT_EQ(s->previewRuns(), before);
  EXPECT_TRUE(s->previewTimer().isActive());
  pumpEvents();
  EXPECT_EQ(s->previewRuns(), before + 1);
  ASSERT_EQ(s->preview().size(), 2u);
  EXPECT_TRUE(s->preview()[0].fullyPaid);
  // The statement is used up from the oldest charge on: of 350, the first charge takes 300 and the
  // second gets the remaining 50 of its 200, so it is not fully paid.
  EXPECT_DOUBLE_EQ(s->preview()[1].amount, 50.0);
  EXPECT_FALSE(s->preview()[1].fullyPaid);
  EXPECT_TRUE(s->findChild<FifoPreview*>());

  // A payment of zero pays no charge, so the list is empty and the preview disappears from the
  // form.
  typeInto(s->statementField(), "0");
  EXPECT_TRUE(s->preview().empty());
  EXPECT_FALSE(s->findChild<FifoPreview*>());
}

TEST_F(ReconcileTest, PendingFollowsTheDateUntilSetByHand) {
  addBilled500();
  auto* s = open();
  QCheckBox* toggle = s->formPanel()->pendingSwitch();
  // The payment date starts at the test clock's today, June 15, and a payment dated today counts
  // as pending.
  EXPECT_TRUE(s->pendingRule().pending());
  EXPECT_TRUE(toggle->isChecked());
  s->setPaymentDay(QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
  pumpEvents();
  EXPECT_FALSE(toggle->isChecked());
  // A day other than today has no time of its own, so it is placed at noon. June 12 is far enough
  // back that the payment counts as posted and the switch turns itself off.
  EXPECT_EQ(s->paymentDate(), QDateTime(QDate(2024, 6, 12), QTime(12, 0)));
  s->setPaymentDay(QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
  pumpEvents();
  EXPECT_TRUE(toggle->isChecked());
  // Back to today: the moment it is picked, not the other day's noon.
  EXPECT_EQ(s->paymentDate(), QDateTime::fromMSecsSinceEpoch(clock.now()));

  // Using the switch makes the choice manual. From then on a change of date must leave it alone.
  click(toggle);
  pumpEvents();
  EXPECT_FALSE(s->pendingRule().pending());
  EXPECT_TRUE(s->pendingRule().manual());
  s->setPaymentDay(QDateTime(QDate(2024, 6, 14), QTime(0, 0)));
  pumpEvents();
  EXPECT_FALSE(toggle->isChecked());
}

TEST_F(ReconcileTest, EmptyCardOffersNothing) {
  // The card does have a charge, but it is still pending. The empty state depends on billed
  // charges, not on whether the card has charges at all.
  addCharge(QStringLiteral("Pending only"), 40.0, localMs(2024, 6, 14, 9), std::nullopt, "pending");
  auto* s = open();
  EXPECT_TRUE(s->isEmptyState());
  EXPECT_FALSE(visibleChild<QPushButton>(s, "confirmPayment"));
  EXPECT_EQ(s->findChild<QLabel*>("emptyText")->text(),
            "No posted charges on Travel Card are waiting for payment. Confirm any pending charges first.");
}

TEST_F(ReconcileTest, LayoutSwitchesAt720) {
  addBilled500();
  auto* wide = open(1000, 800);
  EXPECT_TRUE(wide->isWide());
  // In the wide layout the charges keep a fixed width of 340 and the form is capped at 480, so
  // extra window width goes to neither.
  EXPECT_EQ(wide->chargesPanel()->width(), 340);
  EXPECT_LE(wide->formPanel()->width(), 480);
  auto* narrow = open(600, 900);
  EXPECT_FALSE(narrow->isWide());
  const int available = narrow->findChild<QWidget*>("reconcileReady")->height();
  // In the narrow layout the charges take 42% of the height below the header. Heights are whole
  // pixels, so the comparison allows 1.5 for rounding.
  EXPECT_NEAR(narrow->chargesPanel()->height(), available * 0.42, 1.5);
}

// What confirming writes: the added charges, the batch over every billed
// charge, the bank-side expense and the files; then the checkpoint.
TEST_F(ReconcileTest, ConfirmWritesThePaymentOnce) {
  struct Case {
    const char* name;
    bool pending;
    bool listed;
    QString notes;
  };
  const std::vector<Case> cases = {
      {"pending, with an account", true, true, {}},
      {"posted, with notes", false, true, QStringLiteral("  Paid early  ")},
      {"no account listed", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    addBilled500();
    recordBalance(accountId, 5000);
    // The account has to leave the tab before open(), which is when the list of accounts is read.
    if (!c.listed) db().customStatement("UPDATE bank_accounts SET include_in_tab = 0", {}, {"bank_accounts"});
    auto* s = open();
    typeInto(s->statementField(), "520");
    click(diffCard(s)->addButton());
    click(s->formPanel()->interestYesButton());
    pumpEvents();
    typeInto(s->interestField(), "25");
    s->notesField()->setText(c.notes);
    // The date is today, so the payment is pending unless the switch is set by hand.
    if (!c.pending) s->setPendingByHand(false);
    s->setAttachments({std::make_shared<PendingAttachment>(
        PendingAttachment{QStringLiteral("statement.png"), QStringLiteral("image/png"), QByteArray(2048, 'p')})});
    click(confirmButton(s));
    pumpEvents();

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_batches"), 1);
    const QString batch = *text("SELECT id FROM cc_payment_batches");
    // The amount paid includes the additions: 500 of charges, 20 of adjustment and 25 of interest
    // make 545.
    EXPECT_DOUBLE_EQ(real("SELECT payment_amount FROM cc_payment_batches"), 545.0);
    EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches"), c.pending ? 1 : 0);
    // This flow records a batch. The table cc_payments belongs to the other kind of payment and
    // stays empty.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payments"), 0);
    // Four charges are paid by the batch: the two that were billed, plus the adjustment and the
    // interest, which are stored as charges of their own.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'paid' AND payment_batch_id = ?", {batch}), 4);
    EXPECT_DOUBLE_EQ(real("SELECT amount FROM cc_charges WHERE merchant = 'Statement adjustment' "
                          "AND notes = 'Added during reconciliation' AND category_id IS NULL"),
                     20.0);
    EXPECT_DOUBLE_EQ(real("SELECT amount FROM cc_charges WHERE merchant = 'Interest charge' "
                          "AND notes = 'Logged during reconciliation'"),
                     25.0);
    // Both added charges carry one and the same time, so it has to be taken once for the whole
    // confirmation.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT charge_date) FROM cc_charges WHERE merchant IN "
                     "('Statement adjustment', 'Interest charge')"),
              1);
    // The expense records money leaving a bank account, so without a listed account there is none.
    // The batch and its paid charges are written all the same.
    if (c.listed) {
      ASSERT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE cc_payment_batch_id = ?", {batch}), 1);
      EXPECT_DOUBLE_EQ(real("SELECT amount FROM expenses"), 545.0);
      EXPECT_EQ(text("SELECT merchant FROM expenses"), "CC Payment - Travel Card");
      EXPECT_EQ(text("SELECT category_id FROM expenses"), "cc-payments");
      EXPECT_EQ(text("SELECT bank_account_id FROM expenses"), accountId);
      // Notes are trimmed, and empty notes get a standard text. The status is pending or NULL: a
      // posted payment has no bank_status.
      EXPECT_EQ(text("SELECT notes FROM expenses"), c.notes.isEmpty() ? "Credit card payment" : "Paid early");
      EXPECT_EQ(text("SELECT bank_status FROM expenses"),
                c.pending ? std::optional<QString>("pending") : std::nullopt);
    } else {
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 0);
    }
    // The file is linked under the type cc_payment, though the id is that of the batch. A lookup
    // of the documents has to use the same pair.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM transaction_document_links WHERE entity_type = 'cc_payment' "
                     "AND entity_id = ?",
                     {batch}),
              1);
    EXPECT_EQ(checkpoints, 1);
    EXPECT_FALSE(onStack(s));
    EXPECT_EQ(snackText(window.get()), "Payment reconciled. Travel Card balance cleared.");
  }
}

TEST_F(ReconcileTest, FailedConfirmWritesNothingAndARetryWritesOnce) {
  struct Case {
    const char* name;
    bool failExpense;
    qint64 attachmentBytes;
    QString message;
  };
  // The two failures come from different steps, one from inserting the expense and one from
  // storing a file of 26 MB against a limit of 25 MB. Either must undo all the rest of the
  // confirmation.
  const std::vector<Case> cases = {
      {"expense insert fails", true, 10, QStringLiteral("disk I/O error")},
      {"attachment too large", false, 26 * 1024 * 1024, QStringLiteral("File exceeds 25 MB limit")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    addBilled500();
    recordBalance(accountId, 5000);
    auto* s = open();
    typeInto(s->statementField(), "520");
    click(diffCard(s)->addButton());
    s->notesField()->setText(QStringLiteral("keep me"));
    s->setAttachments({std::make_shared<PendingAttachment>(PendingAttachment{
        QStringLiteral("statement.png"), QStringLiteral("image/png"), QByteArray(int(c.attachmentBytes), 'p')})});
    // Writes to expenses are blocked after the screen has loaded, so the failure comes from the
    // confirmation.
    if (c.failExpense) failWritesTo(QStringLiteral("expenses"));
    const qint64 errorsBefore = loggedErrors();
    click(confirmButton(s));
    pumpEvents();

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_batches"), 0);
    // A third charge here would be the adjustment left over from the failed attempt. The two
    // original ones must also be back to billed and without a batch.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'billed' AND payment_batch_id IS NULL"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM transaction_document_links"), 0);
    // The checkpoint follows a successful payment, so a failed one must not start it.
    EXPECT_EQ(checkpoints, 0);
    ASSERT_TRUE(onStack(s));
    EXPECT_TRUE(snackText(window.get()).startsWith("Error reconciling payment: ")) << snackText(window.get()).toStdString();
    EXPECT_TRUE(snackText(window.get()).contains(c.message, Qt::CaseInsensitive)) << snackText(window.get()).toStdString();
    EXPECT_GT(loggedErrors(), errorsBefore);
    // The form keeps its state, so a retry needs no typing. The adjustment is kept in the form
    // even though its charge was rolled back.
    EXPECT_EQ(s->gate().adjustment, 20.0);
    EXPECT_EQ(s->notesField()->text(), "keep me");
    EXPECT_EQ(s->statementField()->text(), "520");
    EXPECT_TRUE(confirmButton(s)->isEnabled());

    // The cause of the failure is removed and nothing else is changed, so the second click repeats
    // the same payment.
    if (c.failExpense) allowWritesTo(QStringLiteral("expenses"));
    else s->setAttachments({});
    click(confirmButton(s));
    pumpEvents();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_batches"), 1);
    // One adjustment proves that the first attempt left nothing behind. The batch amount agrees
    // with it: 500 + 20 = 520, with no interest this time.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE merchant = 'Statement adjustment'"), 1);
    EXPECT_DOUBLE_EQ(real("SELECT payment_amount FROM cc_payment_batches"), 520.0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 1);
    EXPECT_EQ(checkpoints, 1);
  }
}

}  // namespace
