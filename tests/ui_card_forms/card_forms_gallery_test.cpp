// The card and charge forms, the interest screen and the small card
// components at a narrow and a wide width, as PNG files under test-output/gallery.
#include <QPlainTextEdit>

#include <QToolButton>
#include <QVBoxLayout>

#include "card_forms_fixture.h"
#include "shared/widgets/widget_helpers.h"
#include "features/accounts/ui/components/credit_cards_panel_empty_state.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/cc_education_screen.h"
#include "features/credit_cards/ui/components/card_components.h"

namespace cw {
namespace {

// The parameter is the window width. Every picture is taken once per width, and the suffix keeps
// the two runs from writing over each other's files.
class CardFormsGallery : public test::CardFormsTest, public ::testing::WithParamInterface<int> {
 protected:
  QString suffix() const { return GetParam() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  void shot(const QString& name) { test::saveGalleryShot(window.get(), QStringLiteral("card_forms_") + name + suffix()); }
  // Overlays finish before pages are popped, down to the root page. The limit of ten ends the loop
  // even if a pop does not lower the depth. The flush then deletes what was closed, so a later
  // findChild cannot return a form from an earlier shot.
  void closeAll() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    for (int i = 0; i < 10 && nav->depth() > 1; ++i) nav->pop();
    flush();
  }
  // Money goes in as text the way a user would type it, with thousands separators, while the rate
  // is a number in percent. The returned id is what the edit form is opened with.
  QString seedCard() {
    const QString inst = institutionsDao(db()).insertInstitutionIfAbsent(QStringLiteral("Harbor Bank"), QStringLiteral("#1565C0"));
    CardFormInput in;
    in.name = QStringLiteral("Harbor Rewards Visa");
    in.institutionId = inst;
    in.lastFour = QStringLiteral("4821");
    in.cardNetwork = QStringLiteral("visa");
    in.aprPercent = 24.99;
    in.creditLimitText = QStringLiteral("8,000");
    in.alertText = QStringLiteral("6,000");
    in.feeType = QStringLiteral("annual");
    in.feeText = QStringLiteral("95");
    in.feeMonth = 4;
    in.feeDay = 12;
    in.autoPayType = QStringLiteral("full");
    in.reminderDays = 5;
    in.dueDay = 21;
    in.cardColor = QStringLiteral("#1E88E5");
    const QString id = insertCardWithRates(db(), in, {});
    const QString dining = categoriesDao(db()).insertCategory(QStringLiteral("Dining"));
    creditCardsDao(db()).insertRewardRate({id, "category", 3, dining, std::nullopt, std::nullopt, QStringLiteral("Restaurants"), "points"});
    // Unlike the rate above, this one names no category and no label and counts in percent, so the
    // card carries both kinds.
    creditCardsDao(db()).insertRewardRate({id, "category", 1.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "percent"});
    return id;
  }
};

TEST_P(CardFormsGallery, Screens) {
  shownWindow(GetParam(), 900);
  pushScreen(new QWidget);  // the root page, which stays
  const QString card = seedCard();

  openCreditCardForm(window.get());
  flush();
  shot("card_add");
  closeAll();

  AddEditCreditCardOptions edit;
  // Dereferenced without a check, since seedCard() has just stored this card.
  edit.card = *creditCardsDao(db()).getCardWithStatsById(card);
  openCreditCardForm(window.get(), edit);
  flush();
  shot("card_edit");
  closeAll();

  auto fillCharge = [](LogCcChargeScreen* s, const QString& amount) {
    s->fields()->merchantEdit()->setText(QStringLiteral("Corner Bistro"));
    s->fields()->amountEdit()->setText(amount);
    s->fields()->notesEdit()->setPlainText(QStringLiteral("Team lunch"));
  };
  // Pushed directly instead of through openCcChargeForm, so this shot shows the page form at both
  // widths.
  pushScreen(new LogCcChargeScreen({}, false));
  fillCharge(qobject_cast<LogCcChargeScreen*>(nav->currentWidget()), QStringLiteral("42.80"));
  shot("charge_page");
  closeAll();

  openCcChargeForm(window.get());
  flush();
  ModalOverlay* top = test::topOverlay(window.get());
  // The form may have opened as an overlay or as a page, so both places are searched. closeAll()
  // has already removed the page form above, which leaves only the new one to find.
  LogCcChargeScreen* charge = top ? top->findChild<LogCcChargeScreen*>() : nav->findChild<LogCcChargeScreen*>();
  ASSERT_TRUE(charge);
  fillCharge(charge, QStringLiteral("-18.50"));
  flush();
  // Splits at 700 just as suffix() does: width 420 gives charge_page_refund_narrow, width 1100
  // gives charge_dialog_refund_wide.
  shot(GetParam() >= 700 ? QStringLiteral("charge_dialog_refund") : QStringLiteral("charge_page_refund"));
  closeAll();

  // The rate here is a fraction, 0.2499, where the seeded card holds the same rate as 24.99
  // percent.
  openFormAdaptive(window.get(), [](bool asDialog) { return new CcEducationScreen(0.2499, asDialog); });
  flush();
  // Searching from the window reaches the screen whether it sits in an overlay or on a page.
  for (auto* s : window->findChildren<CcEducationScreen*>()) s->balanceEdit()->setText(QStringLiteral("2,500"));
  shot("interest");
  closeAll();

  // The components, stacked on one page.
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  std::vector<CreditCardWithStats> cards = creditCardsDao(db()).cardsWithStats();
  // No charge was saved in this test, so the pending total is set on the copy in memory; the
  // database stays as it was.
  cards.front().pendingBilledTotal = 1234.56;
  v->addWidget(new TabBreakdownSheet(cards));
  v->addWidget(new KnownRewardsSection(cards.front(), {}));
  CcPaymentBatche batch;
  batch.paymentDateMs = test::nyMs(2025, 3, 1);
  batch.paymentAmount = 512.5;
  batch.principalPaid = 500;
  batch.interestPaid = 12.5;
  batch.isPending = 1;
  v->addWidget(new PaymentBatchRow(batch, {}));
  v->addWidget(new CcSectionMiniHeader(3, QStringLiteral("$86.20 open"), QColor(0xFFFFA000u)));
  v->addWidget(new CardTile(makeLabel(QStringLiteral("Harbor Rewards Visa  -$1,234.56"), TextRole::BodyMedium)));
  v->addWidget(new EmptyChargesState(QStringLiteral("No charges logged yet.")));
  v->addWidget(new CreditCardsPanelEmptyState({}));
  pushScreen(page);
  shot("components");
  closeAll();
  pushScreen(new NoCardsState);
  shot("no_cards");
}

// One width on each side of the 700 limit used above.
INSTANTIATE_TEST_SUITE_P(Widths, CardFormsGallery, ::testing::Values(420, 1100));

}  // namespace
}  // namespace cw
