// A transfer seen from both its accounts' pages, as the Accounts tab opens
// them: each side names the transfer as its list does and offers the same
// edit and delete of the one transfer, with words that say what happens;
// an edit from one side moves both, a delete from the other removes both.
// The rows are checked in plain SQL.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "balance_screens_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/analytics/ui/components/tag_spend_section.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/components/ledger_view.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "ui_expenses/mixed_fixture.h"

namespace cw::test {
namespace {

class TransferSidesWiring : public BalanceScreensWiring {
 protected:
  static constexpr double kChecking = 2500, kSavings = 400, kMoved = 300;
  QString transfer;

  void SetUp() override {
    BalanceScreensWiring::SetUp();
    NewBankAccount c;
    c.name = QStringLiteral("Everyday Checking");
    checking = addBankAccountWithSnapshot(db(), c, kChecking, today());
    NewBankAccount s;
    s.name = QStringLiteral("Rainy Day");
    s.accountType = QStringLiteral("savings");
    savings = addBankAccountWithSnapshot(db(), s, kSavings, today());
    clock.set(walkMs(2026, 12, 9, 11));
    // Logged as the form offers it today: pending.
    transfer = transfersDao(db()).logTransfer(kMoved, checking, savings, nowMs(), {});
  }
  // The detail of the transfer's row on `account`'s page, beside the list.
  MixedTxDetail* sideOn(const QString& account) {
    openAccountPage(account);
    const QString row = sqlText(account == checking
                                    ? QStringLiteral("SELECT expense_id FROM bank_transfers WHERE id = ?1")
                                    : QStringLiteral("SELECT money_received_id FROM bank_transfers WHERE id = ?1"),
                                {transfer});
    bool tapped = false;
    EXPECT_TRUE(waitFor([&] {
      for (TxLedgerList* list : shownIn<TxLedgerList>(nav->topPage()))
        if (!tapped && tapLedgerRow(list, row)) tapped = true;
      return tapped;
    }));
    MixedTxDetail* detail = nullptr;
    EXPECT_TRUE(waitFor([&] {
      for (MixedTxDetail* d : nav->findChildren<MixedTxDetail*>())
        if (d->isVisible() && d->transaction().id == row) detail = d;
      return detail && detail->loaded();
    }));
    pumpEvents(3);
    return detail;
  }
  QString sqlText(const QString& sql, const SqlParams& args) {
    const QueryRows rows = db().customSelect(sql, args);
    return rows.empty() ? QString() : rows.front().at(0).toText();
  }
  static QString detailLine(QWidget* detail, const QString& label) {
    const QList<QLabel*> labels = detail->findChildren<QLabel*>();
    for (int i = 0; i + 1 < labels.size(); ++i)
      if (labels[i]->text() == label) return labels[i + 1]->text();
    return {};
  }
  // The question a transfer's "Delete Transfer" asks, answered "Delete";
  // true once the transfer and both its sides are gone, by hand.
  bool deleteAsked(const QString& id, const QString& message) {
    if (!waitFor([&] { return !ModalOverlay::openOverlays(nav.get()).isEmpty(); })) return false;
    ModalOverlay* ask = ModalOverlay::openOverlays(nav.get()).back();
    QStringList texts;
    for (QLabel* l : ask->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Delete Transfer?"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(message)) << texts.join(u'|').toStdString();
    QPushButton* confirm = nullptr;
    for (QPushButton* b : ask->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Delete")) confirm = b;
    if (!confirm) return false;
    confirm->click();
    return waitFor([&] {
      return sqlTotal(QStringLiteral("SELECT COUNT(*) FROM bank_transfers t JOIN expenses e ON e.id = t.expense_id "
                                     "JOIN money_received r ON r.id = t.money_received_id WHERE t.id = ?1 AND "
                                     "t.is_hidden = 1 AND e.is_hidden = 1 AND r.is_hidden = 1"),
                      {id}) == 1;
    });
  }
  static QString bothAccountsMessage() {
    return QStringLiteral("This will remove the transfer from both \"Everyday Checking\" and \"Rainy Day\". Both "
                          "account balances will be affected.");
  }
  double balanceOf(const QString& account) {
    for (const AccountEstimatedBalance& e :
         balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()))
      if (e.account.id == account) return e.estimatedBalance;
    return 0;
  }
};

TEST_F(TransferSidesWiring, BothSidesOfferTheSameEditAndDeleteOfTheOneTransfer) {
  const QStringList actions{QStringLiteral("Post Transfer"), QStringLiteral("Edit Transfer"),
                            QStringLiteral("Delete Transfer")};
  MixedTxDetail* sent = sideOn(checking);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->actionTexts(), actions) << sent->actionTexts().join(u'|').toStdString();
  MixedTxDetail* received = sideOn(savings);
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->actionTexts(), actions) << received->actionTexts().join(u'|').toStdString();
  // The receiving side reads as the list reads it, not as money received.
  EXPECT_EQ(detailLine(received, QStringLiteral("Category")), QStringLiteral("Transfer from Everyday Checking"));
  saveGalleryShot(nav.get(), QStringLiteral("transfer_receiving_side"));

