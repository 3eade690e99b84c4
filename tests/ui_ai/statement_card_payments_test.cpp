// Card payments brought in by "Process Statement", through the review and
// its apply. On a bank account's statement a card payment is paid from that
// account: its row says so and lets the user change it, one whose account is
// unknown says that, and what is saved keeps the accounts' figures and the
// True Available Balance's bank part on the same money. Every payment lowers
// what the card owes by its full amount: a year of payments that do not
// match whole charges leaves the card owing exactly the charges less the
// payments, on the card, in the balance's card term and in the balance.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ai/action_plan_test_support.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/action_plan_review/components/action_row.h"
#include "features/ai/ui/action_plan_review/components/edit_action_sheet.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class StatementCardPaymentsTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{QDateTime(QDate(2026, 1, 20), QTime(12, 0)).toMSecsSinceEpoch()};
  std::shared_ptr<AppDatabase> database;
  std::unique_ptr<QWidget> window;
  PageStack* stack = nullptr;

  void SetUp() override {
    ensureTheme();
    database = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(), dir.file("statement.db")));
    AppSession::initialize(database, std::make_shared<SecureBytes>(testKey()));
    for (auto [id, name] : {std::pair{"chk", "Main Checking"}, std::pair{"sav", "Rainy Day"}})
      db().insert(BankAccountsCompanion::insert(id, name, clock.now()));
    db().insert(CreditCardsCompanion::insert("card", "Everyday Visa", clock.now()));
  }
  void TearDown() override {
    window.reset();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppSession::clear();
  }
  AppDatabase& db() { return *database; }
  double real(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toReal();
  }

  ActionPlanReviewScreen* open(const QString& planJson) {
    window = makeWindow(420, 760);
    stack = new PageStack(window.get());
    stack->resize(window->size());
    stack->show();
    auto* screen = new ActionPlanReviewScreen(readPlan(planJson), stack);
    stack->pushPage(screen);
    pumpEvents();
    EXPECT_FALSE(screen->isLoading());
    return screen;
  }
  static QString subtitleOf(ActionPlanReviewScreen* s, int action) {
    QAbstractItemModel* m = s->list()->model();
    for (int row = 0; row < m->rowCount(); ++row) {
      const QModelIndex i = m->index(row, 0);
      if (i.data(review_roles::ItemType).toInt() == int(ReviewItemType::Action) &&
          i.data(review_roles::ActionIndex).toInt() == action)
        return i.data(review_roles::Subtitle).toString();
    }
    return {};
  }
  void apply(ActionPlanReviewScreen* s) {
    QPointer<ActionPlanReviewScreen> alive(s);
    click(s->applyButton());
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
  }
  // Each visible account's figure, as its page and the accounts show it.
  std::map<QString, double> accountFigures() {
    std::map<QString, double> out;
    for (const AccountEstimatedBalance& e :
         balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()))
      out[e.account.id] = e.estimatedBalance;
    return out;
  }
  double accountsTotal() {
    double sum = 0;
    for (const auto& [id, figure] : accountFigures()) sum += figure;
    return sum;
  }
};

QString plan(const QString& type, const QString& hint, const QString& actions) {
  return QStringLiteral(R"({"document_type":"%1","account_hint":"%2","actions":[%3]})").arg(type, hint, actions);
}

