/*
 * Tests three settings tool screens, the retirement number, the learned merchant mappings and the
 * transfer finder, against the fixture's database with the date held at 16 December 2026. A test
 * writes its rows with the small helpers, opens a screen on the navigator and then compares
 * labels, screen state and table counts. The transfer finder works from the list it has loaded, so
 * a row changed behind its back matters only once linking is tried. pumpEvents() stands between
 * linking or resetting and the checks that follow, so that queued work has run. The last test only
 * saves pictures.
 */
#include <QCheckBox>
#include <QToolButton>

#include "core/clock.h"
#include "core/database/daos/merchant_category_dao.h"
#include "features/settings/ui/tool_screens.h"
#include "core/utils/currency_formatter.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

// Local time, at noon unless an hour is given, which keeps a value well inside its day and month.
qint64 toolMs(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

class ToolScreensTest : public SettingsTest {
 public:
  // Held by the fixture object, so the fixed date lasts for the whole test, TearDown included.
  std::unique_ptr<ScopedClockOverride> clock;

  void SetUp() override {
    SettingsTest::SetUp();
    // December as the current month lets the tests write "i months ago" as month 12 - i for i up
    // to 11.
    clock = std::make_unique<ScopedClockOverride>(toolMs(2026, 12, 16));
  }

  // Builds a new screen on each call, so a loop can reopen one after changing the rows. The tests
  // only borrow the returned pointer and do not delete it.
  template <class Screen>
  Screen* open(int width = 420) {
    return showOnNavigator(new Screen, width, 800);
  }
  // A missing label gives an empty string, so the comparison fails with a readable message instead
  // of crashing on null.
  static QString text(QWidget* w, const char* name) {
    auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
  }
  void addAccount(const QString& id, const QString& name) { db().insert(BankAccountsCompanion::insert(id, name, 1)); }
  // With no account given, bankAccountId is left unset instead of being stored as an empty string.
  void addExpense(const QString& id, double amount, qint64 date, const QString& account = {}) {
    auto e = ExpensesCompanion::insert(id, QStringLiteral("Move"), amount, date, nowMs());
    if (!account.isEmpty()) e.bankAccountId = account;
    db().insert(e);
  }
  void addReceived(const QString& id, double amount, qint64 date, const QString& account) {
    auto r = MoneyReceivedCompanion::insert(id, QStringLiteral("Self"), amount, date, nowMs());
    r.bankAccountId = account;
    r.sourceType = QStringLiteral("transfer");
    db().insert(r);
  }
  // Reads the first column of the first row, so the query has to return at least one row, as
  // SELECT COUNT(*) does.
  qint64 count(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
};

TEST_F(ToolScreensTest, RetirementNeedsTwelveMonthsThenShowsTheRuleOf25) {
  // Expenses in the n months before this one (the current month never counts).
  struct Case {
    int months;
    QString missing, recorded;
  };
  const std::vector<Case> cases = {
      {0, QStringLiteral("12 more months until your FIRE number is ready"),
       QStringLiteral("You have 0 months recorded so far.")},
      {1, QStringLiteral("11 more months until your FIRE number is ready"),
       QStringLiteral("You have 1 month recorded so far.")},
      {11, QStringLiteral("1 more month until your FIRE number is ready"),
       QStringLiteral("You have 11 months recorded so far.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    // The turns reuse the ids e1, e2 and "now", so the rows of the turn before must go first.
    db().customStatement(QStringLiteral("DELETE FROM expenses"));
    for (int i = 1; i <= c.months; ++i) addExpense(QStringLiteral("e%1").arg(i), 100, toolMs(2026, 12 - i, 10));
    // An expense in the current month, there to prove it is left out: with months = 0 the screen
    // must still report 0 months.
    addExpense(QStringLiteral("now"), 999, toolMs(2026, 12, 2));
    auto* screen = open<RetirementCalculatorScreen>();
    EXPECT_EQ(text(screen, "fireMissing"), c.missing);
    // Only the end is compared, so text in front of this sentence does not matter here.
    EXPECT_TRUE(text(screen, "fireRecorded").endsWith(c.recorded)) << text(screen, "fireRecorded").toStdString();
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("fireResult")));
  }

  db().customStatement(QStringLiteral("DELETE FROM expenses"));
  // Month 12 - i would be 0 for i = 12, so that one becomes December 2025. The rows then cover
  // December 2025 to November 2026, twelve full months before the current one.
  for (int i = 1; i <= 12; ++i) addExpense(QStringLiteral("e%1").arg(i), 4000, toolMs(i == 12 ? 2025 : 2026, i == 12 ? 12 : 12 - i, 10));
  auto* screen = open<RetirementCalculatorScreen>();
  EXPECT_DOUBLE_EQ(screen->data().avgMonthly, 4000);
  // 4,000 a month is 48,000 a year, and 25 times that is 1,200,000.
  EXPECT_EQ(text(screen, "fireNumber"), formatCurrency(1'200'000));
  QStringList stats;
  for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("fireStat"))) stats << l->text();
  // The order counts, as the labels are read in child order. The last figure equals the first
  // because 1,200,000 / 25 / 12 is 4,000 again.
  EXPECT_EQ(stats, (QStringList{formatCurrency(4000), formatCurrency(48'000), formatCurrency(1'200'000),
                                formatCurrency(4000)}));
  EXPECT_TRUE(text(screen, "fireHow").endsWith(QStringLiteral("Based on 12 months of expense history (12 months recorded).")));
}

TEST_F(ToolScreensTest, MappingsFilterNamesRemovalAndReset) {
  db().insert(CategoriesCompanion::insert(QStringLiteral("food"), QStringLiteral("Food"), nowMs()));
  auto& maps = db().dao<MerchantCategoryMapDao>();
  maps.upsert(QStringLiteral("food"), QStringLiteral("corner cafe"), false);
  // No category row has this id, so the screen has to fall back to showing the id itself.
  maps.upsert(QStringLiteral("gone-category"), QStringLiteral("old shop"), false);
  auto* screen = open<LearnedMappingsScreen>();
  ASSERT_EQ(screen->shownRows().size(), 2u);
  EXPECT_EQ(screen->categoryLabel(QStringLiteral("food")), QStringLiteral("Food"));
  EXPECT_EQ(screen->categoryLabel(QStringLiteral("gone-category")), QStringLiteral("gone-category"));
  // Both mappings were stored once and unconfirmed, so it does not matter which row's label is
  // found first.
  EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("mappingOrigin"))->text(), QStringLiteral("AI suggested · 1×"));

  // Only model suggestions stored: the filter leaves the empty text.
  screen->setConfirmedOnly(true);
  pumpEvents();
  EXPECT_TRUE(screen->shownRows().empty());
  EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("mappingsEmpty"))->isVisibleTo(screen));

  // The same pair stored again, now as confirmed: the open screen must pick it up and let it
  // through the filter without being reopened.
  maps.upsert(QStringLiteral("food"), QStringLiteral("corner cafe"), true);
  pumpEvents();
  ASSERT_EQ(screen->shownRows().size(), 1u);
  EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("mappingOrigin"))->text().startsWith(QStringLiteral("You confirmed")));

  screen->setConfirmedOnly(false);
  pumpEvents();
  // Which of the two rows goes is not important, since only the number left is checked.
  screen->findChildren<QToolButton*>(QStringLiteral("mappingRemove")).back()->click();
  pumpEvents();
  ASSERT_EQ(screen->shownRows().size(), 1u);

  // Reset while filtered hides every row, the filtered-out ones too.
  maps.upsert(QStringLiteral("food"), QStringLiteral("bakery"), false);
  pumpEvents();
  screen->setConfirmedOnly(true);
  // This only opens a confirmation dialog; the mappings go once its Reset button is clicked below.
  screen->resetAll();
  pumpEvents();
  ASSERT_TRUE(overlay());
  for (QPushButton* b : overlay()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Reset")) b->click();
  pumpEvents();
  EXPECT_EQ(snackbarText(), QStringLiteral("All learned mappings removed"));
  screen->setConfirmedOnly(false);
  EXPECT_TRUE(screen->shownRows().empty());
  // Removal marks rows as hidden, so the table is asked for visible rows and not for its total
  // size.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM merchant_category_map WHERE is_hidden = 0")), 0);
}

