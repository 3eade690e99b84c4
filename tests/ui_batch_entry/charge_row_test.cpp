// The card charge line: its texts, the reward and three-line rules, "Mark
// as billed", the swipe to hide and the tap.
#include "batch_fixture.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "features/credit_cards/ui/components/charge_row.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"

using namespace cw;
using namespace cw::test;

namespace {

// Shows single charge lines in a window and checks their texts, their optional parts and their
// reactions to clicks and drags. show() builds a row from a charge, with or without its card, and
// drag() feeds it synthetic mouse events for the swipe. Tests that write add a charge to the
// fixture database first, read it through rowOf(), and afterwards query the table. Rows are built
// anew after a write, so each one shows the charge as it was read at that moment.
class ChargeRowTest : public BatchEntryTest {
 protected:
  CcChargeRow rowOf(const QString& id) {
    for (const CcChargeRow& c : cards().charges())
      if (c.id == id) return c;
    ADD_FAILURE() << "no charge";
    return {};
  }
  CreditCardWithStats card() {
    for (const CreditCardWithStats& c : cards().cardsWithStats())
      if (c.id == cardId) return c;
    return {};
  }
  // withCard decides whether the row knows its card, which the tap needs to open the detail;
  // cardName adds the card's name to the date line.
  ChargeRow* show(const CcChargeRow& charge, bool withCard = true, bool cardName = false) {
    makeShownWindow(600, 400);
    auto* row = new ChargeRow(charge, cardName, withCard ? std::optional<CreditCardWithStats>(card()) : std::nullopt,
                              window.get());
    row->setGeometry(0, 0, 600, row->sizeHint().height());
    row->show();
    settle();
    return row;
  }
  // The distance must be a multiple of 20, because the loop ends only when x hits toX exactly; 100
  // to 500 gives 20 moves. Every event is sent straight to the widget at height 20.
  void drag(QWidget* w, int fromX, int toX) {
    const QPointF from(fromX, 20), to(toX, 20);
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    for (int x = fromX; x != toX; x += (toX > fromX ? 20 : -20)) {
      const QPointF at(x, 20);
      // A move has no button of its own but carries the left one as held, which is how a drag
      // differs from mere hovering.
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(w, &move);
    }
    // The last move stops one step short of the end, so the release is the event that brings the
    // full distance.
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
    settle();
  }
};

TEST_F(ChargeRowTest, RewardAndThreeLineRules) {
  struct Case {
    const char* name;
    double amount;
    std::optional<double> rate, manual;
    std::optional<QString> flag, notes;
    QString reward;  // empty: no reward line
    bool threeLine;
  };
  // The manual rate beats the card's: 50 at 2 percent earns 1.00, not 2.50. Below a cent nothing
  // is shown, as 0.40 at 2 percent is 0.008. A reward, a flag or notes each make the row three
  // lines high.
  const Case cases[] = {
      {"manual wins", 50, 5.0, 2.0, std::nullopt, std::nullopt, QStringLiteral("Earned $1.00 back"), true},
      {"below a cent", 0.40, 2.0, std::nullopt, std::nullopt, std::nullopt, QString(), false},
      {"credit", -20, 3.0, std::nullopt, std::nullopt, std::nullopt, QString(), false},
      {"no percent", 20, std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString(), false},
      {"flag", 20, std::nullopt, std::nullopt, QStringLiteral("monthly"), std::nullopt, QString(), true},
      {"notes", 20, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("for the trip"), QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These rows exist only in memory, so they are shown without a card and nothing looks them up.
    CcChargeRow charge;
    charge.id = QStringLiteral("c1");
    charge.merchant = QStringLiteral("Shop");
    charge.amount = c.amount;
    charge.rewardPercent = c.rate;
    charge.manualRewardPercent = c.manual;
    charge.subscriptionFlag = c.flag;
    charge.notes = c.notes;
    charge.status = QStringLiteral("billed");
    ChargeRow* row = show(charge, false);
    auto* reward = row->findChild<QLabel*>(QStringLiteral("rewardText"));
    // A missing label and an empty text count as the same here, both meaning no reward line.
    EXPECT_EQ(reward ? reward->text() : QString(), c.reward);
    EXPECT_EQ(row->isThreeLine(), c.threeLine);
  }
  EXPECT_EQ(ChargeSubscriptionChip::textFor(QStringLiteral("monthly")), QStringLiteral("Recurring monthly"));
  EXPECT_EQ(ChargeSubscriptionChip::textFor(QStringLiteral("annual")), QStringLiteral("Annual"));
  EXPECT_EQ(ChargeSubscriptionChip::textFor(QStringLiteral("quarterly")), QStringLiteral("Quarterly"));
  // A flag without a text of its own is shown as it is.
  EXPECT_EQ(ChargeSubscriptionChip::textFor(QStringLiteral("weekly")), QStringLiteral("weekly"));
}

TEST_F(ChargeRowTest, DateLineAmountAndMarkAsBilled) {
  const QString pending = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9), std::nullopt, "pending");
  ChargeRow* row = show(rowOf(pending), true, true);
  EXPECT_EQ(row->dateLine(), QStringLiteral("Jun 1, 2026  ·  Travel Card  ·  Pending"));
  ASSERT_TRUE(row->markBilledButton());
  EXPECT_EQ(row->markBilledButton()->toolTip(), QStringLiteral("Mark as billed"));
  click(row->markBilledButton());
  settle();
  EXPECT_EQ(text("SELECT status FROM cc_charges WHERE id = ?", {pending}), QStringLiteral("billed"));
  row = show(rowOf(pending), true, false);
  // A billed charge carries no status in its line; with the card name off as well, only the date
  // is left.
  EXPECT_EQ(row->dateLine(), QStringLiteral("Jun 1, 2026"));
  EXPECT_FALSE(row->markBilledButton());
  const QString credit = addCharge(QStringLiteral("Refund"), -20, localMs(2026, 6, 2, 9));
  row = show(rowOf(credit));
  // In the list a credit keeps its minus, while the detail shows the same kind of charge with a
  // plus.
  EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("chargeAmount"))->text(), QStringLiteral("-$20.00"));
}