TEST_F(StatementCardPaymentsTest, ABankStatementsCardPaymentIsPaidFromItsAccountAndTheRowLetsTheUserChangeIt) {
  // The statement's closing balance, and two card payments made before it.
  ActionPlanReviewScreen* s = open(plan(
      "bank_statement", "Main Checking",
      R"({"action":"add_bank_snapshot","account_hint":"Main Checking","balance":1000,"as_of_date":"2026-01-10","confidence":0.9},)"
      R"({"action":"add_cc_charge","card_hint":"Everyday Visa","merchant":"Grocer","amount":120,"date":"2026-01-02","confidence":0.9},)"
      R"({"action":"add_cc_payment","card_hint":"Everyday Visa","amount":100,"payment_date":"2026-01-05","confidence":0.9},)"
      R"({"action":"add_cc_payment","card_hint":"Everyday Visa","amount":15,"payment_date":"2026-01-06","confidence":0.9})"));
  EXPECT_EQ(s->actions()[2]->resolvedAccountId, std::optional<QString>("chk"));
  EXPECT_EQ(subtitleOf(s, 2), "2026-01-05  |  Paid from Main Checking");

  // The second one the user says came from elsewhere: no account.
  ModalOverlay* overlay = s->openEditSheet(3);
  ASSERT_TRUE(overlay);
  auto* sheet = overlay->findChild<EditActionSheet*>();
  ASSERT_TRUE(sheet);
  auto* paidFrom = sheet->findChild<QComboBox*>(QStringLiteral("picker_Paid from"));
  ASSERT_TRUE(paidFrom);
  EXPECT_EQ(paidFrom->currentText(), "Main Checking");
  const int none = paidFrom->findText(QStringLiteral("None"));
  ASSERT_GE(none, 0);
  paidFrom->setCurrentIndex(none);
  Q_EMIT paidFrom->activated(none);
  click(sheet->saveButton());
  pumpEvents();
  EXPECT_EQ(subtitleOf(s, 3), "2026-01-06  |  Paid from: unknown account");
  apply(s);

  EXPECT_EQ(db().customSelect("SELECT source_bank_account_id, bank_payment_status FROM cc_payments WHERE amount = 100")
                .front()
                .textOrNull("source_bank_account_id"),
            std::optional<QString>("chk"));
  EXPECT_EQ(db().customSelect("SELECT bank_payment_status FROM cc_payments WHERE amount = 100")
                .front()
                .text("bank_payment_status"),
            "confirmed");
  EXPECT_FALSE(db().customSelect("SELECT source_bank_account_id FROM cc_payments WHERE amount = 15")
                   .front()
                   .textOrNull("source_bank_account_id"));
  // The account's activity shows the payment it made.
  EXPECT_EQ(db().customSelect("SELECT COUNT(*) FROM expenses e JOIN cc_payments p ON p.id = e.cc_payment_id "
                              "WHERE e.bank_account_id = 'chk' AND p.amount = 100 AND e.amount = 100")
                .front()
                .at(0)
                .toInteger(),
            1);
  // The closing balance holds the payment made from the account before it.
  EXPECT_DOUBLE_EQ(accountFigures()["chk"], 1000.0);
  // The one of no known account is money out of the bank all the same.
  EXPECT_DOUBLE_EQ(balanceDao(db()).bankOnlyTab(), 1000.0 - 15.0);
  EXPECT_DOUBLE_EQ(creditCardsDao(db()).getCardWithStatsById("card")->pendingBilledTotal, 120.0 - 100.0 - 15.0);
}

TEST_F(StatementCardPaymentsTest, ACardStatementsPaymentsComeFromNoKnownAccount) {
  ActionPlanReviewScreen* s = open(plan(
      "cc_statement", "Everyday Visa",
      R"({"action":"add_cc_charge","card_hint":"Everyday Visa","merchant":"Grocer","amount":60,"date":"2026-01-02","confidence":0.9},)"
      R"({"action":"add_cc_charge","card_hint":"Everyday Visa","merchant":"Cafe","amount":60,"date":"2026-01-03","confidence":0.9},)"
      R"({"action":"add_cc_payment","card_hint":"Everyday Visa","amount":100,"payment_date":"2026-01-05","confidence":0.9})"));
  EXPECT_FALSE(s->actions()[2]->resolvedAccountId);
  EXPECT_EQ(subtitleOf(s, 2), "2026-01-05  |  Paid from: unknown account");
  apply(s);
  // Charges of 60 and 60, a payment of 100: the card owes 20.
  EXPECT_DOUBLE_EQ(creditCardsDao(db()).getCardWithStatsById("card")->pendingBilledTotal, 20.0);
  EXPECT_DOUBLE_EQ(balanceDao(db()).getActiveCcChargesTotal(), 20.0);
}

