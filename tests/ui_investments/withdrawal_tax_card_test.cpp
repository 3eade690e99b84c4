/*
 * Tests the withdrawal tax card: the figures it shows, the setup for birthday and tax rate, the
 * medical question for an HSA, and the help links. The card helper puts a card in a window and
 * collects the estimates passed to its callback in reports, so shown and reported amounts can both
 * be checked. Birthday and rate live in the app config, so a test that wants them known on loading
 * stores them before it creates the card. Each figure line is a label and an amount joined by a
 * bar.
 */
#include <QCalendarWidget>
#include <QVBoxLayout>

#include "features/investments/ui/components/withdrawal_tax_card.h"
#include "investment_forms_fixture.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/widget_services.h"

using namespace cw;
using namespace cw::test;

namespace {

class TaxCardTest : public InvestmentFormsTest {
 protected:
  // Shared by all the cards a test creates, so a loop over several has to clear it between them.
  std::vector<WithdrawalTaxEstimate> reports;

  WithdrawalTaxCard* card(std::optional<QString> type, std::optional<double> amount) {
    QWidget* w = showWindow(600);
    auto* column = new QVBoxLayout(w);
    auto* c = new WithdrawalTaxCard(std::move(type), amount,
                                    [this](const WithdrawalTaxEstimate& e) { reports.push_back(e); });
    column->addWidget(c);
    column->addStretch();
    pumpEvents();
    return c;
  }
  // January 15 has already passed on the tests' current day, so the age equals yearsAgo: 60 gives
  // a birthday in 1964 and age 60.
  void storeBirthday(int yearsAgo) {
    appConfigDao(db()).setUserBirthDate(QDateTime(QDate(2024 - yearsAgo, 1, 15), QTime(0, 0)));
  }
  // A missing label and a hidden one both give an empty text, so callers cannot tell the two
  // apart.
  static QString text(QWidget* parent, const char* name) {
    pumpEvents();  // a rebuilt part shows on the next turn
    auto* l = named<QLabel>(parent, name);
    return l && !l->isHidden() ? l->text() : QString();
  }
};

}  // namespace

TEST_F(TaxCardTest, A401kWithoutBirthdayOrRateShowsTheGuessAndTheSetup) {
  WithdrawalTaxCard* c = card(QString("401k"), 10000);
  ASSERT_TRUE(c->isLoaded());
  EXPECT_TRUE(c->isVisible());
  EXPECT_TRUE(c->isSetupOpen());
  EXPECT_FALSE(shown(c, "taxChange")) << "no Change while the setup is open";
  // With no rate stored the card assumes 22%: 2,200 of 10,000, plus 10% or 1,000, makes 3,200 to
  // set aside and leaves 6,800.
  EXPECT_EQ(c->figureLines(), QStringList({"Income tax (22%, a guess)|$2,200.00", "IRS additional tax (10%)|$1,000.00",
                                           "Set aside|$3,200.00", "You keep about|$6,800.00"}));
  EXPECT_FALSE(shown(c, "taxBirthdayLine"));
  EXPECT_EQ(named<QPushButton>(c, "taxBirthday")->text(), "Set your birthday");
  EXPECT_EQ(named<QPushButton>(c, "taxLinkRules")->text(), "IRA withdrawal rules (IRS Pub 590-B)");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_DOUBLE_EQ(reports[0].incomeTax + reports[0].penalty, 3200);
}

TEST_F(TaxCardTest, NoCardForOtherTypesOrWithoutAnAmount) {
  struct Case {
    std::optional<QString> type;
    std::optional<double> amount;
  } cases[] = {{QString("brokerage"), 1000}, {std::nullopt, 1000}, {QString("401k"), 0}, {QString("401k"), std::nullopt}};
  for (const Case& c : cases) {
    reports.clear();
    WithdrawalTaxCard* t = card(c.type, c.amount);
    EXPECT_FALSE(t->isVisible());
    // One more turn gives a late report the chance to arrive before the list is found empty.
    pumpEvents();
    EXPECT_TRUE(reports.empty()) << "nothing reported while nothing is shown";
  }
}

TEST_F(TaxCardTest, ARothAtSixtyOwesNothing) {
  // With both birthday and rate stored the setup starts closed and the Change button takes its
  // place.
  storeBirthday(60);
  appConfigDao(db()).setUserTaxRatePct(24);
  WithdrawalTaxCard* c = card(QString("roth_ira"), 5000);
  EXPECT_FALSE(c->isSetupOpen());
  EXPECT_TRUE(shown(c, "taxChange"));
  EXPECT_TRUE(c->figureLines().isEmpty());
  EXPECT_EQ(text(c, "taxNothing"), "Nothing to set aside.");
  EXPECT_TRUE(text(c, "taxNote").startsWith("After 59½"));
  EXPECT_EQ(text(c, "taxBirthdayLine"), "Using your birthday Jan 15, 1964 (age 60).");
}

