// The card's page on a narrow window lists the card's payments, however
// they were entered, as its wide ledger does: each line says its date, its
// amount and what it placed, is reached by Tab and read by its texts, opens
// the payment's own screen, and deletes the payment from the keyboard,
// which takes off exactly its part. A dialog a line or button opened gives
// the focus back with the ring where the keyboard opened or closed it. The
// wide ledger's rows tell a reader which of them has the focus.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTest>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/accounts/ui/account_page/components/account_page_sections.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "shared/widgets/input_behaviour.h"
#include "support/text_fit_check.h"
#include "ui_controls/ui_test_helpers.h"
#include "card_page_fixture.h"

namespace cw::test {
namespace {

class CardNarrowWiring : public CardPageWiring {
 protected:
  static constexpr int kNarrowWidth = 760;

  PaymentActivityRow* paymentLine(AccountPage* page, const QString& id) {
    for (auto* row : page->findChildren<PaymentActivityRow*>())
      if (row->isVisible() && row->property("paymentId").toString() == id) return row;
    return nullptr;
  }
  QStringList paymentLineIds(AccountPage* page) {
    QStringList out;
    if (auto* list = page->findChild<RecentActivityList*>())
      for (PaymentActivityRow* row : list->paymentRows())
        if (row->isVisible()) out << row->property("paymentId").toString();
    return out;
  }
  void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(w, key, mods);
    pumpEvents();
  }
  // The page a line opened, then back to the card.
  template <typename Screen>
  Screen* openedAndBack(AccountPage* page) {
    Screen* screen = nullptr;
    EXPECT_TRUE(waitFor([&] { return (screen = qobject_cast<Screen*>(nav->topPage())) != nullptr; }));
    if (!screen) return nullptr;
    nav->pop();
    EXPECT_TRUE(waitFor([&] { return nav->topPage() == page; }));
    return screen;
  }
};

TEST_F(CardNarrowWiring, EveryPaymentIsListedOnTheNarrowPageAndDeletedFromItsLineByKeyboard) {
  // By hand (a batch), with a statement and by the finance builder (recorded payments).
  // Named copies: lambdas below capture them, which clang 14 refuses for structured bindings.
  const ThreeWays entered = paymentsEnteredThreeWays();
  const QString batch = entered.byHand, statement = entered.statement, builder = entered.builder;
  ASSERT_FALSE(HasFailure());

  freshNavigator(kNarrowWidth);
  AccountPage* page = pushCardPage();
  ASSERT_TRUE(waitFor([&] { return page->body() == DetailPageShell::Body::narrow; }));
  ASSERT_TRUE(waitFor([&] { return paymentLineIds(page).size() == 3; })) << paymentLineIds(page).join(u',').toStdString();
  // Newest first, as the wide ledger lists them.
  EXPECT_EQ(paymentLineIds(page), (QStringList{builder, statement, batch}));
  // The 20 paid beyond the charges is said on its payment, not listed as a charge.
  QStringList chargeLines;
  for (auto* r : page->findChildren<OpeningActivityRow*>(QStringLiteral("activityChargeRow")))
    if (r->isVisible()) chargeLines << r->title();
  EXPECT_EQ(chargeLines, (QStringList{QStringLiteral("Hotel"), QStringLiteral("Airline")}));

  // Each line against the rows: its date and amount as stored, and what it
  // placed counted from the placements.
  struct Stored {
    QString id;
    QString sql;
    QString shown;  // as the line reads, to the letter
  };
  const std::vector<Stored> stored{
      {batch, QStringLiteral("SELECT payment_date_ms, payment_amount FROM cc_payment_batches WHERE id = ?"),
       QStringLiteral("Card payment | Dec 4, 2025 \u00B7 Paid 1 charge | +$40.00")},
      {statement, QStringLiteral("SELECT payment_date, amount FROM cc_payments WHERE id = ?"),
       QStringLiteral("Card payment | Dec 5, 2025 \u00B7 Paid 1 charge | +$60.00")},
      {builder, QStringLiteral("SELECT payment_date, amount FROM cc_payments WHERE id = ?"),
       QStringLiteral("Card payment | Dec 6, 2025 \u00B7 Paid 1 charge \u00B7 $20.00 credit | +$100.00")},
  };
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.shown.toStdString());
    PaymentActivityRow* line = paymentLine(page, s.id);
    ASSERT_TRUE(line);
    const QueryRow row = db().customSelect(s.sql, {s.id}).front();
    const int charges = placedCount(s.id);
    const double credit = creditLeft(s.id);
    QString placed = QStringLiteral("Paid %1 charge%2").arg(charges).arg(charges == 1 ? "" : "s");
    if (credit > 0.005) placed += QStringLiteral(" \u00B7 ") + formatCurrency(credit) + QStringLiteral(" credit");
    EXPECT_EQ(line->subtitle(), formatDate(row.at(0).toInteger()) + QStringLiteral(" \u00B7 ") + placed);
    EXPECT_EQ(line->amountText(), QStringLiteral("+") + formatCurrency(row.at(1).toReal()));
    EXPECT_EQ(line->title() + QStringLiteral(" | ") + line->subtitle() + QStringLiteral(" | ") + line->amountText(),
              s.shown);

