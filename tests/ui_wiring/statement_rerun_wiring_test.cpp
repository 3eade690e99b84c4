// Process Statement read twice over the same statement, through the route
// the + menu opens, with the model on a loopback server: the first run
// writes every kind of record the statement names and says how many; the
// second finds each of them in the app, starts with nothing ticked, says so
// in its counts, and writes nothing. The tables are counted before and after.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/action_plan_review/components/action_row.h"
#include "ui_controls/ui_test_helpers.h"
#include "pasted_statement.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// One of every kind Process Statement writes, on the accounts the app keeps.
const char kStatement[] = R"({"document_type":"bank_statement","account_hint":"Harbor Checking",
 "statement_period":{"from":"2026-03-01","to":"2026-03-31"},"summary":"March","actions":[
 {"confidence":0.95,"action":"add_expense","merchant":"Grocer","amount":80,"date":"2026-03-04","account_hint":"Harbor Checking"},
 {"confidence":0.95,"action":"add_income","source":"Acme Payroll","amount_net":2400,"source_type":"paycheck","date":"2026-03-13","account_hint":"Harbor Checking"},
 {"confidence":0.95,"action":"add_cc_charge","merchant":"Cafe","amount":12.5,"date":"2026-03-03","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_cc_payment","amount":12.5,"payment_date":"2026-03-20","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_loan_payment","loan_hint":"Car Loan","payment_amount":410,"payment_date":"2026-03-05"},
 {"confidence":0.95,"action":"add_401k_contribution","account_hint":"Acme 401k","employee_contribution":375,"employer_match":187.5,"period_date":"2026-03-13"},
 {"confidence":0.95,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-31"},
 {"confidence":0.95,"action":"add_savings_snapshot","account_hint":"Harbor Savings","balance":5000,"interest_earned":12.5,"as_of_date":"2026-03-31"},
 {"confidence":0.95,"action":"add_investment_snapshot","account_hint":"Brokerage","balance":10000,"as_of_date":"2026-03-31"},
 {"confidence":0.95,"action":"update_account_apy","account_hint":"Harbor Savings","apy":4.5},
 {"confidence":0.95,"action":"update_loan_apr","loan_hint":"Car Loan","apr":5.9},
 {"confidence":0.95,"action":"add_subscription","name":"StreamBox","amount":15.99,"billing_cycle":"monthly","billing_day":12,"card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_subscription","name":"City Power","amount":90,"billing_cycle":"monthly","billing_day":20,"category":"utility","account_hint":"Harbor Checking"},
 {"confidence":0.95,"action":"add_scheduled_transfer","name":"To savings","amount":200,"billing_day":3,"from_account_hint":"Harbor Checking","to_account_hint":"Harbor Savings"},
 {"confidence":0.95,"action":"add_credit_card_profile","card_hint":"Summit Card","rewards":[{"category_hint":"Dining","reward_percent":3},{"reward_percent":1}]}
]})";
constexpr int kActions = 15;

class StatementRerunWiring : public WithPastedStatements<WiredAppTest> {
 protected:
  LoopbackHttpServer model;

  void SetUp() override {
    WithPastedStatements::SetUp();
    useLocalModel(model.port());
    model.setHandler([](const HttpTestRequest&) {
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", QString::fromUtf8(kStatement)}}).toJson());
    });
    addBankAccount(QStringLiteral("Harbor Checking"));
    NewBankAccount savings;
    savings.name = QStringLiteral("Harbor Savings");
    savings.accountType = QStringLiteral("savings");
    bankAccountsDao(db()).insertAccount(savings);
    CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Summit Card")}});
    LoanInput loan;
    loan.name = QStringLiteral("Car Loan");
    loan.principal = 22000;
    loan.currentBalance = 14300;
    LoansDao(db()).insertLoan(loan);
    InvestmentsDao(db()).insertAccount({.name = QStringLiteral("Brokerage")});
    InvestmentsDao(db()).insertAccount({.name = QStringLiteral("Acme 401k"), .track401k = true});
  }

  int count(const QString& table, const QString& where = QStringLiteral("1")) {
    return int(db().customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE is_hidden = 0 AND %2").arg(table, where))
                   .front()
                   .integer("n"));
  }
  // Every table a statement writes, and when the rates were last confirmed.
  std::map<QString, qint64> tables() {
    std::map<QString, qint64> out;
    for (const char* t : {"expenses", "money_received", "cc_charges", "cc_payments", "loan_payments",
                          "four_oh_one_k_contributions", "bank_snapshots", "investment_snapshots", "subscriptions",
                          "recurring_bills", "cc_reward_rates"})
      out[QString::fromLatin1(t)] = count(QString::fromLatin1(t));
    for (const char* t : {"bank_accounts", "loans"})
      out[QString::fromLatin1(t) + QStringLiteral(".confirmed")] =
          db().customSelect(QStringLiteral("SELECT COALESCE(MAX(apy_last_confirmed_at), 0) AS v FROM %1")
                                .arg(QString::fromLatin1(t)))
              .front()
              .integer("v");
    return out;
  }
};

