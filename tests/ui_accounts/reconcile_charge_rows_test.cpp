#include <QImage>
#include <QLabel>
#include "accounts_ui_fixture.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"

namespace cw {
namespace {

using test::named;
using test::nyMs;
using test::settle;
using test::textOf;

class ReconcileRowsTest : public test::AccountsUiTest {
 protected:
  // ccChargeViews() hands out shared state that can be assigned to, so the fixture keeps a copy
  // from before its changes.
  CcChargeViews saved;
  int details = 0;
  std::optional<bool> editAnswer;
  void SetUp() override {
    AccountsUiTest::SetUp();
    saved = ccChargeViews();
    // Both hooks capture this fixture, so they must not stay installed once the test is over.
    ccChargeViews().showDetail = [this](QWidget*, const CcChargeRow&, const CreditCardWithStats&) { ++details; };
    ccChargeViews().showEdit = [this](QWidget*, const CcChargeRow&, std::function<void(bool)> done) {
      // With editAnswer unset, done is never called, as if the edit had been left without an
      // answer.
      if (editAnswer) done(*editAnswer);
    };
    shownWindow(700, 600);
  }
  void TearDown() override {
    // Restored before the base class tears down, so the hooks pointing at this fixture go first.
    ccChargeViews() = saved;
    AccountsUiTest::TearDown();
  }
  template <class W>
  W* host(W* w) {
    w->setParent(window.get());
    w->setGeometry(0, 0, 600, 300);
    w->show();
    settle();
    return w;
  }
  // Writes the card before the charge that refers to it, then returns a row with the same values
  // and the new ids. Actions on that row therefore reach a real record.
  CcChargeRow stored(double amount, const QString& status = QStringLiteral("billed")) {
    NewCreditCard c;
    c.name = QStringLiteral("Visa");
    const QString card = creditCardsDao(db()).insertCard(c);
    NewCcCharge n;
    n.cardId = card;
    n.amount = amount;
    n.chargeDate = nyMs(2025, 3, 3, 12);
    n.merchant = QStringLiteral("Corner Cafe");
    n.status = status;
    CcChargeRow r;
    r.id = creditCardsDao(db()).insertCharge(n);
    r.cardId = card;
    r.merchant = n.merchant;
    r.amount = amount;
    r.chargeDate = n.chargeDate;
    r.status = status;
    return r;
  }
  qint64 hiddenCount() { return count(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE is_hidden = 1")); }
};

TEST_F(ReconcileRowsTest, CreditReadsPlusInGreenInTheColumnAndMinusInTheDetail) {
  CcChargeRow credit = stored(-25);
  auto* row = host(new ChargeColumnRow(credit, CreditCardWithStats{}));
  EXPECT_EQ(row->amountText(), "+$25.00");
  EXPECT_TRUE(row->isCredit());
  EXPECT_EQ(row->amountInk(), QColor::fromRgba(0xFF4CAF50));
  // The painted figure is drawn in its green inside its room.
  const QImage shot = row->grab().toImage();
  // A single pixel of exactly the expected colour is enough. Smoothed glyph edges blend with the
  // background, so the search runs over the whole room and stops at the first match.
  bool inked = false;
  const QRect room = row->amountRect();
  for (int x = room.left(); x <= room.right() && !inked; ++x)
    for (int y = room.top(); y <= room.bottom() && !inked; ++y) inked = shot.pixelColor(x, y) == row->amountInk();
  EXPECT_TRUE(inked);
  // The painted figure is not a label, so the accessible name has to carry the signed amount as
  // well.
  EXPECT_TRUE(row->accessibleName().endsWith(QStringLiteral("+$25.00")));
  QTest::mouseClick(row, Qt::LeftButton);
  EXPECT_EQ(details, 1);
  auto* detail = host(new ReconcileChargeDetail(credit, {}, {}));
  EXPECT_EQ(textOf(detail, "detailAmount"), "-$25.00");
  // Nothing beyond the two lines, the divider and the buttons.
  EXPECT_FALSE(named(detail, "detailCategory"));
  // stored() sets no category, notes or subscription flag, and the detail must leave out the parts
  // that would show them.
  EXPECT_FALSE(named(detail, "chargeNotes"));
  EXPECT_FALSE(named(detail, "subscriptionChip"));
}

TEST_F(ReconcileRowsTest, RewardLineFromOneCent) {
  CcChargeRow c;
  c.merchant = QStringLiteral("Shop");
  c.amount = 0.9;
  c.rewardPercent = 1.0;  // 0.009
  auto* below = host(new ChargeColumnRow(c, CreditCardWithStats{}));
  // 0.9 at 1 % earns 0.009, under a cent, so the line is left out rather than shown as a rounded
  // amount.
  EXPECT_FALSE(named(below, "chargeReward"));
  c.amount = 1.0;  // 0.01
  auto* at = host(new ChargeColumnRow(c, CreditCardWithStats{}));
  EXPECT_EQ(textOf(at, "rewardText"), "$0.01");
}

TEST_F(ReconcileRowsTest, StatusPills) {
  // The first two statuses have their own wording; "paid" has none and appears just as it is
  // stored, with the outline colour checked below.
  for (auto [status, text] : {std::pair{"pending", "Pending"}, std::pair{"billed", "Billed"}, std::pair{"paid", "paid"}}) {
    CcChargeRow c;
    c.status = QString::fromLatin1(status);
    auto* d = host(new ReconcileChargeDetail(c, {}, {}));
    EXPECT_EQ(textOf(d, "statusPill"), QString::fromLatin1(text));
  }
  EXPECT_EQ(chargeStatusColor("paid"), appColors().outline);
  EXPECT_EQ(chargeStatusColor("pending"), QColor::fromRgba(0xFFFFA000));
}

TEST_F(ReconcileRowsTest, DeleteAsksThenHidesThenTellsTheChange) {
  CcChargeRow c = stored(40);
  int changed = 0;
  auto* d = host(new ReconcileChargeDetail(c, {}, [&] { ++changed; }));
  QTest::mouseClick(named<QPushButton>(d, "deleteCharge"), Qt::LeftButton);
  settle();
  EXPECT_EQ(textOf(window.get(), "deleteChargeText"), "Remove \"Corner Cafe\" from this reconciliation?");
  QTest::mouseClick(named<QPushButton>(window.get(), "cancelDelete"), Qt::LeftButton);
  settle();
  // Cancel must leave both the record and the callback untouched.
  EXPECT_EQ(hiddenCount(), 0);
  EXPECT_EQ(changed, 0);
  // Opens the same question as the button does, this time by calling the method directly.
  d->confirmDelete();
  settle();
  QTest::mouseClick(named<QPushButton>(window.get(), "confirmDelete"), Qt::LeftButton);
  settle();
  EXPECT_EQ(hiddenCount(), 1);
  EXPECT_EQ(changed, 1);
}

TEST_F(ReconcileRowsTest, AFailedDeleteIsOnlyLogged) {
  CcChargeRow c = stored(40);
  int changed = 0;
  auto* d = host(new ReconcileChargeDetail(c, {}, [&] { ++changed; }));
  // Deleting a charge sets is_hidden on its row, so it is an update, and blocking updates of this
  // table is what makes it fail.
  failUpdatesOf(QStringLiteral("cc_charges"));
  d->confirmDelete();
  settle();
  QTest::mouseClick(named<QPushButton>(window.get(), "confirmDelete"), Qt::LeftButton);
  settle();
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(hiddenCount(), 0);
  // The user gets no message, and since the callback stays silent too, the error log is the one
  // trace of the failure.
  EXPECT_TRUE(snack().isEmpty());
  EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM error_log")), 1);
}

TEST_F(ReconcileRowsTest, EditTellsTheChangeOnlyWhenSaved) {
  int changed = 0;
  // An empty row will do, because the replaced edit hook ignores the charge. That hook also
  // answers during the click, so the counter can be read without settling.
  auto* d = host(new ReconcileChargeDetail(CcChargeRow{}, {}, [&] { ++changed; }));
  editAnswer = false;
  QTest::mouseClick(named<QPushButton>(d, "editCharge"), Qt::LeftButton);
  EXPECT_EQ(changed, 0);
  editAnswer = true;
  QTest::mouseClick(named<QPushButton>(d, "editCharge"), Qt::LeftButton);
  EXPECT_EQ(changed, 1);
}

// Without a replacement a tap opens the card charge sheet itself (it once
// went to a route nothing served, showing a placeholder page).
TEST_F(ReconcileRowsTest, DefaultViewsOpenTheChargeSheet) {
  // Undoes the replacement from SetUp, so the tap takes the default path.
  ccChargeViews() = saved;
  CcChargeRow charge = stored(12);
  auto* row = host(new ChargeColumnRow(charge, CreditCardWithStats{}));
  QTest::mouseClick(row, Qt::LeftButton);
  settle();
  EXPECT_TRUE(window->findChild<CardDetailChargeContent*>());
}

}  // namespace
}  // namespace cw
