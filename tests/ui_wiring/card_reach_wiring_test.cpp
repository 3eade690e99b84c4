// What a card's page lets the user open and undo, through the screens the
// program registers: a charge opens its detail (edit, move, delete) by a
// click and by the keyboard, in the wide and the narrow layout, and the
// list shows where the focus is; every payment of the card, however it was
// entered, is listed with what it placed and can be deleted there and on its
// own screen, which takes off exactly its part.
#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "features/accounts/ui/account_page/components/account_page_sections.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/tx_ledger_row.h"
#include "ui_controls/ui_test_helpers.h"
#include "card_page_fixture.h"

namespace cw::test {
namespace {

qint64 reachMs(int y, int m, int d, int h = 12) { return cardPageMs(y, m, d, h); }

class CardReachWiring : public CardPageWiring {
 protected:
  QString otherCard;

  void SetUp() override {
    CardPageWiring::SetUp();
    NewCreditCard c;
    c.name = QStringLiteral("Home Card");
    otherCard = creditCardsDao(db()).insertCard(c);
  }

  QString chargeId(const QString& merchant) {
    const QueryRows rows =
        db().customSelect(QStringLiteral("SELECT id FROM cc_charges WHERE merchant = ?"), {merchant});
    return rows.empty() ? QString() : rows.front().text("id");
  }

  int rowOf(CardActivityView* v, const std::function<bool(const CardLedgerEntry&)>& which) {
    for (int i = 0; i < v->model()->entryCount(); ++i)
      if (which(v->model()->entry(i))) return i;
    return -1;
  }
  int chargeRow(CardActivityView* v, const QString& merchant) {
    return rowOf(v, [&](const CardLedgerEntry& e) {
      return e.kind == CardLedgerEntry::Kind::charge && e.charge.merchant == merchant;
    });
  }
  int paymentRow(CardActivityView* v, const QString& id) {
    return rowOf(v, [&](const CardLedgerEntry& e) { return e.kind == CardLedgerEntry::Kind::payment && e.batch.id == id; });
  }
  QPoint rowCenter(CardActivityView* v, int row) {
    v->view()->scrollTo(v->model()->index(row));
    pumpEvents();
    return v->view()->visualRect(v->model()->index(row)).center();
  }
  // The charge detail the page's right-hand pane holds, if any.
  CardDetailChargeContent* paneDetail(CardActivityView* v) { return v->pane()->findChild<CardDetailChargeContent*>(); }
  QString paneChargeId(CardActivityView* v) {
    CardDetailChargeContent* d = paneDetail(v);
    return d ? d->charge().id : QString();
  }
  void press(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
    pumpEvents();
  }
  // What a screen reader is given for the list's current row.
  QString spokenCurrent(QListView* view) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    if (!list || !view->currentIndex().isValid()) return {};
    QAccessibleInterface* row = list->child(view->currentIndex().row());
    return row ? row->text(QAccessible::Name) : QString();
  }
};

TEST_F(CardReachWiring, AChargeOpensByClickAndKeyboardAndTheListShowsTheFocus) {
  charge(QStringLiteral("Corner Cafe"), 4.5, reachMs(2025, 12, 9), QStringLiteral("pending"));
  charge(QStringLiteral("Airline"), 320, reachMs(2025, 12, 3));
  charge(QStringLiteral("Hotel"), 180, reachMs(2025, 12, 2));
  AccountPage* page = pushCardPage();
  CardActivityView* v = ledgerOf(page);
  QListView* list = v->view();

  // The keyboard: Tab reaches the list, which shows its current row; the
  // arrows go from charge to charge (the captions are passed over) and a
  // reader hears each; Return and Space open the one it is on.
  list->clearFocus();
  pumpEvents();
  const QImage unfocused = list->grab().toImage();
  list->setFocus(Qt::TabFocusReason);
  pumpEvents();
  ASSERT_TRUE(list->hasFocus());
  if (!list->currentIndex().isValid()) press(list, Qt::Key_Down);
  ASSERT_TRUE(list->currentIndex().isValid());
  EXPECT_EQ(list->currentIndex().row(), chargeRow(v, QStringLiteral("Corner Cafe")));
  EXPECT_NE(list->grab().toImage(), unfocused) << "the focused list looks as it did unfocused";
  EXPECT_TRUE(spokenCurrent(list).contains(QStringLiteral("Corner Cafe"))) << spokenCurrent(list).toStdString();
  const QImage onCafe = list->grab().toImage();
  press(list, Qt::Key_Down);
  EXPECT_EQ(list->currentIndex().row(), chargeRow(v, QStringLiteral("Airline")));
  EXPECT_TRUE(spokenCurrent(list).contains(QStringLiteral("Airline"))) << spokenCurrent(list).toStdString();
  EXPECT_NE(list->grab().toImage(), onCafe) << "the focus did not move on screen";
  saveGalleryShot(nav.get(), QStringLiteral("card_page_charge_focused"));
  press(list, Qt::Key_Return);
  EXPECT_EQ(paneChargeId(v), chargeId(QStringLiteral("Airline")));
  press(list, Qt::Key_Down);
  EXPECT_TRUE(spokenCurrent(list).contains(QStringLiteral("Hotel"))) << spokenCurrent(list).toStdString();
  press(list, Qt::Key_Space);
  EXPECT_EQ(paneChargeId(v), chargeId(QStringLiteral("Hotel")));
  press(list, Qt::Key_Down);  // the last charge stays current
  EXPECT_TRUE(spokenCurrent(list).contains(QStringLiteral("Hotel")));
  press(list, Qt::Key_Space);  // as a click: the open charge closes
  EXPECT_FALSE(paneDetail(v));

  // A click opens the charge's detail in the pane, with its actions.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCenter(v, chargeRow(v, QStringLiteral("Airline"))));
  pumpEvents();
  ASSERT_TRUE(paneDetail(v)) << "the pane holds no charge detail";
  EXPECT_EQ(paneDetail(v)->charge().merchant, QStringLiteral("Airline"));
  EXPECT_FALSE(v->pane()->findChild<QWidget*>()->property(kPlaceholderProperty).isValid());
  for (const char* action : {"Move to Another Card", "Edit", "Delete"})
    EXPECT_TRUE(paneDetail(v)->actionTexts().contains(QLatin1String(action))) << action;

  // Its actions: move to another card, then delete another.
  paneDetail(v)->moveToCard();
  pumpEvents();
  QPushButton* line = nullptr;
  ASSERT_TRUE(waitFor([&] { return (line = nav->findChild<QPushButton*>(QStringLiteral("moveCardLine"))) != nullptr; }));
  line->click();
  EXPECT_EQ(nextSnack(), QStringLiteral("Moved to Home Card."));
  EXPECT_EQ(
      db().customSelect(QStringLiteral("SELECT card_id FROM cc_charges WHERE merchant = 'Airline'")).front().text("card_id"),
      otherCard);
  ASSERT_TRUE(waitFor([&] { return chargeRow(v, QStringLiteral("Airline")) < 0; }));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCenter(v, chargeRow(v, QStringLiteral("Hotel"))));
  pumpEvents();
  ASSERT_TRUE(paneDetail(v));
  paneDetail(v)->action(QStringLiteral("Delete"))->click();
  clickIn(nav.get(), QStringLiteral("confirmDelete"));
  EXPECT_EQ(db().customSelect(QStringLiteral("SELECT is_hidden FROM cc_charges WHERE merchant = 'Hotel'"))
                .front()
                .integer("is_hidden"),
            1);
  EXPECT_TRUE(waitFor([&] { return chargeRow(v, QStringLiteral("Hotel")) < 0; }));
}