TEST_F(StatementRerunWiring, ReadingTheSameStatementAgainWritesNothingAndItsCountsSaySo) {
  const std::map<QString, qint64> before = tables();
  for (const auto& [table, n] : before) EXPECT_EQ(n, 0) << table.toStdString();

  // First run: every action is new and checked. By hand, the records: the
  // expense, the income, the charge, the payment, the loan payment, the
  // contribution, three balances and the savings interest, two rate updates,
  // the subscription, the bill, the planned transfer and two reward rates.
  ActionPlanReviewScreen* first = readPastedStatement();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->actions().size(), size_t(kActions));
  EXPECT_EQ(first->checkedCount(), kActions);
  for (int i = 0; i < kActions; ++i) EXPECT_FALSE(first->inAppLine(i)) << i;
  EXPECT_EQ(first->applyButton()->text(), QStringLiteral("Apply 17 records"));
  EXPECT_FALSE(first->uncheckedLine()->isVisibleTo(first));
  click(first->applyButton());
  EXPECT_EQ(nextSnack(), QStringLiteral("17 records applied."));

  const std::map<QString, qint64> once = tables();
  // By hand: the loan payment and the card payment each write their expense
  // beside the statement's own, the contribution its two payroll parts; the
  // savings interest is money received.
  const std::map<QString, int> written = {
      {"expenses", 5},       {"money_received", 2},  {"cc_charges", 1},    {"cc_payments", 1},
      {"loan_payments", 1},  {"four_oh_one_k_contributions", 1},          {"bank_snapshots", 2},
      {"investment_snapshots", 1}, {"subscriptions", 1}, {"recurring_bills", 2}, {"cc_reward_rates", 2}};
  for (const auto& [table, n] : written) EXPECT_EQ(once.at(table), n) << table.toStdString();
  EXPECT_EQ(count(QStringLiteral("recurring_bills"), QStringLiteral("type = 'bill' AND name = 'City Power'")), 1);
  EXPECT_EQ(count(QStringLiteral("recurring_bills"), QStringLiteral("type = 'transfer' AND name = 'To savings'")), 1);
  EXPECT_GT(once.at(QStringLiteral("bank_accounts.confirmed")), 0);
  EXPECT_GT(once.at(QStringLiteral("loans.confirmed")), 0);

  // Second run: every action is in the app, unticked, listed as such.
  waitFor([] { return false; }, 20);  // a rate written again would carry a later time
  ActionPlanReviewScreen* second = readPastedStatement();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->actions().size(), size_t(kActions));
  for (int i = 0; i < kActions; ++i) EXPECT_TRUE(second->inAppLine(i)) << actionRowTitle(*second->actions()[i]).toStdString();
  EXPECT_EQ(second->checkedCount(), 0);
  ASSERT_EQ(second->groups().size(), 1u);
  EXPECT_EQ(second->groups().front().label, QStringLiteral("ALREADY IN APP"));
  EXPECT_EQ(second->inAppLine(4).value_or(QString()), QStringLiteral("Loan payment Car Loan  $410.00 · 2026-03-05"));
  EXPECT_EQ(second->inAppLine(6).value_or(QString()),
            QStringLiteral("Balance Harbor Checking  $1,200.00 · 2026-03-31"));
  EXPECT_EQ(second->applyButton()->text(), QStringLiteral("Nothing new to apply"));
  EXPECT_FALSE(second->applyButton()->isEnabled());
  EXPECT_EQ(second->uncheckedLine()->text(), QStringLiteral("15 already in app"));
  second->applyPlan();
  pumpEvents();
  EXPECT_EQ(tables(), once) << "nothing is written again";

  // A real repeat can still be written: ticked, it counts and is saved.
  second->setChecked(0, true);
  EXPECT_EQ(second->applyButton()->text(), QStringLiteral("Apply 1 record"));
  EXPECT_EQ(second->uncheckedLine()->text(), QStringLiteral("14 already in app"));
  click(second->applyButton());
  EXPECT_EQ(nextSnack(), QStringLiteral("1 record applied."));
  EXPECT_EQ(count(QStringLiteral("expenses"), QStringLiteral("merchant = 'Grocer'")), 2);
}

}  // namespace
}  // namespace cw::test
