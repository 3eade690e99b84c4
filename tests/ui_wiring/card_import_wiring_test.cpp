// What the imports set on a card and how they take a card's credit, as the
// program runs them: the closing day set in the finance builder's account
// discovery (or the one a statement gives) is what the card holds; a purchase
// returned to a card comes in the same way through "Process Statement" and
// through the builder's queue, and every export counts it as Analytics does,
// each sheet's lists adding up to its own totals. The figures are worked out
// from the rows in plain SQL.
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "core/database/daos/analytics_dao.h"
#include "core/utils/currency_formatter.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"
#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/components/card_form_body.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/segmented_button.h"
#include "support/local_time.h"
#include "saved_exports.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace card_import_wiring_test {

// A card statement: two purchases and a purchase returned (a credit).
QString cardStatement(const QString& grocer, double credit, const QString& day) {
  return QStringLiteral(
             R"({"document_type":"cc_statement","account_hint":"Travel Card","actions":[
  {"action":"add_cc_charge","merchant":"Airline","amount":320.00,"date":"2026-11-%3","card_hint":"Travel Card",
   "card_network":"visa","confidence":0.95},
  {"action":"add_cc_charge","merchant":"%1","amount":-%2,"date":"2026-11-%3","card_hint":"Travel Card",
   "card_network":"visa","confidence":0.95}]})")
      .arg(grocer, QString::number(credit, 'f', 2), day);
}

class CardImportWiring : public WithSavedExports<WiredAppTest> {
 protected:
  ScopedClockOverride clock{localMs(2026, 11, 30, 10)};
  LoopbackHttpServer model;
  std::vector<QString> answers;  // one per model request, in order
  int requests = 0;
  QString checking, card;

  void SetUp() override {
    WithSavedExports::SetUp();
    checking = addBankAccount(QStringLiteral("Everyday Checking"));
    NewCreditCard c;
    c.name = QStringLiteral("Travel Card");
    c.cardNetwork = QStringLiteral("visa");
    card = creditCardsDao(db()).insertCard(c);
    answerVisionWith(model, QString());
    model.setHandler([this](const HttpTestRequest&) {
      ++requests;
      const QString answer = answers.empty() ? QStringLiteral("{}") : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
    });
  }

  double sql(const QString& text, const SqlParams& args = {}) {
    const QueryRows rows = db().customSelect(text, args);
    return rows.empty() || rows.front().at(0).isNull() ? 0.0 : rows.front().at(0).toReal();
  }
  QString picture(const QString& name) {
    QFile shot(dir.file(name));
    EXPECT_TRUE(shot.open(QIODevice::WriteOnly));
    shot.write(pngOfSize(40, 30));
    return shot.fileName();
  }
  FinanceBuilderScreen* builder() { return nav ? qobject_cast<FinanceBuilderScreen*>(nav->topPage()) : nullptr; }

