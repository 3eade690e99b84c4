/*
 * The screen for recording a bank balance is tested from opening to save, including its check of
 * the typed figure against the expected one. Tests put accounts and earlier snapshots into the
 * database, set the clock where the time of day matters and push the screen, with or without a
 * chosen account. They then type a balance and either save it or let the difference be computed,
 * directly or through the delay timer. Results are read from the screen, the navigator's depth,
 * the snapshots and the launcher's opened links.
 */
#include <QTimer>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/components/snapshot_form_parts.h"

namespace cw {
namespace {

class SnapshotScreenTest : public test::AccountsUiTest {};

TEST_F(SnapshotScreenTest, NoAccountsShowsThePageWithoutAForm) {
  shownWindow(500);
  auto* s = pushScreen(new AddBankSnapshotScreen({}));
  EXPECT_FALSE(s->hasForm());
  EXPECT_TRUE(s->findChild<QWidget*>("noAccountsState"));
  shoot("snapshot_no_accounts_narrow");
}

TEST_F(SnapshotScreenTest, SavesOneSnapshotStampedElevenAndCloses) {
  const QString id = addAccount("Checking");
  bankAccountsDao(db()).insertSnapshot(id, 1000, test::nyMs(2025, 3, 1, 23));
  // One minute before eleven, so the snapshot's time of 23:00 still lies ahead of the clock.
  clock.set(test::nyMs(2025, 3, 12, 22, 59));
  shownWindow(500);
  auto* s = pushScreen(new AddBankSnapshotScreen({}));
  ASSERT_EQ(s->selectedAccountId(), id);  // the only account
  EXPECT_EQ(s->shownDateText(), "Mar 12, 2025");
  // The same figure as the snapshot of March 1st, written with a comma; it must be read as 1000 to
  // be recognised as unchanged.
  s->balanceField()->setText("1,000.00");
  s->save();
  EXPECT_EQ(s->balanceError(), "This matches your last snapshot - enter your current bank balance");
  s->balanceField()->setText("1,234.50");
  s->save();
  pumpEvents(3);
  // The refused save above must not add to this count, and the depth of 0 below shows that the
  // accepted one closed the page.
  EXPECT_EQ(checkpoints, 1);
  EXPECT_EQ(nav->depth(), 0);
  BankAccountWithSnapshot a = account(id);
  EXPECT_DOUBLE_EQ(*a.lastBalance, 1234.5);
  EXPECT_EQ(*a.lastSnapshotDate, test::nyMs(2025, 3, 12, 23, 0));
  // A second save the same evening replaces the day's snapshot.
  clock.set(test::nyMs(2025, 3, 12, 23, 30));
  // At 23:30 the usual 23:00 has already passed, so the day's snapshot is stamped 23:59 instead.
  auto* again = pushScreen(new AddBankSnapshotScreen({id, std::nullopt, std::nullopt, false}));
  again->balanceField()->setText("1,300");
  again->save();
  pumpEvents(3);
  // Two, not three: the one of March 1st and a single one for March 12th.
  EXPECT_EQ(bankAccountsDao(db()).getSnapshotCount(id), 2);
  a = account(id);
  EXPECT_DOUBLE_EQ(*a.lastBalance, 1300);
  EXPECT_EQ(*a.lastSnapshotDate, test::nyMs(2025, 3, 12, 23, 59));
}

TEST_F(SnapshotScreenTest, TwoAccountsSelectNothingAndSaveDoesNothing) {
  addAccount("A");
  addAccount("B");
  shownWindow(500);
  // The given id matches no account, and with two to choose from the screen does not pick one
  // itself. Saving must then write nothing and leave the page open, as the depth of 1 shows.
  auto* s = pushScreen(new AddBankSnapshotScreen({QString("missing"), std::nullopt, std::nullopt, false}));
  EXPECT_FALSE(s->selectedAccountId());
  s->balanceField()->setText("10");
  s->save();
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_snapshots"), 0);
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(SnapshotScreenTest, DebouncedDriftAndDisputeAfterTodaysSave) {
  const QString id = addAccount("Checking");
  bankAccountsDao(db()).insertSnapshot(id, 1000, test::nyMs(2025, 3, 1, 23));
  addReceived(id, 100, test::nyMs(2025, 3, 5, 9));
  // Without this snapshot the expected figure would be 1,000 + 100 received = 1,100; today's 1,050
  // takes precedence.
  bankAccountsDao(db()).insertOrUpsertTodaySnapshot(id, test::nyMs(2025, 3, 12, 23), 1050);
  shownWindow(500);
  auto* s = pushScreen(new AddBankSnapshotScreen({id, QString("Given"), std::nullopt, false}));
  // Opening the screen may already have computed once, so the count is compared with this starting
  // value and not with 0.
  const int before = s->driftRecomputations();
  ASSERT_TRUE(s->driftInputs());
  EXPECT_DOUBLE_EQ(s->driftInputs()->expected, 1050);  // today's figure, which a new one replaces
  EXPECT_FALSE(s->driftPanel()->isVisibleTo(s)) << "no difference before a figure is typed";
  EXPECT_FALSE(s->disputeButton()->isVisibleTo(s));
  typeInto(s->balanceField(), "1000");
  // Typing merely starts the timer, so nothing is recomputed until it fires.
  EXPECT_EQ(s->driftRecomputations(), before);
  ASSERT_TRUE(s->debounceTimer()->isActive());
  EXPECT_EQ(s->debounceTimer()->interval(), 350);
  s->debounceTimer()->setInterval(0);  // drive the pending timer without waiting
  pumpEvents(5);
  EXPECT_EQ(s->driftRecomputations(), before + 1);
  ASSERT_TRUE(s->driftResult());
  // Typed minus expected: 1,000 − 1,050 = −50. The sign tells that the bank shows less, and the
  // size is large enough for the error tone.
  EXPECT_DOUBLE_EQ(s->driftResult()->discrepancyAmount, -50);
  EXPECT_TRUE(s->disputeButton()->isVisibleTo(s));
  EXPECT_TRUE(s->driftPanel()->isVisibleTo(s));
  EXPECT_TRUE(s->driftPanel()->usesErrorTone());
  shoot("snapshot_drift_dispute_narrow");
  s->fileDispute();
  ASSERT_EQ(nav->depth(), 2);
  // Either page is accepted: a placeholder that names the route, or the real screen if it is
  // registered.
  EXPECT_TRUE(nav->topPage()->property(kPlaceholderProperty).toString().contains("document-error") ||
              nav->topPage()->objectName() == "DocumentBankErrorScreen");
}

// With nothing recorded since today's figure, the typed one is still
// checked against it: a dollar off is no difference, ten are one, in amber.
TEST_F(SnapshotScreenTest, WithoutMovementsATypedFigureIsCheckedInAmberUnderTwentyFive) {
  const QString id = addAccount("Checking");
  bankAccountsDao(db()).insertSnapshot(id, 1000, test::nyMs(2025, 3, 1, 23));
  bankAccountsDao(db()).insertOrUpsertTodaySnapshot(id, test::nyMs(2025, 3, 12, 23), 1500);
  shownWindow(900);
  auto* s = pushScreen(new AddBankSnapshotScreen({id, std::nullopt, std::nullopt, false}));
  s->balanceField()->setText("1501");
  // Called directly, which skips the typing delay.
  s->recomputeDrift();
  // A difference of 1 still yields a result; it is just too small for the panel to be shown.
  ASSERT_TRUE(s->driftResult());
  EXPECT_FALSE(s->driftPanel()->isVisibleTo(s));
  s->balanceField()->setText("1510");
  s->recomputeDrift();
  EXPECT_TRUE(s->driftPanel()->isVisibleTo(s));
  // 1,510 − 1,500 = 10 is enough to show the panel and the dispute button, but stays under the 25
  // of the error tone.
  EXPECT_FALSE(s->driftPanel()->usesErrorTone());
  EXPECT_TRUE(s->disputeButton()->isVisibleTo(s));
  shoot("snapshot_amber_wide");
}

TEST_F(SnapshotScreenTest, InstitutionLinksGoThroughTheLauncher) {
  FinancialInstitution appOnly;
  appOnly.id = "x";
  appOnly.name = "App Bank";
  appOnly.mobileUrl = QString("https://play.google.com/store/apps/details?id=com.app");
  InstitutionLinkRow none(appOnly, [](const QString&) {});
  // A store address in mobileUrl does not count as a website, so the row offers no such link.
  EXPECT_FALSE(none.findChild<QWidget*>("websiteLink"));

  addAccount("Checking");
  shownWindow(500);
  auto* s = pushScreen(new AddBankSnapshotScreen({}));
  s->openInstitutionLink("http://bank.example/login");      // refused: not https
  s->openInstitutionLink("javascript:alert(1)");
  // Both refused addresses must stop before the launcher, leaving its list empty for the count
  // below.
  EXPECT_TRUE(launcher.openedLinks().empty());
  s->openInstitutionLink("https://play.google.com/store/apps/details?id=com.app");  // market:// refused first
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0].toString(), "https://play.google.com/store/apps/details?id=com.app");
}

TEST_F(SnapshotScreenTest, RouteOpensTheScreen) {
  addAccount("Checking");
  shownWindow(500);
  // The map holds a name but no account id, and the route must still open the screen.
  nav->pushNamed("/bank-snapshot/add", QVariantMap{{"accountName", "X"}});
  ASSERT_EQ(nav->depth(), 1);
  EXPECT_EQ(nav->topPage()->objectName(), "AddBankSnapshotScreen");
}

}  // namespace
}  // namespace cw
