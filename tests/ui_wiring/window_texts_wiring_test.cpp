// Texts on the screens the wiring builds say what is so: Home's no-PIN banner
// names no recovery key the path never made, the expense form's day chips
// carry the year of a day outside this one, Settings says where sample data
// can be tried, opening the transactions search puts the keys there, and a
// card's Info names its rates in its note as its rate chips do.
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>

#include "core/clock.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include <QScrollArea>
#include <QScrollBar>
#include "features/settings/ui/settings_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/segmented_button.h"
#include "support/local_time.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class WindowTexts : public WiredAppTest {
 protected:
  void showHome(int width = 1280) {
    showNavigator(QStringLiteral("/dashboard"), width, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    pumpEvents();
  }
  QStringList labelTexts(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
      if (l->isVisible()) out << l->text();
    return out;
  }
};

TEST_F(WindowTexts, TheNoPinBannerSpeaksOfNoRecoveryKey) {
  // The fixture's account is the "No PIN" path: no recovery key was made.
  addBankAccount(QStringLiteral("Main Checking"));
  showHome();
  QWidget* banner = nullptr;
  ASSERT_TRUE(waitFor([&] { return (banner = shown<QWidget>(QStringLiteral("securityNudgeBanner"))) != nullptr; }));
  const QString text = labelTexts(banner).join(u'\n');
  EXPECT_TRUE(text.contains(QStringLiteral("Set a PIN"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("recovery key"), Qt::CaseInsensitive)) << text.toStdString();
}

TEST_F(WindowTexts, TheExpenseDayChipsShowTheYearOfADayOutsideThisOne) {
  ScopedClockOverride clock{localMs(2024, 12, 27, 10)};
  showHome();
  ASSERT_TRUE(cw::ScreenRegistry::open(QStringLiteral("ExpenseForm"), nav->topPage(),
                                       {{QStringLiteral("date"), QDateTime(QDate(2023, 12, 23), QTime(12, 0))}}));
  QuickDateRow* row = nullptr;
  ASSERT_TRUE(waitFor([&] { return (row = shown<QuickDateRow>(QString())) != nullptr; }));
  QStringList texts;
  QString selected;
  for (ChipButton* chip : row->chips()) {
    texts << chip->text();
    if (chip->isHighlighted()) selected = chip->text();
  }
  EXPECT_EQ(texts.removeDuplicates(), 0) << texts.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(selected, QStringLiteral("Dec 23, 2023"));
  EXPECT_TRUE(texts.contains(QStringLiteral("Dec 23")));  // this year's, a chip of its own
}

TEST_F(WindowTexts, SettingsSaysWhereSampleDataCanBeTried) {
  showHome();
  nav->push(cw::ScreenRegistry::buildScreen(QStringLiteral("SettingsScreen"), {}));
  pumpEvents();
  auto* settings = qobject_cast<SettingsScreen*>(nav->topPage());
  ASSERT_NE(settings, nullptr);
  const int about = int(settings->sectionTitles().indexOf(QStringLiteral("About")));
  ASSERT_GE(about, 0);
  settings->selectSection(about);
  pumpEvents();
  QString all;
  for (QWidget* row : settings->sectionRows(about)) all += labelTexts(row).join(u'\n') + u'\n';
  EXPECT_TRUE(all.contains(QStringLiteral("sample"), Qt::CaseInsensitive)) << "no word of the demo's sample data";
}

TEST_F(WindowTexts, OpeningTheTransactionsSearchPutsTheKeysInIt) {
  const QString checking = addBankAccount(QStringLiteral("Main Checking"));
  showHome();
  nav->push(cw::ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"),
                                            {{QStringLiteral("bankAccountId"), checking},
                                             {QStringLiteral("accountName"), QStringLiteral("Main Checking")}}));
  pumpEvents();
  nav->activateWindow();
  // As a user's click comes: after the opened page has settled its focus (a
  // loaded machine otherwise runs the page's late focus turn after the click).
  QTest::qWait(300);
  auto* segment = shown<SegmentedButton>(QStringLiteral("viewModeSegment"));
  ASSERT_NE(segment, nullptr);
  QAbstractButton* search = nullptr;
  for (QAbstractButton* b : segment->findChildren<QAbstractButton*>())
    if (b->text() == QStringLiteral("Search")) search = b;
  ASSERT_NE(search, nullptr);
  search->click();
  pumpEvents();
  // The window's focus (an inactive test window keeps it for when it is active).
  auto* focus = qobject_cast<QLineEdit*>(nav->focusWidget());
  ASSERT_NE(focus, nullptr) << (nav->focusWidget() ? describe(nav->focusWidget()).toStdString() : "none");
  EXPECT_TRUE(focus->isVisible());
}