  // The statement as "Process Statement" brings it in: a picture read by the
  // model, the plan reviewed and applied.
  void processStatement(const QString& plan) {
    answers.push_back(plan);
    appConfigDao(db()).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("3"));
    showNavigator(QStringLiteral("/ai/process-statement"));
    auto* screen = qobject_cast<ProcessStatementScreen*>(nav->topPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->isLoaded(); }));
    dialogs.answer(picture(QStringLiteral("statement.png")));
    tap(screen->findChild<CardFrame*>(QStringLiteral("sourceImage")));
    ActionPlanReviewScreen* review = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
          review = nav->findChild<ActionPlanReviewScreen*>();
          return review && !review->isLoading();
        },
        20000));
    click(review->applyButton());
    ASSERT_TRUE(waitFor([&] { return sql(QStringLiteral("SELECT COUNT(*) FROM cc_charges")) >= 2; }));
    nav.reset();
    pumpEvents();
  }

  // The same statement read in the finance builder's queue (as onboarding
  // runs it): a picture read by the model. The document once read.
  QueuedDocumentPtr builderQueue(const QString& plan) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 860);
    nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                   QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                               {QStringLiteral("fileName"), QStringLiteral("notes.xlsx")}});
    pumpEvents();
    if (!builder()) return nullptr;
    FinanceBuilderProvider& b = builder()->provider();
    b.removeDocument(b.session()->documents.front()->id);
    pumpEvents();
    auto* queue = qobject_cast<QueueStep*>(builder()->content());
    if (!queue) return nullptr;
    // As many answers as the queue asks for: a plan it refuses is asked again.
    for (int i = 0; i < 4; ++i) answers.push_back(plan);
    requests = 0;
    dialogs.answerFiles({picture(QStringLiteral("card.png"))});
    queue->addButton()->chooseImages();
    pumpEvents();
    if (b.session()->documents.empty()) return nullptr;
    const QueuedDocumentPtr doc = b.session()->documents.back();
    EXPECT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
    answers.clear();
    return doc;
  }

  struct CreditRow {
    QString cardId, category, cashbackType, status;
    double amount = 0;
    bool operator==(const CreditRow&) const = default;
  };
  std::optional<CreditRow> creditOf(const QString& merchant) {
    const QueryRows rows = db().customSelect(
        QStringLiteral("SELECT card_id, COALESCE(category_id, ''), COALESCE(cashback_type, ''), status, amount "
                       "FROM cc_charges WHERE merchant = ? AND is_hidden = 0"),
        {merchant});
    if (rows.empty()) return std::nullopt;
    const QueryRow& r = rows.front();
    return CreditRow{r.at(0).toText(), r.at(1).toText(), r.at(2).toText(), r.at(3).toText(), r.at(4).toReal()};
  }
};

// The closing day the user sets on a card found in a statement, and the one
// a statement gives when the user sets none, are what the cards hold.
TEST_F(CardImportWiring, TheClosingDaySetOrGivenInTheDiscoveryIsWhatTheCardHolds) {
  const QString plan = QStringLiteral(R"({"document_type":"cc_statement","statement_period":{"from":"2026-10-30","to":"2026-11-28"},
    "actions":[
    {"action":"add_credit_card_profile","card_hint":"Harbor Rewards ....1111","card_last_four":"1111",
     "card_network":"visa","credit_limit":5000,"current_balance":300,"payment_due_day":21,"confidence":1.0},
    {"action":"add_credit_card_profile","card_hint":"Summit Cash ....2222","card_last_four":"2222",
     "card_network":"visa","credit_limit":3000,"current_balance":120,"payment_due_day":15,"confidence":1.0}]})");
  const ActionPlanParse parsed = parseAndValidateActionPlan(plan);
  ASSERT_TRUE(parsed.second.has_value()) << parsed.first.value_or(QString()).toStdString();
  showNavigator(QStringLiteral("/dashboard"), 1280, 860);
  nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                 QVariantMap{{QStringLiteral("result"), QVariant::fromValue(*parsed.second)},
                             {QStringLiteral("fileName"), QStringLiteral("cards.pdf")}});
  pumpEvents();
  ASSERT_NE(builder(), nullptr);
  FinanceBuilderProvider& b = builder()->provider();
  click(builder()->content()->findChild<QPushButton*>(QStringLiteral("queueContinue")));
  pumpEvents();
  if (b.step() == SessionStep::dbDuplicateReview) b.proceedFromDbDuplicateReview();
  pumpEvents();
  ASSERT_EQ(b.step(), SessionStep::accountDiscovery);

  // "Edit" on each card opens the card form: it shows the statement's closing
  // day (the 28th); on Harbor the user sets the 25th and saves.
  for (const QString& name : {QStringLiteral("Harbor Rewards"), QStringLiteral("Summit Cash")}) {
    SCOPED_TRACE(name.toStdString());
    AccountDiscoveryCard* found = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (auto* c : builder()->findChildren<AccountDiscoveryCard*>())
        if (c->isVisible() && b.session()->discoveredAccount(c->discoveryId())->suggestedName.startsWith(name))
          found = c;
      return found != nullptr;
    }));
    click(found->findChild<QPushButton*>(QStringLiteral("discoveryEdit")));
    AddEditCreditCardScreen* form = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (auto* f : nav->findChildren<AddEditCreditCardScreen*>())
        if (f->isVisible()) form = f;
      return form != nullptr;
    }));
    auto* day = form->findChild<DaySlider*>(QStringLiteral("statementDaySlider"));
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->value(), std::optional<int>(28)) << "the form shows the statement's closing day";
    if (name == QStringLiteral("Harbor Rewards")) day->findChild<QSlider*>()->setValue(25);
    pumpEvents();
    form->save();
    ASSERT_TRUE(waitFor([&] { return !form || !form->isVisible(); }));
    pumpEvents();
  }
  // Then on, as the user goes: to the applied plan.
  b.confirmDiscoveryAndProceed();
  pumpEvents();
  for (int i = 0; i < 6 && b.step() != SessionStep::review; ++i) {
    if (b.step() == SessionStep::paycheckReview) b.confirmPaycheckReviewAndProceed();
    if (b.step() == SessionStep::clarification) b.advanceFromClarification();
    pumpEvents();
  }
  ASSERT_EQ(b.step(), SessionStep::review);
  ReviewStep* review = nullptr;
  ASSERT_TRUE(waitFor([&] { return (review = qobject_cast<ReviewStep*>(builder()->content())) && !review->isLoading(); }));
  click(review->actionButton());
  ASSERT_TRUE(waitFor([&] { return qobject_cast<AppliedStep*>(builder()->content()) != nullptr; }, 5000));

  const auto closes = [&](const QString& like) {
    return sql(QStringLiteral("SELECT statement_day FROM credit_cards WHERE name LIKE ? AND is_hidden = 0"), {like});
  };
  EXPECT_EQ(closes(QStringLiteral("Harbor Rewards%")), 25.0) << "the day the user set";
  EXPECT_EQ(closes(QStringLiteral("Summit Cash%")), 28.0) << "the statement's closing day";
}

