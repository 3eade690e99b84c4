// The credit cards hub (bank boxes, unassigned cards, the archive) and its
// empty state at a narrow and a wide width, as PNG files under test-output/gallery.
#include <QScrollArea>
#include <QScrollBar>

#include "card_forms_fixture.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/credit_cards/ui/credit_cards_screen.h"

namespace cw {
namespace {

// Seeds bank and card rows through the DAOs, pushes the credit cards screen into a real window and
// saves what it shows as pictures. Each test runs once per width parameter, and that width decides
// both how open() mounts the screen and which suffix the file name gets, so the runs don't
// overwrite each other. The order within a test is insert, open, shoot: open() flushes before it
// returns, so the picture shows loaded data.
class CreditCardsHubGallery : public test::CardFormsTest, public ::testing::WithParamInterface<int> {
 protected:
  // Uses the same limit of 700 as open(); if one changes, so must the other, or a picture's name
  // no longer tells its layout. 420 gives _narrow, 1000 gives _wide.
  QString suffix() const { return GetParam() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  // Wide windows show the workspace, so there the screen sits inside one.
  CreditCardsScreen* open() {
    shownWindow(GetParam(), 900);
    auto* screen = new CreditCardsScreen;
    // The cast gives both branches a common pointer type. The screen is returned, not the scope,
    // so callers reach its methods in either layout.
    nav->push(GetParam() < 700 ? static_cast<QWidget*>(screen) : new AccountsShellScope(screen));
    flush();
    return screen;
  }
  QString card(const QString& name, const std::optional<QString>& institution, std::optional<QString> issuer,
               std::optional<QString> lastFour, std::optional<double> limit, std::optional<double> alert,
               std::optional<qint64> due, std::optional<double> apr, double owed) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institution;
    c.issuer = std::move(issuer);
    c.lastFour = std::move(lastFour);
    c.creditLimit = limit;
    c.spendingAlertLimit = alert;
    c.dueDay = due;
    c.apr = apr;
    const QString id = cards().insertCard(c);
    // A card owing nothing gets no charge row at all, rather than one of 0.
    if (owed != 0) {
      NewCcCharge ch;
      ch.amount = owed;
      ch.cardId = id;
      ch.chargeDate = nowMs();
      ch.merchant = QStringLiteral("Store");
      cards().insertCharge(ch);
    }
    return id;
  }
};

TEST_P(CreditCardsHubGallery, BoxesUnassignedAndArchive) {
  NewInstitution harbor;
  harbor.name = QStringLiteral("Harbor Bank");
  harbor.primaryColor = QStringLiteral("#1565C0");
  harbor.secondaryColor = QStringLiteral("#0D47A1");
  harbor.portalUrl = QStringLiteral("https://harbor.example");
  harbor.mobileUrl = QStringLiteral("https://play.google.com/store/apps/details?id=com.harbor");
  const QString h = institutionsDao(db()).insertInstitution(harbor);
  const QString s = institutionsDao(db()).insertInstitutionIfAbsent(QStringLiteral("Stone Savings"), QStringLiteral("#2E7D32"));
  // 2450 of 5000 is 49% of the limit and past the alert at 2000; Corner Store Card below owes 720
  // of 1000, 72%, and stays under its alert at 800.
  card(QStringLiteral("Harbor Rewards Visa"), h, std::nullopt, QStringLiteral("4821"), 5000, 2000, 5, 0.2499, 2450);
  card(QStringLiteral("Harbor Cash Back"), h, std::nullopt, QStringLiteral("1193"), std::nullopt, std::nullopt, 12,
       0.1999, 120);
  card(QStringLiteral("Stone Travel"), s, std::nullopt, std::nullopt, 8000, std::nullopt, 21, std::nullopt, 0);
  card(QStringLiteral("Corner Store Card"), std::nullopt, QStringLiteral("Corner Credit Union"), QStringLiteral("7710"),
       1000, 800, 22, 0.2649, 720);
  const QString old = card(QStringLiteral("Old Department Card"), std::nullopt, QStringLiteral("Main Street Retail"),
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0);
  cards().archiveCard(old);
  CreditCardsScreen* screen = open();
  test::saveGalleryShot(window.get(), QStringLiteral("credit_cards_hub") + suffix());
  screen->setShowArchived(true);
  // The scroll range grows only once the archive has been laid out, so maximum() is read after
  // this flush.
  flush();
  if (auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("creditCardsScroll")))
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  test::saveGalleryShot(window.get(), QStringLiteral("credit_cards_hub_archive") + suffix());
}

TEST_P(CreditCardsHubGallery, EmptyState) {
  open();
  test::saveGalleryShot(window.get(), QStringLiteral("credit_cards_hub_empty") + suffix());
}

// One width on each side of the 700 limit.
INSTANTIATE_TEST_SUITE_P(Widths, CreditCardsHubGallery, ::testing::Values(420, 1000));

}  // namespace
}  // namespace cw