TEST_F(ChargeRowTest, SwipeTowardsTheStartAsksThenHides) {
  const QString charge = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9));
  ChargeRow* row = show(rowOf(charge));
  // A swipe the wrong way neither moves the row nor asks anything.
  drag(row, 100, 500);  // the other way
  EXPECT_EQ(row->swipeOffset(), 0);
  EXPECT_FALSE(topOverlay(window.get()));

  drag(row, 500, 100);
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("hideQuestion"))->text(),
            QStringLiteral("Hide \"Cafe\" ($12.00)?"));
  pressInTop("cancelHide");
  // Cancelling slides the row back, which leaves it ready for the second swipe below.
  EXPECT_EQ(row->swipeOffset(), 0);
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_charges WHERE id = ?", {charge}), 0);

  drag(row, 500, 100);
  pressInTop("confirmHide");
  // The charge is marked hidden and its row kept in the table.
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_charges WHERE id = ?", {charge}), 1);
}

TEST_F(ChargeRowTest, TapOpensTheDetailOnlyWithACard) {
  const QString charge = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 1, 9));
  // Without a card the tap does nothing, as the detail can't be opened.
  ChargeRow* row = show(rowOf(charge), false);
  click(row);
  settle();
  EXPECT_FALSE(topOverlay(window.get()));
  row = show(rowOf(charge), true);
  click(row);
  settle();
  ModalOverlay* o = topOverlay(window.get());
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->findChild<CardDetailChargeContent*>());
}

TEST_F(ChargeRowTest, Gallery) {
  const QString a = addCharge(QStringLiteral("Streaming Plus"), 15.99, localMs(2026, 6, 1, 9), "entertainment",
                              "pending");
  // Flag and manual rate together give the first row both a chip and a reward text: 15.99 at 3
  // percent is about 0.48, well above the one cent limit.
  db().customStatement("UPDATE cc_charges SET subscription_flag = 'monthly', manual_reward_percent = 3 WHERE id = ?",
                       {a}, {"cc_charges"});
  const QString b = addCharge(QStringLiteral("Hotel Refund"), -60, localMs(2026, 6, 2, 9));
  cards().updateChargeNotes(b, QStringLiteral("Returned a night early after the conference ended"));
  const QString c = addCharge(QStringLiteral("Grocer"), 42.10, localMs(2026, 6, 3, 9), "grocery-food");
  for (int width : {360, 760}) {
    makeShownWindow(width, 320);
    auto* column = new QVBoxLayout(window.get());
    // The rows are created without a parent; the window's layout takes them in, and the window
    // then owns them.
    for (const QString& id : {a, b, c}) column->addWidget(new ChargeRow(rowOf(id), true, card()));
    // The stretch takes the spare height, so the rows keep their natural height at the top.
    column->addStretch(1);
    settle();
    saveGalleryShot(window.get(), QStringLiteral("card_charge_rows_%1").arg(width));
  }
}

}  // namespace