TEST_F(ToolScreensTest, TransferFinderLinksTheChosenPairsAndReselects) {
  addAccount(QStringLiteral("A"), QStringLiteral("Checking"));
  addAccount(QStringLiteral("B"), QStringLiteral("Savings"));
  const qint64 d = toolMs(2026, 12, 1);
  // Three pairs, each with its own amount (100, 101, 102) and its own day, 86,400,000 ms apart, so
  // that an expense matches just one receipt.
  for (int i = 0; i < 3; ++i) {
    addExpense(QStringLiteral("e%1").arg(i), 100 + i, d + i * 86'400'000LL, QStringLiteral("A"));
    addReceived(QStringLiteral("m%1").arg(i), 100 + i, d + i * 86'400'000LL, QStringLiteral("B"));
  }
  auto* screen = open<FindTransfersScreen>();
  ASSERT_EQ(screen->candidates().size(), 3u);
  EXPECT_EQ(screen->selection().size(), 3);
  auto* link = screen->findChild<QPushButton*>(QStringLiteral("transfersLink"));
  EXPECT_EQ(link->text(), QStringLiteral("Link 3 as transfers"));
  // Everything starts out selected, so clearing each pair is the way to reach the empty selection
  // that disables the button.
  for (const TransferCandidate& c : screen->candidates()) screen->setSelected(c.expenseId, false);
  EXPECT_FALSE(link->isEnabled());

  screen->setSelected(QStringLiteral("e1"), true);
  screen->linkSelected();
  pumpEvents();
  EXPECT_EQ(snackbarText(), QStringLiteral("Linked 1 transfer"));
  // Linking reloads the list, and the two pairs left are selected again although both had been
  // cleared before.
  ASSERT_EQ(screen->candidates().size(), 2u);
  EXPECT_EQ(screen->selection().size(), 2);

  // A pair that went stale is not counted.
  db().customStatement(QStringLiteral("UPDATE expenses SET is_hidden = 1 WHERE id = 'e0'"));
  screen->linkSelected();
  pumpEvents();
  EXPECT_EQ(snackbarText(), QStringLiteral("Linked 1 transfer"));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bank_transfers")), 2);
  EXPECT_EQ(FindTransfersScreen::linkedMessage(3), QStringLiteral("Linked 3 transfers"));
}

