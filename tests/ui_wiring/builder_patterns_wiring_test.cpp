// The finance builder's pattern step and the warnings of its documents as a
// bookkeeper meets them with a year of card statements: the warnings grouped
// by kind, the sections opening on one click, the feedback copied, ordinary
// spending not proposed as a subscription, and patterns let go in one click.
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantMap>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/clarification_step/ui/detected_pattern_card.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/ui/parse_issue_summary.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class BuilderPatternsWiring : public WiredAppTest {
 protected:
  FinanceBuilderScreen* openWith(std::vector<ParsedActionPtr> actions) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    ActionPlanResult plan;
    plan.documentType = QStringLiteral("credit_card_statement");
    plan.actions = std::move(actions);
    nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                   QVariantMap{{QStringLiteral("result"), QVariant::fromValue(plan)},
                               {QStringLiteral("fileName"), QStringLiteral("year.json")}});
    pumpEvents();
    return qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  }
  // A real click at the middle of the widget, as the pointer gives it.
  static void press(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    pumpEvents();
  }
};

TEST_F(BuilderPatternsWiring, WarningsAreGroupedOpenOnOneClickAndTheFeedbackIsCopied) {
  FinanceBuilderScreen* host = openWith({});
  ASSERT_NE(host, nullptr);
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr);
  // A pasted year of 231 card charges, none with the card's network or last
  // four, and one with an amount 100 times too large among them.
  QStringList rows;
  for (int i = 0; i < 231; ++i)
    rows << QStringLiteral(R"({"action":"add_cc_charge","merchant":"Shop %1","amount":%2,"date":"2024-03-%3",)"
                           R"("card_hint":"Blue Card","confidence":0.9})")
                .arg(i)
                .arg(i == 7 ? 0 : 10 + i % 50)
                .arg(1 + i % 28, 2, 10, QChar('0'));
  const QString pasted = QStringLiteral(R"({"document_type":"credit_card_statement","actions":[)") + rows.join(u',') + "]}";
  ASSERT_EQ(queue->provider().injectPastedJson(pasted), std::nullopt);
  pumpEvents();
  ParseIssueSummary* summary = nullptr;
  ASSERT_TRUE(waitFor([&] { return (summary = queue->findChild<ParseIssueSummary*>()) && summary->isVisible(); }));
  auto* scroll = queue->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  auto* header = summary->findChild<QWidget*>(QStringLiteral("warningsSection"));
  scroll->ensureWidgetVisible(header);
  pumpEvents();

  // One click opens the section at once: a row per kind, with its count.
  QElapsedTimer opening;
  opening.start();
  press(header);
  EXPECT_LT(opening.elapsed(), 3000) << "the window stays answering";
  EXPECT_TRUE(summary->warningsExpanded());
  QStringList titles;
  for (QLabel* l : summary->findChildren<QLabel*>(QStringLiteral("summaryGroupTitle"))) titles << l->text();
  // 231 charges without a network and the card without its limit; 231 without the last four.
  EXPECT_EQ(titles, (QStringList{"Card details missing -- 232 warnings", "Last four digits missing -- 231 warnings"}));
  EXPECT_LE(summary->findChildren<QWidget*>(QStringLiteral("summaryWarningGroup")).size() +
                summary->findChildren<QWidget*>(QStringLiteral("summaryWarningRow")).size(),
            3);
  saveGalleryShot(nav.get(), QStringLiteral("fb_queue_grouped_warnings"));

  // The real one stands apart among the errors.
  auto* errors = summary->findChild<QWidget*>(QStringLiteral("errorsSection"));
  scroll->ensureWidgetVisible(errors);
  pumpEvents();
  press(errors);
  ASSERT_EQ(summary->findChildren<QWidget*>(QStringLiteral("summaryErrorRow")).size(), 1);

  // "Copy AI Feedback" puts the feedback on the app's clipboard.
  clipboard.setText(QStringLiteral("before"));
  auto* copy = summary->findChild<QWidget*>(QStringLiteral("copyAiFeedback"));
  scroll->ensureWidgetVisible(copy);
  pumpEvents();
  press(copy);
  EXPECT_EQ(clipboard.text(), importValidationFeedback(*queue->provider().session()));
  EXPECT_TRUE(clipboard.text().startsWith(QStringLiteral("=== IMPORT VALIDATION FEEDBACK ===")));

  // The document's own report groups them the same way.
  QWidget* badges = nullptr;
  for (DocumentQueueItem* item : queue->findChildren<DocumentQueueItem*>())
    if (QWidget* b = item->findChild<QWidget*>(QStringLiteral("issueBadges")); b && b->isVisible()) badges = b;
  ASSERT_NE(badges, nullptr);
  scroll->ensureWidgetVisible(badges);
  pumpEvents();
  press(badges);
  auto* sheet = nav->findChild<ValidationReportSheet*>();
  ASSERT_NE(sheet, nullptr);
  QStringList cards;
  for (QFrame* card : sheet->findChildren<QFrame*>(QStringLiteral("issueCardWarning")))
    cards << card->findChild<QLabel*>(QStringLiteral("issueActionSummary"))->text();
  EXPECT_EQ(cards, (QStringList{"Card details missing -- 232 warnings", "Last four digits missing -- 231 warnings"}));
  EXPECT_EQ(sheet->findChildren<QFrame*>(QStringLiteral("issueCardError")).size(), 1);
}