TEST_F(CardReachWiring, OnANarrowPageAChargeRowTakesTheFocusAndOpensByKeyboard) {
  freshNavigator(760);
  nav->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
  charge(QStringLiteral("Airline"), 320, reachMs(2025, 12, 3));
  AccountPage* page = pushCardPage();
  OpeningActivityRow* row = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (auto* r : page->findChildren<OpeningActivityRow*>())
      if (r->isVisible() && r->title() == QStringLiteral("Airline")) row = r;
    return row != nullptr;
  }));
  EXPECT_TRUE(row->focusPolicy() & Qt::TabFocus);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(row);
  ASSERT_TRUE(spoken);
  EXPECT_EQ(spoken->role(), QAccessible::Button);
  EXPECT_TRUE(spoken->text(QAccessible::Name).contains(QStringLiteral("Airline")));
  EXPECT_TRUE(spoken->text(QAccessible::Name).contains(QStringLiteral("$320.00")));

  const QImage unfocused = row->window()->grab(QRect(row->mapTo(row->window(), QPoint()), row->size())).toImage();
  row->setFocus(Qt::TabFocusReason);
  pumpEvents();
  EXPECT_NE(row->window()->grab(QRect(row->mapTo(row->window(), QPoint()), row->size())).toImage(), unfocused)
      << "the focused row looks as it did unfocused";
  saveGalleryShot(nav.get(), QStringLiteral("card_page_narrow_charge_focused"));
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(int(key));
    press(row, key);
    CardDetailChargeContent* detail = nullptr;
    ASSERT_TRUE(waitFor([&] { return (detail = nav->findChild<CardDetailChargeContent*>()) && detail->isVisible(); }));
    EXPECT_EQ(detail->charge().merchant, QStringLiteral("Airline"));
    // Opened by a key, it shows where the focus is in it (the ring), also
    // once its parts were built anew as it opened.
    EXPECT_TRUE(waitFor([&] {
      QWidget* f = QApplication::focusWidget();
      return f && f->isVisible() && detail->isAncestorOf(f) && f->property("keyFocus").toBool();
    })) << "no ring in the detail";
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
    row->setFocus(Qt::TabFocusReason);
  }
}