// A year of one checking account and one card in one pasted ledger: salary,
// rent and groceries on the account; three card charges a month and a card
// payment from the account of 150 (900 in December) that covers whole
// charges in no month.
TEST_F(StatementCardPaymentsTest, AYearOfPaymentsThatMatchNoWholeChargeAddsUpEverywhere) {
  const double opening = 3000, salary = 3200, rent = 1200, groceries = 250.75;
  const std::vector<std::pair<int, double>> charges = {{5, 45.10}, {12, 123.45}, {27, 61.30}};
  QStringList actions;
  actions
      << R"({"action":"add_bank_snapshot","account_hint":"Main Checking","balance":3000,"as_of_date":"2025-01-01","confidence":0.95})";
  double charged = 0, paid = 0, in = 0, out = 0;
  for (int m = 1; m <= 12; ++m) {
    const QString month = QStringLiteral("2025-%1-").arg(m, 2, 10, QLatin1Char('0'));
    actions
        << QStringLiteral(
               R"({"action":"add_income","account_hint":"Main Checking","source":"Acme Payroll","amount_net":%1,"date":"%2","confidence":0.95})")
               .arg(salary)
               .arg(month + "02");
    actions
        << QStringLiteral(
               R"({"action":"add_expense","account_hint":"Main Checking","merchant":"Landlord","amount":%1,"date":"%2","confidence":0.95})")
               .arg(rent)
               .arg(month + "03");
    actions
        << QStringLiteral(
               R"({"action":"add_expense","account_hint":"Main Checking","merchant":"Corner Grocer","amount":%1,"date":"%2","confidence":0.95})")
               .arg(groceries)
               .arg(month + "15");
    in += salary;
    out += rent + groceries;
    for (const auto& [day, amount] : charges) {
      actions
          << QStringLiteral(
                 R"({"action":"add_cc_charge","card_hint":"Everyday Visa","merchant":"Shop %1","amount":%2,"date":"%3","confidence":0.95})")
                 .arg(day)
                 .arg(amount)
                 .arg(month + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
      charged += amount;
    }
    const double payment = m == 12 ? 900 : 150;
    actions
        << QStringLiteral(
               R"({"action":"add_cc_payment","card_hint":"Everyday Visa","amount":%1,"payment_date":"%2","confidence":0.95})")
               .arg(payment)
               .arg(month + "25");
    paid += payment;
  }
  ActionPlanReviewScreen* s = open(plan("bank_statement", "Main Checking", actions.join(u',')));
  for (const ParsedActionPtr& a : s->actions())
    if (a->kind() == ActionKind::addCcPayment) EXPECT_EQ(a->resolvedAccountId, std::optional<QString>("chk"));
  apply(s);

  // By hand from the ledger's own numbers.
  const double checkingByHand = opening + in - out - paid;  // 21,441.00
  const double owedByHand = charged - paid;                 // 208.20
  EXPECT_NEAR(checkingByHand, 21441.00, 1e-6);
  EXPECT_NEAR(owedByHand, 208.20, 1e-6);
  // And from the rows.
  EXPECT_NEAR(real("SELECT SUM(amount) FROM cc_charges") - real("SELECT SUM(amount) FROM cc_payments"), owedByHand,
              1e-6);

  const std::map<QString, double> figures = accountFigures();
  EXPECT_NEAR(figures.at("chk"), checkingByHand, 1e-6);
  EXPECT_NEAR(accountsTotal(), balanceDao(db()).bankOnlyTab(), 1e-6);
  const double owed = creditCardsDao(db()).getCardWithStatsById("card")->pendingBilledTotal;
  EXPECT_NEAR(owed, owedByHand, 1e-6);
  EXPECT_NEAR(balanceDao(db()).getActiveCcChargesTotal(), owedByHand, 1e-6);
  EXPECT_NEAR(balanceDao(db()).trueAvailableBalance(), checkingByHand - owedByHand, 1e-6);
  std::cout << "[ year ] checking " << figures.at("chk") << " (by hand " << checkingByHand << "), card owes " << owed
            << " (by hand " << owedByHand << "), bank part " << balanceDao(db()).bankOnlyTab() << ", TAB "
            << balanceDao(db()).trueAvailableBalance() << " (by hand " << checkingByHand - owedByHand << ")\n";
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

class PlanRowAccountsTest : public StatementCardPaymentsTest {};

// Every row of the review says which account it lands on, as a card
// payment says where it is paid from: a deposit into savings reads as the
// savings account's, a card charge as the card's.
TEST_F(PlanRowAccountsTest, EachRowOfTheReviewNamesItsAccount) {
  ActionPlanReviewScreen* s = open(plan(
      "bank_statement", "Main Checking",
      R"({"action":"add_expense","merchant":"Grocer","amount":20,"date":"2026-01-02","account_hint":"Main Checking","confidence":0.9},)"
      R"({"action":"add_income","source":"Transfer to BofA Checking","amount_net":1500,"date":"2026-01-03","account_hint":"Rainy Day","source_type":"transfer","confidence":0.9},)"
      R"({"action":"add_cc_charge","card_hint":"Everyday Visa","merchant":"Fuel","amount":40,"date":"2026-01-04","confidence":0.9},)"
      R"({"action":"add_cc_payment","card_hint":"Everyday Visa","amount":100,"payment_date":"2026-01-05","confidence":0.9})"));
  const struct {
    int action;
    const char* lands;
  } rows[] = {{0, "Account: Main Checking"},
              {1, "Account: Rainy Day"},
              {2, "Card: Everyday Visa"},
              {3, "Paid from Main Checking"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.action);
    ASSERT_TRUE(s->actions()[size_t(r.action)]->resolvedAccountId || s->actions()[size_t(r.action)]->resolvedCardId);
    EXPECT_TRUE(subtitleOf(s, r.action).endsWith(QString::fromLatin1(r.lands)))
        << subtitleOf(s, r.action).toStdString();
  }
}

}  // namespace
}  // namespace cw::test
