/*
 * Gives the card view tests one stored card, a fixed time and helpers to fill the database, show
 * widgets and drive them. SetUp() inserts the card and keeps its id, which the data helpers then
 * use. Widgets need host() first, directly or through openTab(), because it creates the stack that
 * pages are pushed on. After an action, settle() lets queued work finish before a test reads the
 * result.
 */
#pragma once

#include <QScrollArea>

#include "../daos_accounts/dao_fixture.h"
#include "../ui_controls2/controls2_fixture.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/components/billing_state_banner.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "shared/widgets/card_frame.h"
#include "features/credit_cards/ui/components/card_summary_strip.h"
#include "features/credit_cards/ui/components/cc_misc_widgets.h"
#include "features/credit_cards/ui/components/charge_columns.h"
#include "features/credit_cards/ui/components/focused_screens.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "features/credit_cards/ui/components/section_tiles.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/widget_rows_view.h"
#include "support/new_york_time.h"

namespace cw::test {

// One card on a fresh database, the clock at noon on 20 March 2024 (New
// York), and a window with a page stack to show the views in.
class CardViewTest : public Controls2Test {
 protected:
  ScopedClockOverride clock{localMs(2024, 3, 20, 12)};
  QString cardId;
  // Null until host() has run; its window is the parent and owns it.
  PageStack* stack = nullptr;

  void SetUp() override {
    Controls2Test::SetUp();
    NewCreditCard card;
    card.name = QStringLiteral("Travel Card");
    card.cardColor = QStringLiteral("#1B3A6B");
    card.dueDay = 15;
    card.apr = 0.2499;
    card.creditLimit = 5000;
    card.lastFour = QStringLiteral("4242");
    card.cardNetwork = QStringLiteral("visa");
    cardId = cards().insertCard(card);
  }

  CreditCardsDao& cards() { return creditCardsDao(db()); }
  // Reads the database afresh on each call, so a copy taken earlier doesn't show later changes.
  // The result is dereferenced unchecked: the card must exist.
  CreditCardWithStats stats() { return *cards().getCardWithStatsById(cardId); }
  void setColumn(const QString& column, const SqlValue& value) {
    // A column name can't be a bound parameter in SQL, so it is pasted into the text; the value
    // and the id are bound.
    db().customStatement(QStringLiteral("UPDATE credit_cards SET %1 = ? WHERE id = ?").arg(column), {value, cardId},
                         {"credit_cards"});
  }
  qint64 count(const QString& sql, const SqlParams& params = {}) {
    // Takes the first field of the first row, so the query must return a row, as a COUNT does even
    // when nothing matches.
    return db().customSelect(sql, params).front().at(0).toInteger();
  }

  QString addCharge(const QString& merchant, double amount, qint64 date, const QString& status = "pending",
                    const std::optional<QString>& category = std::nullopt,
                    const std::optional<QString>& notes = std::nullopt) {
    NewCcCharge c;
    c.cardId = cardId;
    c.merchant = merchant;
    c.amount = amount;
    c.chargeDate = date;
    c.categoryId = category;
    c.notes = notes;
    c.status = status;
    return cards().insertCharge(c);
  }

  QWidget* host(int width, int height) {
    QWidget* w = makeShownWindow(width, height);
    stack = new PageStack(w);
    // No layout manages the stack, so its size is set by hand and doesn't follow a later resize of
    // the window.
    stack->setGeometry(0, 0, width, height);
    stack->show();
    return w;
  }
  // The tab on a page of its own in a window of that size.
  PerCardTab* openTab(int width = 1200, int height = 800) {
    host(width, height);
    auto* tab = new PerCardTab(stats());
    stack->pushPage(tab);
    pumpEvents();
    return tab;
  }
  template <class Page>
  Page* topPage() {
    pumpEvents();
    // The cast gives null when the top page is of another type, so tests assert the result before
    // using it.
    return stack ? qobject_cast<Page*>(stack->currentWidget()) : nullptr;
  }
  void settle() {
    pumpEvents();
    // Objects released with deleteLater() wait for an event loop, which a test body doesn't run,
    // so their deletion is sent by hand. The second pump handles what the deletions set off.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  // Types into the field and lets the debounce fire at once.
  template <class View>
  void search(View* view, const QString& text) {
    view->searchField()->setText(text);
    // Restarting with 0 also replaces the timer's normal interval, so check that interval before
    // searching.
    view->debounce()->start(0);
    settle();
  }
};

// Keeps order and duplicates, so comparing the result also checks how the charges are sorted.
inline QStringList merchants(const std::vector<CcChargeRow>& charges) {
  QStringList out;
  for (const CcChargeRow& c : charges) out << c.merchant;
  return out;
}

}  // namespace cw::test