TEST_F(CardReachWiring, EveryPaymentIsListedWithWhatItPlacedAndDeletedOnTheCardOrItsScreen) {
  // By hand (reconcile and pay), with a statement, and by the finance builder.
  // Named copies: lambdas below capture them, which clang 14 refuses for structured bindings.
  const ThreeWays entered = paymentsEnteredThreeWays();
  const QString batch = entered.byHand, statement = entered.statement, builder = entered.builder;
  ASSERT_FALSE(HasFailure());

  // What each placed, by hand from the rows.
  EXPECT_EQ(placedCount(batch), 1);      // 40 on the Airline
  EXPECT_EQ(placedCount(statement), 1);  // the Airline's other 60
  EXPECT_EQ(placedCount(builder), 1);    // the Hotel's 80 ...
  EXPECT_NEAR(creditLeft(builder), 20.0, 1e-9);  // ... and 20 left on the card

  AccountPage* page = pushCardPage();
  CardActivityView* v = ledgerOf(page);
  for (const QString& id : {batch, statement, builder}) {
    SCOPED_TRACE(id.toStdString());
    ASSERT_TRUE(waitFor([&] { return paymentRow(v, id) >= 0; })) << "the payment is not listed on its card";
  }
  const auto rowText = [&](const QString& id) -> QString {
    const TxRowData& r = v->model()->rowData(paymentRow(v, id));
    return formatDate(r.dateMs) + QStringLiteral(" | ") + txAmountText(r.amount) + QStringLiteral(" | ") +
           r.categoryLabel.value_or(QString());
  };
  EXPECT_EQ(rowText(batch), QStringLiteral("Dec 4, 2025 | +$40.00 | Paid 1 charge"));
  EXPECT_EQ(rowText(statement), QStringLiteral("Dec 5, 2025 | +$60.00 | Paid 1 charge"));
  EXPECT_EQ(rowText(builder), QStringLiteral("Dec 6, 2025 | +$100.00 | Paid 1 charge \u00B7 $20.00 credit"));
  saveGalleryShot(nav.get(), QStringLiteral("card_page_payments_listed"));
  // The charges they paid are listed under them, none as unlinked.
  EXPECT_LT(rowOf(v, [](const CardLedgerEntry& e) { return e.title == QLatin1String(kUnlinkedHeader); }), 0);

  // The statement's payment, deleted from the card's page by its menu: only
  // its 60 comes off (the Airline keeps the 40 paid by hand).
  QMenu* menu = v->showRowMenu(paymentRow(v, statement), rowCenter(v, paymentRow(v, statement)));
  ASSERT_TRUE(menu);
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Open payment"), QStringLiteral("Delete payment")}));
  menu->actions().at(1)->trigger();
  menu->close();
  clickIn(nav.get(), QStringLiteral("confirmAccept"));
  EXPECT_NEAR(paid(QStringLiteral("Airline")), 40.0, 1e-9);
  EXPECT_NEAR(paid(QStringLiteral("Hotel")), 80.0, 1e-9);
  EXPECT_NEAR(creditLeft(builder), 20.0, 1e-9);
  EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE cc_payment_id = ? AND is_hidden = 0"), {statement}), 0);
  EXPECT_TRUE(waitFor([&] { return paymentRow(v, statement) < 0; }));

  // The builder's payment from its own screen, opened from its row.
  QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, {}, rowCenter(v, paymentRow(v, builder)));
  PaymentBatchScreen* screen = nullptr;
  ASSERT_TRUE(waitFor([&] { return (screen = qobject_cast<PaymentBatchScreen*>(nav->topPage())) != nullptr; }));
  EXPECT_EQ(screen->payment().id, builder);
  screen->findChild<QToolButton*>(QStringLiteral("deletePayment"))->click();
  clickIn(nav.get(), QStringLiteral("confirmAccept"));
  ASSERT_TRUE(waitFor([&] { return nav->topPage() == page; }));
  EXPECT_NEAR(paid(QStringLiteral("Hotel")), 0.0, 1e-9);
  EXPECT_NEAR(creditLeft(builder), 0.0, 1e-9);
  EXPECT_NEAR(paid(QStringLiteral("Airline")), 40.0, 1e-9);

  // The one paid by hand, by the Delete key on its focused row.
  ASSERT_TRUE(waitFor([&] { return paymentRow(v, builder) < 0 && paymentRow(v, batch) >= 0; }));
  v->view()->setFocus(Qt::TabFocusReason);
  v->view()->setCurrentIndex(v->model()->index(paymentRow(v, batch)));
  press(v->view(), Qt::Key_Delete);
  clickIn(nav.get(), QStringLiteral("confirmAccept"));
  EXPECT_NEAR(paid(QStringLiteral("Airline")), 0.0, 1e-9);
  // Nothing is left paid: what the card owes is every charge, by hand.
  EXPECT_NEAR(creditCardsDao(db()).getCardWithStatsById(card)->pendingBilledTotal, 180.0, 1e-9);
  EXPECT_TRUE(waitFor([&] { return paymentRow(v, batch) < 0; }));
}

}  // namespace
}  // namespace cw::test