TEST_F(ToolScreensTest, TransferFinderFailureKeepsEarlierLinksAndTheList) {
  addAccount(QStringLiteral("A"), QStringLiteral("Checking"));
  addAccount(QStringLiteral("B"), QStringLiteral("Savings"));
  const qint64 d = toolMs(2026, 12, 1);
  addExpense(QStringLiteral("e0"), 40, d, QStringLiteral("A"));
  addReceived(QStringLiteral("m0"), 40, d, QStringLiteral("B"));
  // Five days and a different amount keep this pair apart from the first one.
  addExpense(QStringLiteral("e1"), 60, d - 5 * 86'400'000LL, QStringLiteral("A"));
  addReceived(QStringLiteral("m1"), 60, d - 5 * 86'400'000LL, QStringLiteral("B"));
  auto* screen = open<FindTransfersScreen>();
  ASSERT_EQ(screen->candidates().size(), 2u);
  // The second link fails: the first stays linked and the list is not reloaded.
  db().customStatement(QStringLiteral("CREATE TRIGGER fail_second BEFORE UPDATE ON money_received WHEN OLD.id = 'm1' "
                                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
  // Both pairs are selected from the start, so this tries them in one run and meets the trigger at
  // m1.
  screen->linkSelected();
  pumpEvents();
  EXPECT_EQ(snackbarText(), QStringLiteral("Could not link transfers"));
  // Still two entries, although one of them is linked by now, because a failed run skips the
  // reload.
  EXPECT_EQ(screen->candidates().size(), 2u);
  EXPECT_FALSE(screen->isLinking());
  // One linked row in each table means the failed pair left no half link: e1 has no transfer_id
  // either.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE transfer_id IS NOT NULL")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM money_received WHERE transfer_id IS NOT NULL")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error_log")), 1);
}

TEST_F(ToolScreensTest, Gallery) {
  addAccount(QStringLiteral("A"), QStringLiteral("Everyday Checking"));
  addAccount(QStringLiteral("B"), QStringLiteral("High-Yield Savings"));
  addExpense(QStringLiteral("t"), 250, toolMs(2026, 12, 3), QStringLiteral("A"));
  addReceived(QStringLiteral("r"), 250, toolMs(2026, 12, 4), QStringLiteral("B"));
  // Amounts run from 3,210 to 3,320, a mean of 3,265 a month. The 250 transfer above falls in the
  // current month.
  for (int i = 1; i <= 12; ++i) addExpense(QStringLiteral("e%1").arg(i), 3200 + 10 * i, toolMs(i == 12 ? 2025 : 2026, i == 12 ? 12 : 12 - i, 10));
  db().insert(CategoriesCompanion::insert(QStringLiteral("food"), QStringLiteral("Food & Dining"), nowMs()));
  // One confirmed and one suggested mapping, so the picture shows both kinds of origin label.
  db().dao<MerchantCategoryMapDao>().upsert(QStringLiteral("food"), QStringLiteral("corner cafe"), true);
  db().dao<MerchantCategoryMapDao>().upsert(QStringLiteral("food"), QStringLiteral("sunrise bakery"), false);
  for (int width : {420, 1100}) {
    open<RetirementCalculatorScreen>(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_retirement_%1").arg(width));
    open<LearnedMappingsScreen>(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_learned_mappings_%1").arg(width));
    open<FindTransfersScreen>(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_find_transfers_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
