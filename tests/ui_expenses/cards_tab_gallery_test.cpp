// The cards tab of the Transactions screen, grouped and flat, and its empty
// state, at a narrow and a wide width, as PNG files under test-output/gallery.
#include "all_transactions_fixture.h"
#include "features/expenses/ui/cc_cards_tab.h"

using namespace cw;
using namespace cw::test;

namespace {

// Stores sample cards, opens the cards tab at the width given as the test parameter, and saves a
// picture of the window. The tests state no expectations of their own; their result is the images.
// The data must be stored before the tab opens, and the suffix keeps the pictures of the two
// widths apart.
class CardsTabGallery : public AllTxTest, public ::testing::WithParamInterface<int> {
 protected:
  // Widths below 600 count as narrow, so 400 and 820 get different file names. Two widths on the
  // same side would write to the same names.
  QString suffix() const { return GetParam() < 600 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  void openTab(bool grouped) {
    makeShownWindow(GetParam(), 760);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new CcCardsTab(grouped));
    flush();
    flush();
  }
  void card(const QString& name, const std::optional<QString>& institution, std::optional<QString> network,
            std::optional<double> limit, std::optional<qint64> due, std::optional<double> apr, double owed,
            std::optional<QString> issuer = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institution;
    c.cardNetwork = std::move(network);
    c.creditLimit = limit;
    c.dueDay = due;
    c.apr = apr;
    c.issuer = std::move(issuer);
    c.lastFour = QStringLiteral("4242");
    const QString id = creditCardsDao(db()).insertCard(c);
    // A card that owes nothing gets no charge row. Otherwise a single charge carries the whole
    // amount, stored after the card because it needs the card's id.
    if (owed == 0) return;
    NewCcCharge ch;
    ch.amount = owed;
    ch.cardId = id;
    ch.chargeDate = nowMs();
    ch.merchant = QStringLiteral("Store");
    creditCardsDao(db()).insertCharge(ch);
  }
};

TEST_P(CardsTabGallery, GroupedAndFlat) {
  const QString harbor = institutionsDao(db()).insertInstitutionIfAbsent("Harbor Bank", "#1565C0");
  const QString stone = institutionsDao(db()).insertInstitutionIfAbsent("Stone Savings", "#2E7D32");
  card("Harbor Rewards", harbor, QString("Visa"), 5000, 17, 0.2499, 2450);
  card("Harbor Cash", harbor, QString("Mastercard"), std::nullopt, 3, 0.1999, 0);
  card("Stone Travel", stone, QString("Amex"), 8000, 21, std::nullopt, 6100);
  // Without an institution this card shows the typed issuer and the group for other cards.
  card("Corner Store Card", std::nullopt, std::nullopt, 1000, 28, 0.2649, 120, QString("Corner Credit Union"));
  openTab(true);
  saveGalleryShot(window.get(), "cards_tab_grouped" + suffix());
  openTab(false);
  saveGalleryShot(window.get(), "cards_tab_flat" + suffix());
}

TEST_P(CardsTabGallery, EmptyState) {
  openTab(true);
  saveGalleryShot(window.get(), "cards_tab_empty" + suffix());
}

INSTANTIATE_TEST_SUITE_P(Widths, CardsTabGallery, ::testing::Values(400, 820));

}  // namespace
