// The walk's figures on the screens that show them, at 1280x800.
#include <QLabel>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/expenses/ui/all_transactions_screen/account_widgets.h"
#include "figures/walk_fixture.h"
#include "core/utils/currency_formatter.h"

namespace cw {
namespace {

class WalkGalleryTest : public test::AccountsUiTest {
 protected:
  test::Walk walk;
};

QStringList visibleTexts(QWidget* root) {
  QStringList out;
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->isVisibleTo(root) && !l->text().isEmpty()) out << l->text();
  return out;
}

TEST_F(WalkGalleryTest, TheAccountPageAndTheTransactionsHeaderShowOneBalanceWithTermsThatAddUp) {
  clock.set(test::Walk::startMs());
  walk.onboarding(db());
  walk.entries(db());
  const double checking = test::Walk::kChecking + test::Walk::kPaycheck - test::Walk::kExpense -
                          test::Walk::kTransfer - test::Walk::kCardPayment;
  const QString shown = formatCurrency(checking);

  shownWindow(1280, 800);
  // On the root navigator, as a screen of the program opens it (a context
  // outside any page would hand it to an Accounts tab this window lacks).
  pushScreen(new AccountPage(AccountPageArgs{AccountPageKind::bank, walk.checking}));
  test::settle();
  ASSERT_TRUE(test::waitFor([&] { return visibleTexts(window.get()).contains(shown); }))
      << visibleTexts(window.get()).join(u'|').toStdString();
  shoot("walk_account_page_drift_1280");

  // After a check-in at today's figure, a minute later, the page writes the
  // balance out from it: it holds every row entered before it.
  clock.advance(60'000);
  bankAccountsDao(db()).insertSnapshot(walk.checking, checking, clock.now());
  test::settle();
  shoot("walk_account_page_terms_1280");
  EXPECT_TRUE(visibleTexts(window.get()).contains(shown));
  // The breakdown box grows to its wrapped terms: none is cut at its edge,
  // the result after "=" included.
  auto* math = window->findChild<QWidget*>(QStringLiteral("accountBalanceMath"));
  ASSERT_TRUE(math);
  int inside = 0;
  for (QLabel* l : math->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(math) || l->text().isEmpty()) continue;
    const QRect r(l->mapTo(math, QPoint(0, 0)), l->size());
    EXPECT_TRUE(math->rect().contains(r)) << l->text().toStdString();
    ++inside;
  }
  EXPECT_GE(inside, 10) << "five terms and their captions";

  // The Transactions header of the same account: the same figure and sum.
  window.reset();
  window = test::makeWindow(1280, 800);
  auto* header = new BalanceSummaryHeader(walk.checking, {}, window.get());
  header->resize(1280, 200);
  window->show();
  ASSERT_TRUE(test::waitFor([&] { return header->headline() == shown; }));
  auto* breakdown = header->findChild<QWidget*>(QStringLiteral("balanceBreakdown"));
  ASSERT_TRUE(breakdown);
  // From the check-in: nothing since, nothing pending it does not hold.
  const QStringList chunks = balanceBreakdownTexts(breakdown);
  ASSERT_EQ(chunks.size(), 4) << chunks.join(u'|').toStdString();
  EXPECT_TRUE(chunks[0].startsWith(shown));
  EXPECT_TRUE(chunks[1].startsWith(formatCurrency(0)));
  EXPECT_TRUE(chunks[2].startsWith(formatCurrency(0)));
  EXPECT_TRUE(chunks[3].startsWith(shown));
  ASSERT_TRUE(window->grab().save(galleryDir() + QStringLiteral("/walk_transactions_header_1280.png")));
}

}  // namespace
}  // namespace cw
