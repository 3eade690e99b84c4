// The account page of a bank account and of a card, wide and narrow: the
// card ledger's sections, tints, modes, search and selection, Approve all,
// the narrow activity list, and the info panel in both layouts.
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/account_info_panel.h"
#include "features/accounts/ui/account_page/components/full_history_check_card.h"
#include "features/accounts/ui/account_page/components/account_page_sections.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "shared/widgets/month_bar.h"
#include "features/expenses/ui/components/tx_body.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/tx_ledger_row.h"

namespace cw {
namespace {

using test::nyMs;
using test::settle;

// Collects the descendants of root, root itself excluded, that are not hidden, by object name when
// one is given. They come in child order, and several tests index into the result, so row 0 must
// also be the first row created.
template <typename T>
QList<T*> shown(const QWidget* root, const char* name = nullptr) {
  QList<T*> out;
  // isVisibleTo the window asks whether the widget or a parent below the window is hidden, so
  // leftovers kept in hidden pages are not counted.
  for (T* w : name ? root->findChildren<T*>(QString::fromLatin1(name)) : root->findChildren<T*>())
    if (w->isVisibleTo(w->window())) out << w;
  return out;
}

// Seeds a card or a bank account, opens its page in a window and reads the page back as short
// strings. The static helpers work on one CardActivityView. The page makes a new view when its
// body is rebuilt, so a pointer taken before the info panel opens or closes must be fetched again
// through cardActivity().
class AccountPageTest : public test::AccountsUiTest {
 protected:
  // Id of the card that addCharge writes to. A test sets it through addCard or seedCard before it
  // adds a charge.
  QString card;

