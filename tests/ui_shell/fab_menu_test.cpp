/*
 * Drives the add menu and the flows behind it through a live AppNavigator, with real mouse and key
 * events. A flow reads its loans or accounts from shellServices(), then shows a snackbar, goes
 * straight to the target screen or opens a picker, depending on how many entries qualify. The
 * fixture's registered screens append their name and arguments to opened, which is where the tests
 * look for the outcome. Window width matters throughout: at 1280 px forms are dialogs, at 600 px
 * they are sheets or pushed pages.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>

#include "../support/temp_dir.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/shell/ui/investment_picker_sheet.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_menu.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"

namespace cw {
namespace {

// Five short turns of the event loop. The time limit is an upper bound: a turn ends early once
// nothing is pending, so this settles queued work but does not wait for timers.
void pumpFab() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Without min the loan has no minimum payment, which later shows as a missing "minPayment"
// argument rather than a zero.
Loan loan(const char* id, double balance, std::optional<double> min = {}) {
  Loan l;
  l.id = id;
  l.name = QStringLiteral("Loan ") + id;
  l.currentBalance = balance;
  l.minPayment = min;
  return l;
}

PaycheckPreset preset(const char* id, std::optional<QString> employer = {}, bool selfEmployed = false) {
  PaycheckPreset p;
  p.id = id;
  p.name = QStringLiteral("Preset ") + id;
  p.employer = std::move(employer);
  p.isSelfEmployed = selfEmployed ? 1 : 0;
  return p;
}

InvestmentAccountWithSnapshot account(const char* id, std::optional<double> latest = {},
                                      std::optional<QString> type = {}) {
  InvestmentAccountWithSnapshot a;
  a.account.id = id;
  a.account.name = QStringLiteral("Broker ") + id;
  a.account.accountType = std::move(type);
  a.latestBalance = latest;
  return a;
}

// An unlocked session, the root navigator as the window, the add menu's
// reads answered from plain lists, and the target screens recording what
// they were opened with.
class FabFlows : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::unique_ptr<AppNavigator> nav;
  std::vector<Loan> loans;
  std::vector<InvestmentAccountWithSnapshot> accounts;
  std::vector<std::pair<QString, QVariantMap>> opened;

  // The order counts: the session, the services and the screens have to be in place before the
  // navigator opens its first page. That page then gives context() a widget to start the flows
  // from.
  void SetUp() override {
    applyTheme(*qApp);
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    // The lambdas read the fixture's vectors when they are called, so a test can assign new loans
    // or accounts between two openings without wiring anything again.
    shellServices().loans = [this](AppDatabase&) { return loans; };
    shellServices().investmentAccounts = [this](AppDatabase&) { return accounts; };
    for (const char* screen : {"LogLoanPaymentScreen", "LogPaycheckWithPresetScreen", "InvestmentCheckinScreen",
                               "LogInvestmentWithdrawalScreen", "LogInvestmentContributionScreen"}) {
      // The factory keeps the fixture's pointer, so it must be unregistered in TearDown before the
      // fixture goes. The captured screen name points to a string literal and stays valid.
      AppRouter::registerScreen(QString::fromLatin1(screen), [this, screen](const RouteArgs& args) -> QWidget* {
        opened.emplace_back(QString::fromLatin1(screen), args.values);
        return new QLabel(QString::fromLatin1(screen));
      });
    }
    nav = std::make_unique<AppNavigator>();
    nav->resize(1280, 800);
    nav->show();
    nav->pushNamedAndRemoveAll(QStringLiteral("/expenses"));
    pumpFab();
  }
  // Overlays end while their navigator still exists, and the navigator goes before the session it
  // worked with. The service functions and screen factories hold this fixture's pointer and the
  // registries outlive the test, hence the clearing by hand.
  void TearDown() override {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpFab();
    for (const char* screen : {"LogLoanPaymentScreen", "LogPaycheckWithPresetScreen", "InvestmentCheckinScreen",
                               "LogInvestmentWithdrawalScreen", "LogInvestmentContributionScreen"})
      AppRouter::unregisterScreen(QString::fromLatin1(screen));
    shellServices().loans = {};
    shellServices().investmentAccounts = {};
    AppSession::clear();
  }

  QWidget* context() { return nav->topPage(); }
  // The last overlay in the list is taken as the topmost one, so with a picker over another dialog
  // this gives the picker.
  ModalOverlay* top() {
    const auto open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
  QString snack() {
    Snackbar* s = Snackbar::current(nav.get());
    return s ? s->text() : QString();
  }
  // Looks in the topmost overlay alone, by object name. With no overlay open it gives an empty
  // list, so a size check fails cleanly instead of reading a null pointer.
  template <typename T>
  QList<T*> rows(const char* name) {
    return top() ? top()->content()->findChildren<T*>(QString::fromLatin1(name)) : QList<T*>{};
  }
  void tap(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    pumpFab();
  }
  QStringList texts(QWidget* row) {
    QStringList out;
    for (QLabel* l : row->findChildren<QLabel*>()) out << l->text();
    return out;
  }
};

TEST_F(FabFlows, MenuSectionsFollowTheFacts) {
  // Flattens the menu to one string, captions at the margin and options indented by two spaces, so
  // a single comparison covers both content and order.
  auto labels = [&](const FabFacts& facts) {
    QStringList out;
    for (const FabSection& s : fabSections(context(), facts)) {
      out << s.caption;
      for (const FabOption& o : s.options) out << "  " + o.label;
    }
    return out.join('\n');
  };
  FabFacts plain;
  // With no facts set, the transfer, the preset paycheck and the whole AI section are absent.
  EXPECT_EQ(labels(plain),
            "Spending\n  Cash / Debit Expense\n  Credit Card Charge\n  Investment Contribution\n"
            "Money In\n  Paycheck / Income\n  Money Received\n  Investment Withdrawal\n"
            "Account Updates\n  Bank Balance Snapshot\n  Investment Balance\nOther\n  Loan Payment");
  FabFacts all;
  // Each fact adds its entry at a fixed place. Only statementReady is set of the AI facts, so the
  // AI section must end with that one tool.
  all.severalBanks = true;
  all.presets = {preset("p")};
  all.statementReady = true;
  const QString full = labels(all);
  EXPECT_TRUE(full.contains("Credit Card Charge\n  Account Transfer\n  Investment Contribution"));
  EXPECT_TRUE(full.contains("Money In\n  Paycheck from Preset\n  Paycheck / Income"));
  EXPECT_TRUE(full.endsWith("Other\n  Loan Payment\nAI\n  Process Statement")) << "the AI section shows only its ready tools";
}

TEST_F(FabFlows, LoanPaymentSkipsPaidOffLoansAndAsksOnlyAmongSeveral) {
  openLoanPaymentFromFab(context());
  EXPECT_EQ(snack(), "No active loans. Add one from the Loans page.");

  // The paid-off loan has a minimum payment of 50 but a balance of 0: the balance decides whether
  // a loan is offered. One of the two remains, so no picker appears.
  loans = {loan("car", 5000, 150), loan("paid", 0, 50)};
  openLoanPaymentFromFab(context());
  pumpFab();
  ASSERT_EQ(opened.size(), 1u) << "one active loan opens its payment form at once";
  EXPECT_EQ(opened[0].second.value("loanId").toString(), "car");
  EXPECT_DOUBLE_EQ(opened[0].second.value("currentBalance").toDouble(), 5000);
  EXPECT_DOUBLE_EQ(opened[0].second.value("minPayment").toDouble(), 150);
  // Closes the payment form, so that top() finds the picker in the next step.
  top()->finish();
  pumpFab();

  loans = {loan("car", 5000, 150), loan("student", 12000.5), loan("paid", 0)};
  openLoanPaymentFromFab(context());
  pumpFab();
  const auto picked = rows<QWidget>("loanRow");
  ASSERT_EQ(picked.size(), 2);
  EXPECT_TRUE(texts(picked[0]).contains("Min: $150.00"));
  EXPECT_TRUE(texts(picked[1]).contains("$12,000.50 remaining"));
  ASSERT_NE(FormRoute::of(picked[0]), nullptr);
  EXPECT_TRUE(FormRoute::of(picked[0])->asDialog()) << "a dialog at 1280 px";
  tap(picked[1]);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].second.value("loanId").toString(), "student");
  // The student loan was made without a minimum, and the key is left out of the arguments
  // altogether, so the form can tell "none" from zero.
  EXPECT_FALSE(opened[1].second.contains("minPayment"));
}

TEST_F(FabFlows, PresetPickerReturnsTheTappedPresetAndDismissingDoesNothing) {
  // An empty list opens nothing, and a list of one goes straight to its screen. The picker needs
  // at least two presets.
  openPaycheckFromPreset(context(), {});
  EXPECT_EQ(top(), nullptr);
  openPaycheckFromPreset(context(), {preset("only")});
  pumpFab();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value("id").toString(), "only");

  openPaycheckFromPreset(context(), {preset("a", QString("Acme")), preset("b", {}, true)});
  pumpFab();
  auto picked = rows<QWidget>("presetRow");
  ASSERT_EQ(picked.size(), 2);
  EXPECT_EQ(texts(picked[0]), QStringList({"Preset a", "Acme"}));
  // The whole list of labels is compared, so an empty label would fail too. This preset also has
  // its self-employed flag set, which adds no line to the row.
  EXPECT_EQ(texts(picked[1]), QStringList({"Preset b"})) << "no employer line without one";
  top()->finish();
  pumpFab();
  // Still the one opening from the single preset above: ending the picker from outside must not
  // count as a choice.
  EXPECT_EQ(opened.size(), 1u);

  openPaycheckFromPreset(context(), {preset("a"), preset("b")});
  pumpFab();
  tap(rows<QWidget>("presetRow")[1]);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].second.value("id").toString(), "b");
}

TEST_F(FabFlows, InvestmentFlowsChooseTheirAccount) {
  openInvestmentCheckinFromFab(context());
  EXPECT_EQ(snack(), "No investment accounts. Add one from the Investments page.");

  // The subtitle falls back in steps: the latest balance wins over the type, the type over the
  // word "Investment". An empty type string is treated like no type.
  EXPECT_EQ(InvestmentPickerSheet::subtitleFor(account("x", 1234.5, QString("IRA"))), "Last: $1,234.50");
  EXPECT_EQ(InvestmentPickerSheet::subtitleFor(account("x", {}, QString("IRA"))), "IRA");
  EXPECT_EQ(InvestmentPickerSheet::subtitleFor(account("x", {}, QString(""))), "Investment");

  accounts = {account("a", 10), account("b")};
  // Resized before the flow starts, because the picker's form as sheet or dialog depends on the
  // window's width when it opens.
  nav->resize(600, 800);
  pumpFab();
  openInvestmentCheckinFromFab(context());
  pumpFab();
  auto picked = rows<QWidget>("investmentRow");
  ASSERT_EQ(picked.size(), 2);
  ASSERT_NE(FormRoute::of(picked[0]), nullptr);
  EXPECT_FALSE(FormRoute::of(picked[0])->asDialog()) << "a bottom sheet below 700 px";
  EXPECT_EQ(top()->options().placement, OverlayPlacement::Bottom);
  tap(picked[1]);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value("id").toString(), "b");

  // One account with a type set: the flow must skip the picker, and the type gives the last check
  // in the loop something that could leak into the arguments.
  accounts = {account("solo", {}, QString("roth_ira"))};
  for (const char* screen : {"LogInvestmentWithdrawalScreen", "LogInvestmentContributionScreen"}) {
    // Emptied so that index 0 is this flow's opening in both rounds of the loop.
    opened.clear();
    if (QString(screen) == "LogInvestmentWithdrawalScreen") openInvestmentWithdrawalFromFab(context());
    else openInvestmentContributionFromFab(context());
    pumpFab();
    ASSERT_EQ(opened.size(), 1u) << screen;
    EXPECT_EQ(opened[0].first, screen);
    const QVariantMap& v = opened[0].second;
    EXPECT_EQ(v.value("accountId").toString(), "solo");
    EXPECT_EQ(v.value("accountName").toString(), "Broker solo");
    EXPECT_FALSE(v.value("asDialog").toBool()) << "a page below 700 px";
    EXPECT_FALSE(v.contains("accountType")) << "id and name only";
  }
}

TEST_F(FabFlows, FormOptionsOpenADialogWhenWideAndTheirRouteWhenNarrow) {
  QWidget* ctx = context();
  FabFacts facts;
  facts.severalBanks = true;
  // The menu is built once, at 1280 px, and its actions run at both widths below. The choice
  // between dialog and page therefore has to be made when an option runs, not when the menu is
  // built.
  const std::vector<FabSection> sections = fabSections(ctx, facts);
  auto action = [&](const QString& label) {
    for (const FabSection& s : sections)
      for (const FabOption& o : s.options)
        if (o.label == label) return o.action;
    // An unknown label gives an empty function, which the ASSERT_TRUE on run catches before it is
    // called.
    return std::function<void()>{};
  };
  const std::pair<const char*, const char*> cases[] = {{"Account Transfer", "/transfers/log"},
                                                       {"Money Received", "/income/add-received"},
                                                       {"Bank Balance Snapshot", "/bank-snapshot/add"}};
  for (const auto& [label, routeName] : cases) {
    SCOPED_TRACE(label);
    const std::function<void()> run = action(QString::fromLatin1(label));
    ASSERT_TRUE(run);

    nav->resize(1280, 800);
    pumpFab();
    // The depth separates the two outcomes: a dialog leaves it unchanged, a pushed page raises it
    // by one.
    const int depth = nav->depth();
    run();
    pumpFab();
    ASSERT_NE(top(), nullptr);
    FormRoute* route = FormRoute::of(top()->content());
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->asDialog());
    EXPECT_EQ(route->settings().name, routeName);
    EXPECT_FALSE(top()->options().barrierDismissible) << "a press outside keeps the form";
    EXPECT_EQ(top()->content()->property(kPlaceholderProperty).toString(), routeName);
    EXPECT_EQ(nav->depth(), depth);
    top()->finish();
    pumpFab();

    nav->resize(600, 800);
    pumpFab();
    run();
    pumpFab();
    EXPECT_EQ(top(), nullptr) << "no dialog below 700 px";
    ASSERT_EQ(nav->depth(), depth + 1);
    EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), routeName);
    // Takes the page off again, so that the next case measures its depth from the same starting
    // point.
    nav->pop();
    pumpFab();
  }

  loans = {loan("car", 5000)};
  openLoanPaymentFromFab(ctx);
  pumpFab();
  EXPECT_EQ(top(), nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(qobject_cast<QLabel*>(nav->topPage())->text(), "LogLoanPaymentScreen")
      << "the payment form is pushed as its route below 700 px";
}

TEST_F(FabFlows, OptionTileRunsItsActionOnClickAndActivationKeys) {
  int taps = 0;
  // The tile stands alone without a navigator, so the counter sees nothing but the tile's own
  // handling of input.
  FabOptionTile tile({MaterialIcon::Payments, "Loan Payment", "Record a loan payment", {}}, [&] { ++taps; });
  tile.resize(320, 60);
  tile.show();
  pumpFab();
  QTest::mouseClick(&tile, Qt::RightButton, {}, tile.rect().center());
  QTest::keyClick(&tile, Qt::Key_A);
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
  EXPECT_EQ(taps, 1);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(&tile, key);
  // One left click plus Return, Enter and Space. The right click and the letter key before them
  // left the count at 0.
  EXPECT_EQ(taps, 4);
  EXPECT_EQ(tile.accessibleName(), "Loan Payment");
}

TEST_F(FabFlows, MenuClosesBeforeItsOptionRuns) {
  // Two loans with a balance make the option open a picker. With a single one it would go on to
  // the payment form and there would be no rows to count.
  loans = {loan("a", 10), loan("b", 20)};
  showFabMenu(context());
  pumpFab();
  ModalOverlay* menu = top();
  ASSERT_NE(menu, nullptr);
  // Saving an image does not create folders, so the folder is made first. The pictures are for
  // looking at; no check depends on them.
  QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR));
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/fab_menu_1280x800.png"));
  FabOptionTile* loanTile = nullptr;
  for (FabOptionTile* t : menu->content()->findChildren<FabOptionTile*>())
    if (t->label() == "Loan Payment") loanTile = t;
  ASSERT_NE(loanTile, nullptr);
  tap(loanTile);
  const auto open = ModalOverlay::openOverlays(nav.get());
  // A menu still open beneath the picker would make this 2.
  ASSERT_EQ(open.size(), 1) << "only the loan picker is open";
  EXPECT_EQ(open[0]->content()->findChildren<QWidget*>("loanRow").size(), 2);
  pumpFab();
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/fab_loan_picker_1280x800.png"));
}

}  // namespace
}  // namespace cw