// A purchase returned to the card comes in the same way by either path:
// "Process Statement" saves it as a statement credit on its card, and the
// finance builder's queue takes the same row as read (no refusal, no asking
// the model again to turn its sign, ticked like the rest).
TEST_F(CardImportWiring, BothImportPathsTakeACardCreditAlike) {
  const QString plan = cardStatement(QStringLiteral("Fresh Grocer"), 42.17, QStringLiteral("12"));
  processStatement(plan);
  const std::optional<CreditRow> saved = creditOf(QStringLiteral("Fresh Grocer"));
  ASSERT_TRUE(saved) << "Process Statement saved no credit";
  EXPECT_EQ(*saved, (CreditRow{card, QStringLiteral("statement-credit"), QStringLiteral("statement_credit"),
                               saved->status, -42.17}));

  const QueuedDocumentPtr doc = builderQueue(plan);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->status, DocParseStatus::done) << doc->error.value_or(QString()).toStdString();
  EXPECT_EQ(requests, 1) << "the model was asked again";
  for (const ValidationIssue& i : doc->validationIssues)
    EXPECT_NE(i.category(), ValidationCategory::amountNotPositive) << i.message().toStdString();
  const BuilderSession& session = *builder()->provider().session();
  bool found = false;
  for (size_t i = 0; i < session.mergedActions.size(); ++i)
    if (const auto* c = actionAs<AddCcChargeAction>(session.mergedActions[i].get());
        c && c->merchant == QStringLiteral("Fresh Grocer")) {
      found = true;
      EXPECT_DOUBLE_EQ(c->amount, -42.17);
      EXPECT_TRUE(session.checked.at(i)) << "the credit is not ticked";
    }
  EXPECT_TRUE(found) << "the builder dropped the credit";
}

