// Renders the money-received form and the income types and payee screens to
// PNG files under the build folder (test-output/gallery), each narrow and wide.
#include "features/income/ui/components/income_type_dialog.h"
#include "features/income/ui/money_received_payees_screen.h"
#include "features/income/ui/money_received_types_screen.h"
#include "money_received_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// receivedSuffix splits at 700, so 420 gives "_narrow" and 1100 gives "_wide". A further width on
// either side of 700 would produce a shot name that is already taken.
constexpr int kReceivedWidths[] = {420, 1100};
QString receivedSuffix(int width) { return width < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }

class MoneyReceivedGallery : public MoneyReceivedTest {
 protected:
  // The base SetUp has to run first because every later line writes through db().
  void SetUp() override {
    MoneyReceivedTest::SetUp();
    addAccount("A", "Everyday Checking", QString("primary"));
    addAccount("B", "High-Yield Savings With A Very Long Name");
    // A loan of 500 given 30 days ago gets a repayment of 125 tied to "R1". The edit form opens
    // that row later and waits for its loan link.
    const QString loan = loansDao(db()).insertLoanGiven("Samantha", 500, now() - 30 * 86400000LL, std::nullopt,
                                                       std::nullopt);
    LoanGivenRepaymentInput r;
    r.amount = 125;
    r.receivedDate = now() - 2 * 86400000LL;
    r.moneyReceivedId = "R1";
    loansDao(db()).logLoanGivenPayment(loan, r);
    addReceived("P1", "Bob", "person", 1);
    addReceived("P2", "Carol", "person", 2);
    addReceived("P3", "alice", "person", 3);
    // Hiding one of the three people gives the payees screen both shown and hidden names to draw.
    appConfigDao(db()).setSuppressedPayees({"alice"});
    appConfigDao(db()).setSourceTypeLabel("gift", "Gifts");
    appConfigDao(db()).setSourceTypeColor("bonus", "#1ABC9C");
    appConfigDao(db()).saveCustomSourceTypes(
        {{{"code", "custom_1"}, {"label", "Rent share"}, {"color", "#4A90D9"}}});
  }
  void shoot(const QString& name) { saveGalleryShot(window.get(), name); }
  // The screen is a child of the window, so the returned pointer dies at window.reset(). The wait
  // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  template <class Screen>
  Screen* page(int width, int height) {
    QWidget* w = makeShownWindow(width, height);
    auto* s = new Screen(w);
    s->resize(w->size());
    s->show();
    EXPECT_TRUE(waitFor([&] { return !s->isLoading(); }));
    pumpEvents();
    return s;
  }
};

}  // namespace

TEST_F(MoneyReceivedGallery, NewAndEditedForm) {
  for (int w : kReceivedWidths) {
    AddEditMoneyReceivedScreen* s = open(std::nullopt, std::nullopt, w);
    ASSERT_TRUE(waitFor([&] { return !s->bankAccounts().empty(); }));
    // The type is chosen before the source field is used. "C" is the first letter of the seeded
    // payee Carol.
    s->chooseType("person");
    s->sourceInput()->edit()->setFocus();
    s->sourceInput()->edit()->setText("C");
    pumpEvents();
    shoot(QStringLiteral("money_received_01_new") + receivedSuffix(w));
    s = open(row("R1"), std::nullopt, w);
    // The link may arrive after the form opens, so a shot taken without this wait could lack it.
    ASSERT_TRUE(waitFor([&] { return s->hasLoanLink(); }));
    pumpEvents();
    shoot(QStringLiteral("money_received_02_edit_loan") + receivedSuffix(w));
    window.reset();
  }
}

TEST_F(MoneyReceivedGallery, TypesScreenAndDialog) {
  for (int w : kReceivedWidths) {
    MoneyReceivedTypesScreen* s = page<MoneyReceivedTypesScreen>(w, 1100);
    shoot(QStringLiteral("money_received_03_types") + receivedSuffix(w));
    s->editBuiltIn("gift");
    pumpEvents();
    shoot(QStringLiteral("money_received_04_type_dialog") + receivedSuffix(w));
    window.reset();
  }
}

TEST_F(MoneyReceivedGallery, PayeesScreen) {
  for (int w : kReceivedWidths) {
    // The returned screen is not needed, since shoot captures the whole window.
    page<MoneyReceivedPayeesScreen>(w, 600);
    shoot(QStringLiteral("money_received_05_payees") + receivedSuffix(w));
    window.reset();
  }
}