    // A Tab stop, read by a screen reader as a button named by its texts.
    EXPECT_TRUE(line->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(line);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    const QString name = spoken->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith(line->title() + QStringLiteral(", "))) << name.toStdString();
    for (const QString& text : {line->subtitle(), line->amountText()})
      EXPECT_TRUE(name.contains(text)) << name.toStdString() << " lacks " << text.toStdString();
  }
  saveGalleryShot(nav.get(), QStringLiteral("card_page_narrow_payments"));

  // Tab goes from the last charge to the payments, in the order they read,
  // and shows the shared focus ring.
  OpeningActivityRow* lastCharge = nullptr;
  for (auto* r : page->findChildren<OpeningActivityRow*>(QStringLiteral("activityChargeRow")))
    if (r->isVisible() && r->title() == QLatin1String("Airline")) lastCharge = r;
  ASSERT_TRUE(lastCharge);
  lastCharge->setFocus(Qt::TabFocusReason);
  pumpEvents();
  for (const QString& id : {builder, statement, batch}) {
    press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), paymentLine(page, id)) << id.toStdString();
  }
  PaymentActivityRow* onBatch = paymentLine(page, batch);
  QWidget* ring = onBatch->findChild<QWidget*>(QStringLiteral("cwFocusRing"));
  EXPECT_TRUE(ring && ring->isVisible()) << "no focus ring on the focused line";
  saveGalleryShot(nav.get(), QStringLiteral("card_page_narrow_payment_focused"));

  // Each opens its own screen: by a click, Return and Space.
  QTest::mouseClick(paymentLine(page, statement), Qt::LeftButton);
  PaymentBatchScreen* opened = openedAndBack<PaymentBatchScreen>(page);
  ASSERT_TRUE(opened);
  paymentLine(page, batch)->setFocus(Qt::TabFocusReason);
  press(paymentLine(page, batch), Qt::Key_Return);
  EXPECT_TRUE(openedAndBack<CcBatchDetailScreen>(page));
  paymentLine(page, builder)->setFocus(Qt::TabFocusReason);
  press(paymentLine(page, builder), Qt::Key_Space);
  EXPECT_TRUE(openedAndBack<PaymentBatchScreen>(page));

  // The Menu key and Shift+F10 offer what the wide ledger's menu does.
  for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
    PaymentActivityRow* line = paymentLine(page, statement);
    line->setFocus(Qt::TabFocusReason);
    press(line, key, mods);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = line->findChild<QMenu*>(QStringLiteral("cardPaymentMenu"))) != nullptr; }));
    QStringList entries;
    for (QAction* a : menu->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Open payment"), QStringLiteral("Delete payment")}));
    menu->close();
    pumpEvents();
  }

  // The statement's payment, deleted by the Delete key on its line: only its
  // 60 comes off (the Airline keeps the 40 paid by hand, the Hotel its 80
  // and the builder's 20 credit stays).
  PaymentActivityRow* line = paymentLine(page, statement);
  line->setFocus(Qt::TabFocusReason);
  press(line, Qt::Key_Delete);
  clickIn(nav.get(), QStringLiteral("confirmAccept"));
  ASSERT_TRUE(waitFor([&] { return !paymentLine(page, statement); }));
  EXPECT_EQ(paymentLineIds(page), (QStringList{builder, batch}));
  EXPECT_NEAR(paid(QStringLiteral("Airline")), 40.0, 1e-9);
  EXPECT_NEAR(paid(QStringLiteral("Hotel")), 80.0, 1e-9);
  EXPECT_NEAR(creditLeft(builder), 20.0, 1e-9);
  EXPECT_EQ(real(QStringLiteral("SELECT is_hidden FROM cc_payments WHERE id = ?"), {statement}), 1);
  EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM cc_payment_placements WHERE payment_id = ? AND is_hidden = 0"),
                 {statement}),
            0);
  EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE cc_payment_id = ? AND is_hidden = 0"), {statement}),
            0);
  // The keyboard stays where the line was: on the one now in its place,
  // with the ring.
  EXPECT_EQ(QApplication::focusWidget(), paymentLine(page, batch));
  QWidget* ringAfter = paymentLine(page, batch)->findChild<QWidget*>(QStringLiteral("cwFocusRing"));
  EXPECT_TRUE(ringAfter && ringAfter->isVisible()) << "the line in its place shows no focus ring";

  // What the card owes after it, by hand: the charges' open amounts less
  // the credit left, 100 - 40 + 80 - 80 - 20 = 40.
  const double owed = real(
      QStringLiteral("SELECT SUM(amount - COALESCE(paid_amount, 0)) FROM cc_charges WHERE card_id = ? AND is_hidden = 0 "
                     "AND status IN ('pending', 'billed')"),
      {card});
  EXPECT_NEAR(owed, 40.0, 1e-9);
  ASSERT_TRUE(waitFor([&] { return page->provider()->data().cardStanding(QDate(2025, 12, 10)).has_value(); }));
  EXPECT_NEAR(page->provider()->data().cardStanding(QDate(2025, 12, 10))->owed, owed, 1e-9);
  EXPECT_NEAR(creditCardsDao(db()).getCardWithStatsById(card)->pendingBilledTotal, owed, 1e-9);
  // And the page's header says it.
  const auto headline = [&] {
    for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("headlineAmount")))
      if (l->isVisible()) return l->text();
    return QString();
  };
  EXPECT_TRUE(waitFor([&] { return headline() == formatCurrency(owed); })) << headline().toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("card_page_narrow_payment_deleted"));
}