TEST_F(WindowTexts, TheSnapshotDialogShowsItsLastButtonWhole) {
  applyTheme(*qApp);
  addBankAccount(QStringLiteral("Main Checking"));
  showHome();
  openBankSnapshot(nav->topPage(), bankAccountsDao(db()).accountsWithSnapshots().front());
  pumpEvents();
  auto* scroll = shown<QScrollArea>(QStringLiteral("snapshotScroll"));
  ASSERT_NE(scroll, nullptr);
  auto* save = shown<QPushButton>(QStringLiteral("saveSnapshot"));
  ASSERT_NE(save, nullptr);
  // The heading of the difference note reads as English.
  QStringList texts;
  for (QLabel* l : nav->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Difference detected on account")));
  EXPECT_FALSE(texts.contains(QStringLiteral("Differ detected on account")));
  // Room for all of it: nothing is hidden below the dialog's edge.
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
  const QRect inView(save->mapTo(scroll->viewport(), QPoint(0, 0)), save->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << inView.bottom() << " > " << scroll->viewport()->height();
}


TEST_F(WindowTexts, ACardsInfoNamesItsRatesInItsNoteAsItsChipsDo) {
  NewCreditCard c;
  c.name = QStringLiteral("Travel Card");
  const QString card = creditCardsDao(db()).insertCard(c);
  const QString dining = categoriesDao(db()).insertCategory(QStringLiteral("Dining"));
  creditCardsDao(db()).insertRewardRate({card, QStringLiteral("category"), 3, dining, std::nullopt, std::nullopt,
                                         std::nullopt, QStringLiteral("percent")});
  creditCardsDao(db()).insertRewardRate({card, QStringLiteral("category"), 1, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, QStringLiteral("percent")});
  // A note stored before the base rate was named as its chip names it.
  db().customStatement("UPDATE credit_cards SET rewards_note = '3% Dining | 1% Everything' WHERE id = ?", {card});
  showHome();
  nav->push(cw::ScreenRegistry::buildScreen(QStringLiteral("AccountPage"), {{QStringLiteral("kind"), QStringLiteral("card")},
                                                                            {QStringLiteral("accountId"), card}}));
  pumpEvents();
  if (!shown<QWidget>(QStringLiteral("accountInfoPanel"))) {
    QAbstractButton* info = nullptr;
    for (QAbstractButton* b : nav->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->text() == QLatin1String("Info")) info = b;
    ASSERT_NE(info, nullptr);
    info->click();
  }
  QLabel* note = nullptr;
  ASSERT_TRUE(waitFor([&] { return (note = shown<QLabel>(QStringLiteral("rewardsNote"))) != nullptr; }));
  QStringList chips;
  for (QLabel* chip : nav->findChildren<QLabel*>(QStringLiteral("rateChip")))
    if (chip->isVisible()) chips << QTextDocumentFragment::fromHtml(chip->text()).toPlainText();
  ASSERT_EQ(chips.size(), 2) << chips.join(QStringLiteral(", ")).toStdString();
  // Chips read "<name> <rate>"; the note "<rate> <name>" per rate.
  const QStringList parts = note->text().split(QStringLiteral(" | "));
  ASSERT_EQ(parts.size(), chips.size()) << note->text().toStdString();
  for (const QString& chip : chips) {
    const QString name = chip.section(u' ', 0, -2);
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const QString& p) { return p.section(u' ', 1) == name; }))
        << name.toStdString() << " is not in " << note->text().toStdString();
  }
  EXPECT_EQ(note->text(), QStringLiteral("3% Dining | 1% Everything Else"));
  saveGalleryShot(nav.get(), QStringLiteral("card_info_rewards_1280"));
}

}  // namespace
}  // namespace cw::test