// A year of a household's statements: rent, the bank's fee, electricity, a
// restaurant three Fridays running, a streaming service, and two services the
// reader planned ahead. The pattern step proposes only the standing items;
// "Deselect all" and one box keep what the user wants, with no question, and
// what was left out is gone when the review starts.
TEST_F(BuilderPatternsWiring, ThePatternStepProposesStandingItemsAndLetsGoInOneClick) {
  std::vector<ParsedActionPtr> year;
  const auto expense = [](const QString& merchant, double amount, const QString& date, std::optional<QString> category,
                          std::optional<QString> recurrence) {
    auto e = std::make_shared<AddExpenseAction>();
    e->merchant = merchant;
    e->amount = amount;
    e->date = date;
    e->categoryHint = std::move(category);
    e->recurrenceHint = std::move(recurrence);
    e->accountHint = QStringLiteral("Harbor Checking ....4821");
    e->confidence = 0.95;
    return e;
  };
  for (int m = 1; m <= 12; ++m) {
    const QString month = QStringLiteral("2024-%1-").arg(m, 2, 10, QChar('0'));
    year.push_back(expense("Oakview Apartments Rent", 1450, month + "01", QStringLiteral("other"), QStringLiteral("monthly")));
    year.push_back(expense("Monthly Maintenance Fee", 12, month + "28", QStringLiteral("fees"), std::nullopt));
    year.push_back(expense("City Electric Co", 80, month + "12", std::nullopt, std::nullopt));
    year.push_back(expense("StreamBox", 15.99, month + "03", QStringLiteral("entertainment"), QStringLiteral("monthly")));
  }
  for (const char* day : {"2024-05-03", "2024-05-10", "2024-05-17"})
    year.push_back(expense("Luigi's", 25, day, QStringLiteral("dining"), std::nullopt));
  for (const auto& [name, amount] : {std::pair{"CloudDrive", 2.99}, std::pair{"Old Gym", 40.0}})
    year.push_back(std::make_shared<AddSubscriptionAction>(QString::fromLatin1(name), amount, QStringLiteral("monthly"),
                                                           QStringLiteral("USD"), 0.9));
  FinanceBuilderScreen* host = openWith(std::move(year));
  ASSERT_NE(host, nullptr);
  FinanceBuilderProvider& provider = host->provider();
  press(host->findChild<QPushButton*>(QStringLiteral("queueContinue")));
  for (int guard = 0; guard < 4 && provider.step() != SessionStep::clarification; ++guard) {
    if (provider.step() == SessionStep::dbDuplicateReview) provider.proceedFromDbDuplicateReview();
    else if (provider.step() == SessionStep::accountDiscovery) provider.confirmDiscoveryAndProceed();
    else if (provider.step() == SessionStep::paycheckReview) provider.skipPaycheckReview();
    pumpEvents();
  }
  ASSERT_EQ(provider.step(), SessionStep::clarification);
  auto* step = qobject_cast<ClarificationStep*>(host->content());
  ASSERT_NE(step, nullptr);

  QStringList proposed;
  for (const DetectedPattern& p : provider.session()->detectedPatterns) proposed << p.kind + " | " + p.label;
  EXPECT_EQ(proposed, (QStringList{"subscription | CloudDrive - $2.99/monthly", "subscription | Old Gym - $40.00/monthly",
                                   "subscription | StreamBox - $15.99/monthly (bank)",
                                   "utility | City Electric Co - $80.00 x12 (possible recurring, bank)"}));
  auto* count = step->findChild<QLabel*>(QStringLiteral("patternsSelectedCount"));
  EXPECT_EQ(count->text(), QStringLiteral("4 of 4 patterns kept"));

  press(step->selectAllButton());
  EXPECT_EQ(count->text(), QStringLiteral("0 of 4 patterns kept"));
  EXPECT_EQ(step->selectAllButton()->text(), QStringLiteral("Select all"));
  EXPECT_TRUE(ModalOverlay::openOverlays(nav.get()).isEmpty()) << "no question";
  QString cloud;
  for (const DetectedPattern& p : provider.session()->detectedPatterns)
    if (p.label.startsWith("CloudDrive")) cloud = p.id;
  press(step->card(cloud)->selectBox());
  EXPECT_EQ(count->text(), QStringLiteral("1 of 4 patterns kept"));
  saveGalleryShot(nav.get(), QStringLiteral("clarification_after_deselect_all"));

  press(step->continueButton());
  ASSERT_EQ(provider.step(), SessionStep::review);
  QStringList planned;
  for (const ParsedActionPtr& a : provider.session()->mergedActions)
    if (const auto sub = actionAs<AddSubscriptionAction>(a)) planned << sub->name;
  EXPECT_EQ(planned, QStringList{"CloudDrive"}) << "what was left out is not imported";
}

}  // namespace
}  // namespace cw::test