// "Delete payment?" from a payment line and Log CC Charge from Add charge,
// each opened and closed by the keyboard and by the mouse: the control that
// opened it has the focus back, with the ring as after Tab where a key
// opened or closed the dialog, without it where the mouse did both.
TEST_F(CardNarrowWiring, AClosedDialogGivesTheFocusBackWithTheRingWhereAKeyOpenedOrClosedIt) {
  charge(QStringLiteral("Airline"), 100, cardPageMs(2025, 12, 1));
  const QString payment = importedPayment(60, cardPageMs(2025, 12, 5));
  freshNavigator(kNarrowWidth);
  AccountPage* page = pushCardPage();
  ASSERT_TRUE(waitFor([&] { return page->body() == DetailPageShell::Body::narrow && paymentLine(page, payment); }));
  const auto top = [&]() -> ModalOverlay* {
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  };
  const auto addCharge = [&]() -> QWidget* {
    for (QPushButton* b : page->findChildren<QPushButton*>())
      if (b->isVisible() && b->text() == QLatin1String("Add charge")) return b;
    return nullptr;
  };
  const auto click = [&](QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    pumpEvents();
  };
  struct Opener {
    const char* what;
    std::function<QWidget*()> control;
    std::function<void(QWidget*)> byKey, byMouse;
    // The button a click closes the dialog with, and a key that does.
    QString cancel;
    Qt::Key closeKey;
  };
  const std::vector<Opener> openers{
      {"Delete payment? from the payment line", [&]() -> QWidget* { return paymentLine(page, payment); },
       [&](QWidget* line) { press(line, Qt::Key_Delete); },
       [&](QWidget* line) {
         // A right click on the line, then its menu's entry.
         QTest::mousePress(line, Qt::RightButton, {}, line->rect().center());
         QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, line->rect().center(), line->mapToGlobal(line->rect().center()));
         QApplication::sendEvent(line, &menuAsked);
         QTest::mouseRelease(line, Qt::RightButton, {}, line->rect().center());
         pumpEvents();
         QMenu* menu = nullptr;
         ASSERT_TRUE(waitFor([&] {
           for (QMenu* m : line->findChildren<QMenu*>(QStringLiteral("cardPaymentMenu")))
             if (m->isVisible()) menu = m;
           return menu != nullptr;
         }));
         QAction* remove = menu->actions().value(1);
         ASSERT_TRUE(remove && remove->text() == QLatin1String("Delete payment"));
         QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
         pumpEvents();
       },
       QStringLiteral("confirmCancel"), Qt::Key_Return},
      {"Log CC Charge from Add charge", addCharge, [&](QWidget* button) { press(button, Qt::Key_Return); }, click,
       QString(), Qt::Key_Escape},
  };
  for (const Opener& o : openers)
    for (const bool openByKey : {true, false})
      for (const bool closeByKey : {true, false}) {
        SCOPED_TRACE(std::string(o.what) + (openByKey ? ", opened by key" : ", opened by mouse") +
                     (closeByKey ? ", closed by key" : ", closed by mouse"));
        QWidget* control = o.control();
        ASSERT_TRUE(control);
        if (openByKey) {
          control->setFocus(Qt::TabFocusReason);
          pumpEvents();
          o.byKey(control);
        } else {
          o.byMouse(control);
        }
        ASSERT_TRUE(waitFor([&] { return top() != nullptr; }));
        ModalOverlay* dialog = top();
        pumpEvents();
        QWidget* cancel = o.cancel.isEmpty() ? dismissControlIn(dialog->surface())
                                             : dialog->findChild<QPushButton*>(o.cancel);
        ASSERT_TRUE(cancel);
        if (closeByKey) {
          // Return on Cancel, reached as the keyboard reaches it; Escape on the form.
          if (o.closeKey == Qt::Key_Return) cancel->setFocus(Qt::TabFocusReason);
          press(QApplication::focusWidget(), o.closeKey);
        } else {
          click(cancel);
        }
        ASSERT_TRUE(waitFor([&] { return top() == nullptr; }));
        QTest::qWait(150);  // past the overlay's second look
        pumpEvents();
        ASSERT_EQ(QApplication::focusWidget(), o.control()) << "the focus is on "
                                                            << (QApplication::focusWidget()
                                                                    ? describe(QApplication::focusWidget()).toStdString()
                                                                    : "nothing");
        QWidget* ring = control->findChild<QWidget*>(QStringLiteral("cwFocusRing"));
        const bool ringShows = ring && ring->isVisible() && control->property("keyFocus").toBool();
        EXPECT_EQ(ringShows, openByKey || closeByKey);
        EXPECT_EQ(InputBehaviour::lastPressByKeyboard(), closeByKey);
      }
  EXPECT_EQ(paymentLineIds(page), QStringList{payment});  // every ask was cancelled
}