  // Edited from the receiving side: the transfer form, on both sides.
  QPushButton* edit = received->actionButton(QStringLiteral("Edit Transfer"));
  ASSERT_NE(edit, nullptr);
  edit->click();
  LogTransferScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = nav->findChild<LogTransferScreen*>()) && form->isVisible(); }));
  QStringList titles;
  for (QLabel* l : shownIn<QLabel>(form)) titles << l->text();
  EXPECT_TRUE(titles.contains(QStringLiteral("Edit Transfer"))) << "the transfer's own form";
  EXPECT_EQ(form->fromAccountId(), checking);
  EXPECT_EQ(form->toAccountId(), savings);
  QLineEdit* amount = lineEditIn(form, QStringLiteral("transferAmount"));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->text(), QStringLiteral("300.00"));
  amount->selectAll();
  QTest::keyClicks(amount, QStringLiteral("350"));
  form->save();
  EXPECT_EQ(nextSnack(), QStringLiteral("Transfer of $350.00 updated"));
  // By hand: the transfer and both its sides hold the new amount.
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM bank_transfers t JOIN expenses e ON e.id = t.expense_id "
                                    "JOIN money_received r ON r.id = t.money_received_id WHERE t.id = ?1 AND "
                                    "t.amount = 350 AND e.amount = 350 AND r.amount = 350 AND "
                                    "e.bank_account_id = t.from_account_id AND r.bank_account_id = t.to_account_id"),
                     {transfer}),
            1);
  EXPECT_NEAR(balanceOf(checking), kChecking - 350, 1e-9);
  EXPECT_NEAR(balanceOf(savings), kSavings + 350, 1e-9);

  // Deleted from the sending side: the question names both accounts.
  sent = sideOn(checking);
  ASSERT_NE(sent, nullptr);
  QPushButton* remove = sent->actionButton(QStringLiteral("Delete Transfer"));
  ASSERT_NE(remove, nullptr);
  remove->click();
  ASSERT_TRUE(deleteAsked(transfer, bothAccountsMessage()));
  EXPECT_NEAR(balanceOf(checking), kChecking, 1e-9);
  EXPECT_NEAR(balanceOf(savings), kSavings, 1e-9);
}

// The sending side in the all-accounts list a tag's row on Analytics opens:
// beside the list (wide) and on its own page (narrow) it offers the
// transfer's own edit and delete, and the delete removes both sides.
TEST_F(TransferSidesWiring, TheSendingSideReachedFromATagActsOnTheWholeTransfer) {
  const QString moving = tagsDao(db()).createTag(QStringLiteral("Moving"), QStringLiteral("all"));
  struct Case {
    const char* name;
    int width;
  };
  for (const Case& c : {Case{"beside the list", 1280}, Case{"on its own page", 600}}) {
    SCOPED_TRACE(c.name);
    const QString id =
        c.width == 1280 ? transfer : transfersDao(db()).logTransfer(kMoved, checking, savings, nowMs(), {});
    const QString sent = sqlText(QStringLiteral("SELECT expense_id FROM bank_transfers WHERE id = ?1"), {id});
    tagsDao(db()).addTagToTransaction(moving, sent, QStringLiteral("expense"));
    const double checkingBefore = balanceOf(checking), savingsBefore = balanceOf(savings);

    // Analytics, the tag's row, the transfer's row in the list it opens.
    showNavigator(QStringLiteral("/dashboard"), c.width, 800);
    auto* shell = nav->findChild<AppShell*>();
    ASSERT_NE(shell, nullptr);
    shell->selectTab(kTabAnalytics);
    QWidget* row = nullptr;
    ASSERT_TRUE(waitFor([&] {
      // The tags' tile is made once it is scrolled to.
      for (QScrollArea* scroll : shownIn<QScrollArea>(nav.get(), QStringLiteral("insightsScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      for (CardFrame* r : shownIn<CardFrame>(nav.get(), QStringLiteral("tagRow")))
        for (QLabel* l : r->findChildren<QLabel*>(QStringLiteral("tagName")))
          if (l->text() == QStringLiteral("Moving")) row = r;
      return row != nullptr;
    }));
    tap(row);
    AllTransactionsScreen* list = nullptr;
    ASSERT_TRUE(waitFor([&] { return (list = qobject_cast<AllTransactionsScreen*>(nav->topPage())) != nullptr; }));
    bool tapped = false;
    ASSERT_TRUE(waitFor([&] {
      for (TxLedgerList* l : shownIn<TxLedgerList>(list))
        if (!tapped && tapLedgerRow(l, sent)) tapped = true;
      return tapped;
    }));
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (LedgerDetailPanel* p : nav->findChildren<LedgerDetailPanel*>())
        if (p->isVisible() && p->item().expense.id == sent) edit = p->editButton(), remove = p->archiveButton();
      if (auto* page = qobject_cast<ExpenseDetailScreen*>(nav->topPage()); page && page->item().expense.id == sent)
        edit = page->editButton(), remove = page->archiveButton();
      return edit && remove;
    }));
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Transfer"));
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Transfer"));
    saveGalleryShot(nav.get(), QString(QStringLiteral("transfer_sending_side_from_tag_%1")).arg(c.width));
    if (c.width == 1280) {
      // Its edit is the transfer's own form, left without a change.
      click(edit);
      LogTransferScreen* form = nullptr;
      ASSERT_TRUE(waitFor([&] { return (form = nav->findChild<LogTransferScreen*>()) && form->isVisible(); }));
      EXPECT_EQ(form->fromAccountId(), checking);
      EXPECT_EQ(form->toAccountId(), savings);
      ASSERT_FALSE(ModalOverlay::openOverlays(nav.get()).isEmpty()) << "a dialog over the list";
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
      ASSERT_TRUE(waitFor([&] { return shownIn<LogTransferScreen>(nav.get()).isEmpty(); }));
    }

    click(remove);
    // By hand: the transfer and both its sides are gone, and both balances with them.
    ASSERT_TRUE(deleteAsked(id, bothAccountsMessage()));
    EXPECT_NEAR(balanceOf(checking), checkingBefore + kMoved, 1e-9);
    EXPECT_NEAR(balanceOf(savings), savingsBefore - kMoved, 1e-9);
    nav.reset();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