// Every export counts the card's credit as Analytics does (income, never
// less charged), and each sheet's lists add up to its own totals.
TEST_F(CardImportWiring, TheExportsCountACardCreditAsAnalyticsDoes) {
  processStatement(cardStatement(QStringLiteral("Fresh Grocer"), 42.17, QStringLiteral("12")));
  db().customStatement(QStringLiteral("UPDATE cc_charges SET status = 'billed'"), {}, {QStringLiteral("cc_charges")});
  IncomePeriodInput pay;
  pay.bankAccountId = checking;
  pay.gross = 3000;
  pay.net = 2400;
  pay.incomeSource = QStringLiteral("Acme Corp");
  pay.incomeType = QStringLiteral("salary");
  pay.payDate = localMs(2026, 11, 14, 9);
  incomeDao(db()).insertIncomePeriod(pay);
  NewExpenseOptions o;
  expensesDao(db()).insertExpense(55.25, checking, std::nullopt, localMs(2026, 11, 3, 9), QStringLiteral("Pharmacy"), o);

  // By hand: what was spent and what came in over the year.
  const qint64 from = localMs(2026, 1, 1, 0), to = localMs(2027, 1, 1, 0);
  const double charged = sql(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE is_hidden = 0 AND amount > 0"));
  const double returned = sql(QStringLiteral("SELECT SUM(-amount) FROM cc_charges WHERE is_hidden = 0 AND amount < 0"));
  const double income = 2400 + returned;
  EXPECT_NEAR(charged, 320.0, 1e-9);
  EXPECT_NEAR(returned, 42.17, 1e-9);
  AnalyticsDao analytics(db());
  EXPECT_NEAR(analytics.getIncomeTotal(from, to), income, 1e-9);
  EXPECT_NEAR(analytics.getIncomeAnalytics(from, to).cardCreditsTotal, returned, 1e-9);

  // The workbook, as the Export screen saves it.
  const std::optional<XlsxWorkbook> book = savedWorkbook(QStringLiteral("book.xlsx"));
  ASSERT_TRUE(book);
  const XlsxSheet dash = *book->sheet(QStringLiteral("Dashboard"));
  std::map<QString, double> totals;
  std::map<QString, std::map<QString, double>> lists;
  QString list;
  for (int row = 6; row < 80; ++row) {
    const QString label = xlsxCellAt(dash, row, 0).text;
    if (label.isEmpty()) {
      list.clear();
      continue;
    }
    if (label == label.toUpper()) {
      list = label;
      continue;
    }
    (list.isEmpty() ? totals[label] : lists[list][label]) = xlsxNumber(xlsxCellAt(dash, row, 1));
  }
  EXPECT_NEAR(totals[QStringLiteral("Total Income (Net)")], income, 0.005);
  EXPECT_NEAR(totals[QStringLiteral("Total CC Charges")], charged, 0.005);
  EXPECT_NEAR(totals[QStringLiteral("Total Expenses")], 55.25, 0.005);
  EXPECT_NEAR(lists[QStringLiteral("INCOME BY TYPE")][QStringLiteral("Card credits")], returned, 0.005);
  const auto sum = [](const std::map<QString, double>& m) {
    double s = 0;
    for (const auto& [name, v] : m) s += v;
    return s;
  };
  EXPECT_NEAR(sum(lists[QStringLiteral("INCOME BY TYPE")]), totals[QStringLiteral("Total Income (Net)")], 0.005);
  EXPECT_NEAR(sum(lists[QStringLiteral("EXPENSES BY CATEGORY")]),
              totals[QStringLiteral("Total Expenses")] + totals[QStringLiteral("Total CC Charges")], 0.005);

  // The year's PDF summary says the same income, the credit on its own line.
  const QString text = savedYearPdfText(2026, QStringLiteral("year.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Card credits ") + formatCurrency(returned))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Total Income ") + formatCurrency(income))) << text.toStdString();
}

}  // namespace card_import_wiring_test
}  // namespace cw::test