TEST_F(CardNarrowWiring, TheLedgersFocusedRowIsReportedFocusedToAReader) {
  charge(QStringLiteral("Airline"), 320, cardPageMs(2025, 12, 3));
  charge(QStringLiteral("Hotel"), 180, cardPageMs(2025, 12, 2));
  AccountPage* page = pushCardPage();
  CardActivityView* v = ledgerOf(page);
  QListView* list = v->view();
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(list);
  ASSERT_TRUE(spoken);
  // The rows a reader is given with the focus on each, by name.
  const auto focusedRows = [&] {
    QStringList out;
    for (int i = 0; i < spoken->childCount(); ++i)
      if (QAccessibleInterface* row = spoken->child(i); row && row->state().focused)
        out << row->text(QAccessible::Name);
    return out;
  };

  list->setFocus(Qt::TabFocusReason);
  pumpEvents();
  if (!list->currentIndex().isValid()) press(list, Qt::Key_Down);
  ASSERT_EQ(focusedRows().size(), 1);
  EXPECT_TRUE(focusedRows().front().contains(QStringLiteral("Airline"))) << focusedRows().front().toStdString();
  press(list, Qt::Key_Down);
  ASSERT_EQ(focusedRows().size(), 1);
  EXPECT_TRUE(focusedRows().front().contains(QStringLiteral("Hotel"))) << focusedRows().front().toStdString();
  // The focus elsewhere: the current row is not focused.
  page->sectionSwitch()->setFocus(Qt::TabFocusReason);
  pumpEvents();
  ASSERT_FALSE(list->hasFocus());
  EXPECT_TRUE(focusedRows().isEmpty()) << focusedRows().join(u';').toStdString();
}

}  // namespace
}  // namespace cw::test