TEST_F(TaxCardTest, AnHsaAssumesNonMedicalUntilAnswered) {
  storeBirthday(40);
  appConfigDao(db()).setUserTaxRatePct(24);
  WithdrawalTaxCard* c = card(QString("hsa"), 1000);
  // An unanswered question counts as not medical: 240 plus 200 is 440, which leaves 560 of 1,000.
  EXPECT_EQ(c->figureLines(), QStringList({"Income tax (24%)|$240.00", "IRS additional tax (20%)|$200.00",
                                           "Set aside|$440.00", "You keep about|$560.00"}));
  EXPECT_TRUE(text(c, "taxNote").startsWith("Not for healthcare before age 65"));
  EXPECT_EQ(named<QPushButton>(c, "taxLinkRules")->text(), "HSA rules (IRS Pub 969)");
  EXPECT_TRUE(shown(c, "taxMedical"));
  click(named<QPushButton>(c, "segment_yes"));
  EXPECT_EQ(c->qualifiedMedical(), std::optional<bool>(true));
  EXPECT_EQ(text(c, "taxNothing"), "Nothing to set aside.");
  EXPECT_TRUE(text(c, "taxNote").startsWith("Qualified medical expenses"));
  // The answer has three states, and clearing it brings back the four lines of the non-medical
  // estimate.
  click(named<QPushButton>(c, "segment_yes"));
  EXPECT_EQ(c->qualifiedMedical(), std::nullopt) << "the chosen side again clears the answer";
  EXPECT_EQ(c->figureLines().size(), 4u);
}

TEST_F(TaxCardTest, OnlyARateFromZeroToSeventyIsStoredAndItClosesTheSetupWithABirthday) {
  WithdrawalTaxCard* c = card(QString("traditional_ira"), 1000);
  auto* rate = named<QLineEdit>(c, "taxRate");
  setLine(c, "taxRate", "75");
  // Emitted by hand, as if the user had finished the field; this is the step that checks and
  // stores the rate.
  Q_EMIT rate->editingFinished();
  EXPECT_FALSE(appConfigDao(db()).getUserTaxRatePct().has_value());
  EXPECT_EQ(rate->text(), "75") << "ignored, the text stays";
  // The refused 75 does not reach the estimate either, which stays at the guessed 22%.
  EXPECT_EQ(c->figureLines().front(), "Income tax (22%, a guess)|$220.00");

  setLine(c, "taxRate", "30");
  Q_EMIT rate->editingFinished();
  EXPECT_EQ(appConfigDao(db()).getUserTaxRatePct(), std::optional<double>(30));
  EXPECT_TRUE(c->isSetupOpen()) << "no birthday yet";
  EXPECT_EQ(c->figureLines().front(), "Income tax (30%)|$300.00");

  ModalOverlay* picker = c->pickBirthday();
  auto* calendar = picker->findChild<QCalendarWidget*>();
  ASSERT_TRUE(calendar);
  EXPECT_EQ(calendar->minimumDate(), QDate(1920, 1, 1));
  EXPECT_EQ(calendar->maximumDate(), QDate(2023, 12, 31));
  // With no birthday stored, the calendar opens on a default date.
  EXPECT_EQ(calendar->selectedDate(), QDate(1984, 1, 1));
  calendar->setSelectedDate(QDate(1970, 7, 1));
  picker->finish(true);
  pumpEvents();
  EXPECT_EQ(appConfigDao(db()).getUserBirthDate()->date(), QDate(1970, 7, 1));
  EXPECT_TRUE(c->isSetupOpen()) << "picking a birthday keeps the setup open";
  // The setup closes only when the rate is finished while a birthday is stored, so the unchanged
  // 30 is submitted once more.
  Q_EMIT rate->editingFinished();
  EXPECT_FALSE(c->isSetupOpen());
  EXPECT_EQ(text(c, "taxNothing"), "") << "53 is under 59½";
}

TEST_F(TaxCardTest, AStoredHalfRateShowsItsDecimal) {
  appConfigDao(db()).setUserTaxRatePct(22.5);
  WithdrawalTaxCard* c = card(QString("401k"), 1000);
  EXPECT_EQ(named<QLineEdit>(c, "taxRate")->text(), "22.5");
  EXPECT_TRUE(c->isSetupOpen()) << "no birthday";
  // The half percent counts in the amount too: 22.5% of 1,000 is 225.
  EXPECT_EQ(c->figureLines().front(), "Income tax (22.5%)|$225.00");
}

TEST_F(TaxCardTest, EachChangedEstimateIsReportedOnceAfterTheFrame) {
  WithdrawalTaxCard* c = card(QString("401k"), 1000);
  ASSERT_EQ(reports.size(), 1u);
  // The same amount gives the same estimate, so nothing new is reported.
  c->setAmount(1000);
  EXPECT_EQ(reports.size(), 1u);
  c->setAmount(2000);
  EXPECT_EQ(reports.size(), 1u) << "not before the frame";
  pumpEvents();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_DOUBLE_EQ(reports[1].incomeTax, 440);
  c->setAmount(2000);
  // Zero hides the card without a report, so the receiver's last estimate is still the one for
  // 2,000.
  c->setAmount(0);
  pumpEvents();
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(TaxCardTest, HelpPagesOpenThroughTheLauncher) {
  RecordingLauncher launcher;
  widgetServices().launcher = &launcher;
  WithdrawalTaxCard* c = card(QString("401k"), 1000);
  click(named<QPushButton>(c, "taxLinkBrackets"));
  // A plain http address is refused: it never reaches the launcher, and the user gets a message
  // instead.
  c->openHelp("http://insecure.example/");
  // The launcher is a local object, so the shared pointer is cleared before the ASSERT below,
  // which would return early on failure and leave it dangling.
  widgetServices().launcher = nullptr;
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0].scheme(), "https");
  EXPECT_FALSE(snack().isEmpty()) << "a refusal is said";
}