  // The default colour matters: a charge without a category takes it, and the section test
  // compares against the same value.
  QString addCard(const QString& name = QStringLiteral("Travel"), std::optional<QString> color = QStringLiteral("#D32F2F")) {
    NewCreditCard c;
    c.name = name;
    c.creditLimit = 5000;
    c.cardColor = color;
    return creditCardsDao(db()).insertCard(c);
  }
  // A positive amount is a purchase, a negative one a refund. The ledger shows the opposite sign.
  QString addCharge(double amount, qint64 date, const QString& status, const QString& merchant = QStringLiteral("Store"),
                    std::optional<QString> notes = std::nullopt) {
    NewCcCharge c;
    c.cardId = card;
    c.amount = amount;
    c.chargeDate = date;
    c.merchant = merchant;
    c.status = status;
    c.notes = notes;
    return creditCardsDao(db()).insertCharge(c);
  }
  // Pending, billed, a processing payment with one charge, a posted payment
  // with two, and a paid charge linked to nothing.
  void seedCard() {
    card = addCard();
    addCharge(40, nyMs(2025, 3, 10, 9), "pending", "Cafe");
    // With nothing else billed, the billed total is -25, which is what brings up the credit
    // caption at the top of the ledger.
    addCharge(-25, nyMs(2025, 3, 9, 9), "billed", "Refund shop");
    const QString proc = addCharge(60, nyMs(2025, 3, 2, 9), "paid", "Grocer");
    const QString d1 = addCharge(70, nyMs(2025, 2, 20, 9), "paid", "Hardware");
    const QString d2 = addCharge(80, nyMs(2025, 2, 18, 9), "paid", "Books", QStringLiteral("star chart"));
    addCharge(90, nyMs(2025, 2, 10, 9), "paid", "Loose");
    // The amount matches the one charge of 60, and the true flag puts the batch under PAYMENT
    // PROCESSING.
    addPaymentBatch(card, "bp", 60, nyMs(2025, 3, 11, 9), true, {proc});
    // 150 is 70 + 80, the two linked charges; with false the batch counts as posted and lands
    // under PAID.
    addPaymentBatch(card, "bd", 150, nyMs(2025, 3, 1, 9), false, {d1, d2});
  }
  // Pushes the page into a window 900 high and returns once its data has arrived. Kind and id
  // overwrite whatever extra holds, so callers fill in only the other arguments, such as a
  // starting month.
  AccountPage* openPage(AccountPageKind kind, const QString& id, int width, AccountPageArgs extra = {}) {
    shownWindow(width, 900);
    extra.kind = kind;
    extra.accountId = id;
    auto* page = pushScreen(new AccountPage(extra));
    // Leaving the loading state is not enough, because the tests read figures that the provider
    // delivers: a bank page waits for its snapshot summary, a card page for its stats. This is
    // EXPECT because gtest's ASSERT cannot be used in a function that returns a value; after a
    // timeout the test goes on and the page is still returned.
    EXPECT_TRUE(test::waitFor([&] {
      return page->body() != AccountPage::Body::loading &&
             (kind == AccountPageKind::bank ? page->provider()->snapshotSummary().has_value()
                                            : page->provider()->cardStats().has_value());
    }));
    settle();
    return page;
  }
  // Flattens the ledger into one string per entry, so one list comparison covers order, sections
  // and nesting: a caption becomes "[PAID]", a payment "pay bd", a charge under its payment "Books
  // (nested)".
  static QStringList entryTitles(CardActivityView* v) {
    QStringList out;
    for (const CardLedgerEntry& e : v->model()->entries()) {
      switch (e.kind) {
        case CardLedgerEntry::Kind::header: out << "[" + e.title + "]"; break;
        case CardLedgerEntry::Kind::charge: out << e.charge.merchant + (e.nested ? " (nested)" : ""); break;
        case CardLedgerEntry::Kind::payment: out << "pay " + e.batch.id; break;
      }
    }
    return out;
  }
  // Position of the first charge with this merchant, or -1 when the ledger does not list it.
  // Captions and payments count as positions too, so the number goes stale when the mode, month or
  // query changes the list.
  static int entryOf(CardActivityView* v, const QString& merchant) {
    for (int i = 0; i < v->model()->entryCount(); ++i)
      if (v->model()->entry(i).kind == CardLedgerEntry::Kind::charge && v->model()->entry(i).charge.merchant == merchant)
        return i;
    return -1;
  }
  // Names what the side pane shows by the first visible widget it recognises: "empty", "info", or
  // "charge:" with the id held in the widget's chargeId property. The result is an empty string
  // when nothing matches.
  static QString paneKind(CardActivityView* v) {
    for (QWidget* w : shown<QWidget>(v->pane())) {
      if (qobject_cast<EmptyTxPanel*>(w)) return QStringLiteral("empty");
      if (qobject_cast<AccountInfoPanel*>(w)) return QStringLiteral("info");
      if (w->property("chargeId").isValid()) return QStringLiteral("charge:") + w->property("chargeId").toString();
    }
    return {};
  }
  // Samples the painted background of a row three pixels in from its top left corner, clear of the
  // edge and of the row's content. The row has to be scrolled into view, or the point falls
  // outside the image.
  static QColor pixelOfEntry(CardActivityView* v, int entry) {
    const QRect r = v->view()->visualRect(v->model()->index(entry));
    // visualRect answers in viewport coordinates, so the viewport is grabbed and not the view
    // around it.
    return v->view()->viewport()->grab().toImage().pixelColor(r.left() + 3, r.top() + 3);
  }
};

// The entry numbers used further down follow the expected list: 0 is the credit caption, 2 Cafe, 4
// Refund shop, 6 payment bp, 7 Grocer, 8 the PAID caption, 9 payment bd, 10 Hardware and 11 Books.
// A change to seedCard moves them.
TEST_F(AccountPageTest, CardLedgerListsSectionsInOrderWithTheirTints) {
  seedCard();
  AccountPage* page = openPage(AccountPageKind::card, card, 1300);
  ASSERT_EQ(page->body(), AccountPage::Body::wide);
  CardActivityView* v = page->cardActivity();
  ASSERT_TRUE(v);
  EXPECT_EQ(page->title(), "Travel");
  EXPECT_EQ(v->mode(), CardActivityMode::recent);
  // The refund is more than is billed: the card holds its 25 as credit.
  EXPECT_EQ(entryTitles(v),
            (QStringList{"[Credit $25.00]", "[PENDING]", "Cafe", "[READY TO BE BILLED]", "Refund shop",
                         "[PAYMENT PROCESSING]", "pay bp",
                         "Grocer (nested)", "[PAID]", "pay bd", "Hardware (nested)", "Books (nested)",
                         "[PAID - NOT LINKED TO A PAYMENT]", "Loose"}));
  // Rows: a charge is money out, a credit money in; payments count their charges.
  const TxRowData& cafe = v->model()->rowData(2);
  // Stored as 40 and shown as -40; the refund is stored as -25 and shown as 25.
  EXPECT_DOUBLE_EQ(cafe.amount, -40);
  EXPECT_TRUE(cafe.isPending);
  EXPECT_EQ(cafe.categoryColor, QString("#D32F2F"));  // no category: the card's colour
  EXPECT_DOUBLE_EQ(v->model()->rowData(4).amount, 25);
  EXPECT_EQ(v->model()->rowData(6).id, "payment-bp");
  EXPECT_EQ(v->model()->rowData(6).title, "Card payment (pending)");
  EXPECT_EQ(v->model()->rowData(6).categoryLabel, QString("Paid 1 charge"));
  EXPECT_EQ(v->model()->rowData(9).title, "Card payment");
  EXPECT_EQ(v->model()->rowData(9).categoryLabel, QString("Paid 2 charges"));

  // Painted tints: the tinted rows carry their section's colour (entries 2
  // and 4 sit at even positions, so unshaded), the paid rows none.
  const ColorScheme& c = appColors();
  // Background a row gets at an odd position. Entry 7 is the tinted row checked there, so its
  // colour has to be mixed with the shading before it is compared.
  auto shaded = [&](const QColor& tint) { return txRowBackground({false, false, tint, false, false}); };
  EXPECT_EQ(pixelOfEntry(v, 2), cardLedgerRowColor(CardLedgerTint::pending));
  EXPECT_EQ(pixelOfEntry(v, 4), cardLedgerRowColor(CardLedgerTint::billed));
  EXPECT_EQ(pixelOfEntry(v, 7), shaded(cardLedgerRowColor(CardLedgerTint::processing)));  // odd position
  EXPECT_EQ(pixelOfEntry(v, 10), c.surfaceContainerLowest);                              // even, no tint
  EXPECT_EQ(pixelOfEntry(v, 11), c.surface);                                             // odd, no tint
  // The captions with actions are buttons; the others are not.
  auto* pending = qobject_cast<CardLedgerSectionHeader*>(v->view()->indexWidget(v->model()->index(1)));
  // Captions are real widgets set on their list rows, while charges and payments are painted by
  // the delegate. indexWidget returns null for a painted row, and the cast then gives null as
  // well.
  ASSERT_TRUE(pending);
  ASSERT_TRUE(pending->actionButton());
  EXPECT_EQ(pending->actionButton()->text(), "Approve all");
  EXPECT_EQ(*pending->background(), cardLedgerTintOverSurface(CardLedgerTint::pending, 0.24));
  auto* paid = qobject_cast<CardLedgerSectionHeader*>(v->view()->indexWidget(v->model()->index(8)));
  ASSERT_TRUE(paid);
  EXPECT_FALSE(paid->actionButton());
  // The background is optional: a caption without a tint has none, and its title falls back to the
  // muted text colour.
  EXPECT_FALSE(paid->background());
  EXPECT_EQ(paid->titleColor(), c.onSurfaceVariant);
}

// A ledger long enough to scroll, with and without the info panel beside
// it: each section caption spans the list's visible width, so its button
// sits clear of the scroll bar and of the panel.
TEST_F(AccountPageTest, SectionCaptionsKeepTheirButtonsInsideTheList) {
  card = addCard();
  // Odd numbers are pending and even ones billed, 15 of each. The remainder by 28 keeps the day
  // between 1 and 28. The amounts are positive, so the billed section has something to pay and
  // both captions get a button.
  for (int i = 0; i < 30; ++i) addCharge(10 + i, nyMs(2025, 3, 1 + i % 28, 9), i % 2 ? "pending" : "billed");
  AccountPage* page = openPage(AccountPageKind::card, card, 1000);
  ASSERT_EQ(page->body(), AccountPage::Body::wide);
  for (bool info : {false, true}) {
    SCOPED_TRACE(info ? "info open" : "info closed");
    if (info) {
      test::click(test::buttonWithText(page, "Info"));
      settle();
      ASSERT_TRUE(page->infoOpen());
    }
    // Fetched on each pass, since opening the panel rebuilds the body and replaces the view.
    CardActivityView* v = page->cardActivity();
    QListView* view = v->view();
    // Without a scroll bar the viewport would be as wide as the list, and the width checks below
    // would prove nothing.
    ASSERT_TRUE(view->verticalScrollBar()->isVisible()) << "the list scrolls";
    int captions = 0;
    for (int i = 0; i < v->model()->entryCount(); ++i) {
      auto* header = qobject_cast<CardLedgerSectionHeader*>(view->indexWidget(v->model()->index(i)));
      if (!header) continue;
      ++captions;
      EXPECT_EQ(header->width(), view->viewport()->width()) << header->title().toStdString();
      QAbstractButton* action = header->actionButton();
      ASSERT_TRUE(action);
      // The button's position is relative to its parent, so it is mapped into the viewport first.
      // QRect::right() is the last pixel inside the rectangle, which makes equality with the
      // viewport's right edge still a fit.
      const QRect button(action->mapTo(view->viewport(), QPoint(0, 0)), action->size());
      EXPECT_GE(button.left(), 0) << header->title().toStdString();
      EXPECT_LE(button.right(), view->viewport()->rect().right()) << header->title().toStdString();
    }
    // Guards against the loop skipping each entry and passing without a check: the pending and
    // billed captions must both have been seen.
    EXPECT_EQ(captions, 2);
    test::saveGalleryShot(window.get(), info ? "account_page_card_long_info_1000" : "account_page_card_long_1000");
  }
}

TEST_F(AccountPageTest, ApproveAllWritesOnlyAfterConfirming) {
  card = addCard();
  addCharge(10, nyMs(2025, 3, 10, 9), "pending");
  addCharge(20, nyMs(2025, 3, 11, 9), "pending");
  AccountPage* page = openPage(AccountPageKind::card, card, 1200);
  CardActivityView* v = page->cardActivity();
  // Nothing is billed or refunded here, so no credit caption comes first and entry 0 is the
  // pending section.
  auto* header = qobject_cast<CardLedgerSectionHeader*>(v->view()->indexWidget(v->model()->index(0)));
  ASSERT_TRUE(header && header->actionButton());
  const QString pendingSql = QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE status = 'pending'");

  test::click(header->actionButton());
  pumpEvents(3);
  ModalOverlay* dialog = test::topOverlay(window.get());
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(test::buttonWithText(dialog, "Cancel"));
  test::click(test::buttonWithText(dialog, "Cancel"));
  settle();
  // Both charges are still pending, so neither opening the dialog nor cancelling it wrote to the
  // database.
  EXPECT_EQ(count(pendingSql), 2);

  // Called directly this time; it asks for confirmation just as the button does.
  v->approveAll();
  pumpEvents(3);
  dialog = test::topOverlay(window.get());
  ASSERT_TRUE(dialog);
  test::click(test::buttonWithText(dialog, "Approve all"));
  // The write is polled for, as it need not be finished when the click returns.
  ASSERT_TRUE(test::waitFor([&] { return count(pendingSql) == 0; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM cc_charges WHERE status = 'billed'"), 2);
  // Once no charge is pending its caption is gone, and the billed section moves up to entry 0. The
  // view is looked up in each poll so that a rebuilt one is followed.
  ASSERT_TRUE(test::waitFor([&] { return page->cardActivity()->model()->entry(0).title == "READY TO BE BILLED"; }));
}

TEST_F(AccountPageTest, ModesEmptyTextsAndMonthSteps) {
  card = addCard();
  // Starting in December makes the first step forward cross the year boundary.
  AccountPage* page = openPage(AccountPageKind::card, card, 1200, {.year = 2024, .month = 12});
  CardActivityView* v = page->cardActivity();
  // Given a month, the view opens in month mode.
  EXPECT_EQ(v->mode(), CardActivityMode::month);
  EXPECT_EQ(v->emptyText(), "No charges yet.");
  ASSERT_TRUE(v->monthBar()->isVisibleTo(page));
  EXPECT_EQ(v->monthBar()->label(), "December 2024");
  ASSERT_TRUE(v->monthBar()->nextButton()->isEnabled());
  test::click(v->monthBar()->nextButton());
  EXPECT_EQ(v->monthBar()->label(), "January 2025");
  v->shiftMonth(2);  // March 2025, the pinned clock's month
  EXPECT_TRUE(v->isCurrentMonth());
  // The current month is the last one that can be reached with the button.
  EXPECT_FALSE(v->monthBar()->nextButton()->isEnabled());
  test::click(v->monthBar()->previousButton());
  EXPECT_EQ(v->monthBar()->label(), "February 2025");

  test::click(v->modeSelector()->button("recent"));
  EXPECT_EQ(v->mode(), CardActivityMode::recent);
  EXPECT_FALSE(v->monthBar()->isVisibleTo(page));
  EXPECT_EQ(v->emptyText(), "No charges yet.");
  test::click(v->modeSelector()->button("search"));
  // Search mode has its own text even before something is typed, although here the card has no
  // charges at all.
  EXPECT_EQ(v->emptyText(), "No charges match the search.");
  // Exactly one empty label is visible, so a mode change leaves no second one behind.
  EXPECT_EQ(shown<QLabel>(v, "cardLedgerEmpty").size(), 1);
}

TEST_F(AccountPageTest, SearchAppliesWhenTheDebounceFiresAndLeavingClearsIt) {
  seedCard();
  AccountPage* page = openPage(AccountPageKind::card, card, 1200);
  CardActivityView* v = page->cardActivity();
  v->setMode(CardActivityMode::search);
  // Taken in search mode with a blank query, which lists as many entries as recent mode; the last
  // line of the test relies on that.
  const int all = v->model()->entryCount();
  // The capitals and the leading space are deliberate: the query is kept as typed, yet it has to
  // match the lower-case note "star chart".
  typeInto(v->searchField(), " STAR");
  // Nothing applies until the timer fires; each keystroke restarted it.
  EXPECT_TRUE(v->debounce()->isActive());
  EXPECT_EQ(v->debounce()->interval(), 300);
  EXPECT_EQ(v->query(), "");
  EXPECT_EQ(v->model()->entryCount(), all);
  // QTimer::start with a value replaces the interval, so the check for 300 has to come before this
  // line.
  v->debounce()->start(0);  // drive it instead of waiting
  ASSERT_TRUE(test::waitFor([&] { return v->query() == " STAR"; }));
  // Only the charge with "star" in its notes, under its payment.
  EXPECT_EQ(entryTitles(v), (QStringList{"[Credit $25.00]", "[PAID]", "pay bd", "Books (nested)"}));
  // The payment counts only the charges that are listed. Batch bd has two, but Hardware does not
  // match, so the label drops from 2 charges to 1.
  EXPECT_EQ(v->model()->rowData(2).categoryLabel, QString("Paid 1 charge"));

  // Typing keeps the selection; leaving search clears the field and it.
  v->tapEntry(entryOf(v, "Books"));
  ASSERT_TRUE(v->selectedId());
  typeInto(v->searchField(), "zz");
  EXPECT_TRUE(v->selectedId());
  test::click(v->modeSelector()->button("recent"));
  EXPECT_EQ(v->searchField()->text(), "");
  EXPECT_FALSE(v->selectedId());
  EXPECT_EQ(v->model()->entryCount(), all);
}

TEST_F(AccountPageTest, SelectionTogglesWithoutThePanelAndSelectsWithIt) {
  seedCard();
  AccountPage* page = openPage(AccountPageKind::card, card, 1300);
  CardActivityView* v = page->cardActivity();
  EXPECT_EQ(paneKind(v), "empty");
  const int cafe = entryOf(v, "Cafe");
  // The id is kept because positions shift between modes and months while the id stays the same.
  const QString cafeId = v->model()->entry(cafe).charge.id;
  // A real click on the painted row.
  const QRect r = v->view()->visualRect(v->model()->index(cafe));
  // Item views take mouse input on their viewport, and the rectangle is in the viewport's
  // coordinates.
  QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, {}, r.center());
  settle();
  EXPECT_EQ(v->selectedId(), cafeId);
  EXPECT_EQ(paneKind(v), "charge:" + cafeId);
  v->tapEntry(cafe);  // again: cleared
  settle();
  EXPECT_FALSE(v->selectedId());
  EXPECT_EQ(paneKind(v), "empty");

  // Month steps keep the selection; the pane shows the charge even unlisted.
  v->tapEntry(cafe);
  v->setMode(CardActivityMode::month);  // a mode change clears it
  EXPECT_FALSE(v->selectedId());
  v->setMode(CardActivityMode::recent);
  v->tapEntry(entryOf(v, "Cafe"));
  v->setMode(CardActivityMode::month);
  v->tapEntry(entryOf(v, "Cafe"));
  // From March 2025 back to December 2024, before the earliest seeded charge, so Cafe is no longer
  // listed while its id stays selected.
  v->shiftMonth(-3);
  EXPECT_EQ(entryOf(v, "Cafe"), -1);
  EXPECT_EQ(paneKind(v), "charge:" + cafeId);

  // With the info panel open the pane shows it; a tap closes it and selects
  // the charge even when it was the selected one.
  v->shiftMonth(3);
  test::click(test::buttonWithText(page, "Info"));
  settle();
  ASSERT_TRUE(page->infoOpen());
  // Opening the panel replaced the view, so the old pointer must not be used from here on.
  v = page->cardActivity();
  EXPECT_EQ(paneKind(v), "info");
  EXPECT_EQ(v->mode(), CardActivityMode::month);  // carried over the rebuild
  EXPECT_EQ(v->selectedId(), cafeId);
  // Without the panel this tap would clear the selection, as it did earlier. With the panel open
  // it only closes the panel and keeps the charge selected.
  v->tapEntry(entryOf(v, "Cafe"));
  settle();
  EXPECT_FALSE(page->infoOpen());
  v = page->cardActivity();
  EXPECT_EQ(v->selectedId(), cafeId);
  EXPECT_EQ(paneKind(v), "charge:" + cafeId);

  // Closing the panel when it is closed builds nothing.
  const int builds = page->bodyBuilds();
  page->closeInfo();
  EXPECT_EQ(page->bodyBuilds(), builds);
}

// The panel is opened before each of the two actions, so both checks that it is closed afterwards
// mean something.
TEST_F(AccountPageTest, PayBilledAndPaymentRowsCloseThePanelAndOpenTheirPages) {
  seedCard();
  AccountPage* page = openPage(AccountPageKind::card, card, 1300);
  // Found by its title: the card's credit caption above it comes and goes.
  const auto billedHeader = [&]() -> CardLedgerSectionHeader* {
    // The view and header are looked up on each call, because new data or the panel can replace
    // them.
    CardActivityView* v = page->cardActivity();
    for (int i = 0; i < v->model()->entryCount(); ++i)
      if (v->model()->entry(i).kind == CardLedgerEntry::Kind::header && v->model()->entry(i).title == "READY TO BE BILLED")
        return qobject_cast<CardLedgerSectionHeader*>(v->view()->indexWidget(v->model()->index(i)));
    return nullptr;
  };
  // Its billed section holds only a refund: nothing to pay, no "Pay billed".
  ASSERT_TRUE(billedHeader());
  EXPECT_FALSE(billedHeader()->actionButton());
  // The billed section now holds 30 - 25 = 5 to pay, so its button appears. The open page picks up
  // the write by itself, hence the polling.
  addCharge(30, nyMs(2025, 3, 8, 9), "billed", "Airline");
  ASSERT_TRUE(test::waitFor([&] { return billedHeader() && billedHeader()->actionButton(); }));
  page->toggleInfo();
  settle();
  // Measured once and used for both pages: pop returns to this depth, so the batch page must again
  // be at depth + 1.
  const int depth = nav->depth();
  // Asked for after the panel has opened, since the header from before belongs to the replaced
  // body.
  auto* billed = billedHeader();
  ASSERT_TRUE(billed && billed->actionButton());
  EXPECT_EQ(billed->actionButton()->text(), "Pay billed");
  test::click(billed->actionButton());
  settle();
  EXPECT_FALSE(page->infoOpen());
  ASSERT_EQ(nav->depth(), depth + 1);
  // Not built here: its placeholder stands in.
  auto names = [&](const QString& screen) {
    for (QLabel* l : nav->topPage()->findChildren<QLabel*>())
      if (l->text() == "Placeholder: " + screen) return true;
    return false;
  };
  EXPECT_TRUE(names("CcReconcileScreen"));
  nav->pop();
  settle();

  // A payment row opens its batch's page.
  page->toggleInfo();
  settle();
  CardActivityView* v = page->cardActivity();
  int payment = -1;
  // There is no break, so the last payment is taken: bd, the posted one, as bp stands above it.
  for (int i = 0; i < v->model()->entryCount(); ++i)
    if (v->model()->entry(i).kind == CardLedgerEntry::Kind::payment) payment = i;
  ASSERT_GE(payment, 0);
  v->tapEntry(payment);
  settle();
  EXPECT_FALSE(page->infoOpen());
  ASSERT_EQ(nav->depth(), depth + 1);
  EXPECT_TRUE(names("CcBatchDetailScreen"));
}

TEST_F(AccountPageTest, OnlyTheVisibleRowsArePainted) {
  card = addCard();
  // One transaction around the inserts saves 600 separate commits.
  db().transaction([&] {
    // One charge per hour going back from March 1. The cast is needed: 599 * 3,600,000 is
    // 2,156,400,000, which is more than a 32-bit int can hold.
    for (int i = 0; i < 600; ++i) addCharge(5, nyMs(2025, 3, 1) - qint64(i) * 3'600'000, "pending");
  });
  AccountPage* page = openPage(AccountPageKind::card, card, 1200);
  CardActivityView* v = page->cardActivity();
  // 600 charges and one caption.
  ASSERT_EQ(v->model()->entryCount(), 601);
  // Cleared after the page has settled, so only the repaint below is counted. repaint() paints
  // before it returns, and the counter can be read at once.
  v->delegate()->paintedRows = 0;
  v->view()->viewport()->repaint();
  EXPECT_GT(v->delegate()->paintedRows, 0);
  // A loose upper limit for what fits in a window 900 high; painting the whole ledger would give
  // about 600.
  EXPECT_LT(v->delegate()->paintedRows, 40);
}

TEST_F(AccountPageTest, WideFromNineHundredPixelsKeepingSectionAndPanel) {
  const QString acct = addAccount("Everyday");
  // Written before the page opens, because openPage waits for the bank account's snapshot summary.
  bankAccountsDao(db()).insertSnapshot(acct, 500, nyMs(2025, 3, 1, 23));
  AccountPage* page = openPage(AccountPageKind::bank, acct, 899);
  EXPECT_EQ(page->body(), AccountPage::Body::narrow);
  EXPECT_EQ(page->title(), "Everyday");
  page->setSection(AccountPageSection::upcoming);
  window->resize(900, 900);
  // The navigator is resized together with the window, so that the page really gets the new width.
  // 899 and 900 are the two sides of the switch.
  nav->resize(900, 900);
  settle();
  EXPECT_EQ(page->body(), AccountPage::Body::wide);
  EXPECT_EQ(page->section(), AccountPageSection::upcoming);
  page->toggleInfo();
  settle();
  // The upcoming view carries the panel at its right, 370 wide.
  QWidget* upcoming = test::named(page, "accountUpcomingView");
  ASSERT_TRUE(upcoming);
  QList<AccountInfoPanel*> panels = shown<AccountInfoPanel>(upcoming);
  ASSERT_EQ(panels.size(), 1);
  EXPECT_EQ(panels[0]->width(), 370);
  window->resize(899, 900);
  nav->resize(899, 900);
  settle();
  EXPECT_EQ(page->body(), AccountPage::Body::narrow);
  // The open flag outlives the change to narrow even though no panel is visible there.
  EXPECT_TRUE(page->infoOpen());
  EXPECT_EQ(page->section(), AccountPageSection::upcoming);
  EXPECT_TRUE(shown<AccountInfoPanel>(page).isEmpty());  // narrow: the panel lives in a sheet
}

TEST_F(AccountPageTest, AMissingAccountSaysSoUnderAnEmptyTitle) {
  // The database is not empty, so the page has to miss this particular id and not just find no
  // accounts.
  addAccount("Other");
  shownWindow(1000, 700);
  for (AccountPageKind kind : {AccountPageKind::bank, AccountPageKind::card}) {
    // openPage does not fit here: it also waits for a summary or stats, while this test waits for
    // the missing state.
    auto* page = pushScreen(new AccountPage({kind, QStringLiteral("nope")}));
    ASSERT_TRUE(test::waitFor([&] { return page->body() == AccountPage::Body::missing; }));
    settle();
    EXPECT_EQ(page->title(), "");
    QLabel* l = test::named<QLabel>(page, "accountMissing");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->text(), "This account is no longer available.");
  }
}

TEST_F(AccountPageTest, NarrowActivityHasOneCaptionPerDayAndTheLink) {
  const QString acct = addAccount("Everyday");
  bankAccountsDao(db()).insertSnapshot(acct, 500, nyMs(2025, 3, 1, 23));
  AccountPage* page = openPage(AccountPageKind::bank, acct, 600);
  EXPECT_EQ(test::named<QLabel>(page, "activityEmpty")->text(), "No activity yet");
  // Only the beginning is compared, which leaves the rest of the button's text free.
  EXPECT_TRUE(test::named<QPushButton>(page, "activitySeeAll")->text().startsWith(
      "See all activity (search, filters, export)"));

  addExpense(acct, 12, nyMs(2025, 3, 5, 9));
  // Same day as the expense before it, so three rows must give two day captions.
  addExpense(acct, 30, nyMs(2025, 3, 5, 18));
  addReceived(acct, 25, nyMs(2025, 3, 4, 9));
  ASSERT_TRUE(test::waitFor([&] { return shown<ActivityRow>(page).size() == 3; }));
  settle();
  QStringList days;
  for (QLabel* l : shown<QLabel>(page, "activityDay")) days << l->text();
  EXPECT_EQ(days, (QStringList{"Mar 5, 2025", "Mar 4, 2025"}));
  EXPECT_FALSE(test::named<QLabel>(page, "activityEmpty"));
  QList<ActivityRow*> rows = shown<ActivityRow>(page);
  // Newest day first: the receipt of March 4 comes after the two expenses of March 5.
  EXPECT_EQ(rows[2]->amountText(), "+$25.00");
  EXPECT_EQ(rows[2]->amountColor(), QColor(0xFF2E9D47));
  EXPECT_EQ(rows[0]->amountColor(), appColors().onSurface);
}

// Narrow rows turn the sign just as the ledger does: the stored 25 is shown with a minus, and the
// stored -25 as "+$25.00".
TEST_F(AccountPageTest, NarrowCardRowsSignAndStatusAndTheInfoSheet) {
  card = addCard();
  addCharge(25, nyMs(2025, 3, 5, 9), "billed", "Shop");
  addCharge(-25, nyMs(2025, 3, 4, 9), "paid", "Refund");
  AccountPage* page = openPage(AccountPageKind::card, card, 600);
  QList<ActivityRow*> rows = shown<ActivityRow>(page);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->subtitle(), "Ready to be billed");
  EXPECT_TRUE(rows[0]->amountText().startsWith("-")) << rows[0]->amountText().toStdString();
  EXPECT_EQ(rows[0]->amountColor(), appColors().onSurface);
  EXPECT_EQ(rows[1]->amountText(), "+$25.00");
  // The separator is not ASCII, so the literal is read as UTF-8.
  EXPECT_TRUE(rows[1]->subtitle().endsWith(QString::fromUtf8(" · Paid"))) << rows[1]->subtitle().toStdString();

  ModalOverlay* sheet = nullptr;
  test::click(test::buttonWithText(page, "Info"));
  pumpEvents(3);
  sheet = test::topOverlay(window.get());
  ASSERT_TRUE(sheet);
  QWidget* content = sheet->findChild<QWidget*>("accountInfoSheet");
  ASSERT_TRUE(content);
  EXPECT_EQ(content->height(), 720);  // 80 % of the window
  // On a narrow page the Info button opens a sheet over the window and leaves the page's own panel
  // flag alone.
  EXPECT_FALSE(page->infoOpen());
}

}  // namespace
}  // namespace cw
