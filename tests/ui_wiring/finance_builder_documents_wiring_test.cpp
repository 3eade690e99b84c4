// The finance builder's document screens as the program wires them: the
// route with a spreadsheet's plan opens the queue step (not a placeholder),
// whose add dialog picks through the app's file dialogs and whose paste
// dialog copies through the app's clipboard; discarding closes the route.
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>

#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace finance_builder_documents_wiring_test {

using FinanceBuilderDocuments = WiredAppTest;

TEST_F(FinanceBuilderDocuments, TheRouteWithAPlanShowsTheQueueStepOnTheAppsServices) {
  // Both document screens are the host's, as the app registers them.
  EXPECT_TRUE(hasBuilderStepScreen(QStringLiteral("QueueStep")));
  EXPECT_TRUE(hasBuilderStepScreen(QStringLiteral("DbDuplicateReviewStep")));
  showNavigator(QStringLiteral("/dashboard"));
  ActionPlanResult plan;
  plan.documentType = QStringLiteral("transaction_list");
  auto e = std::make_shared<AddExpenseAction>();
  e->merchant = QStringLiteral("Corner Cafe");
  e->amount = 4.5;
  e->date = QStringLiteral("2024-01-02");
  plan.actions = {e};
  nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                 QVariantMap{{QStringLiteral("result"), QVariant::fromValue(plan)},
                             {QStringLiteral("fileName"), QStringLiteral("budget.xlsx")}});
  pumpEvents();
  ASSERT_EQ(nav->depth(), 2);
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(host, nullptr);
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr) << "the registered queue step, not its placeholder";
  auto* continueButton = queue->findChild<QPushButton*>(QStringLiteral("queueContinue"));
  EXPECT_EQ(continueButton->text(), QStringLiteral("Review All (1 document)"));

  // The paste dialog copies onto the app's clipboard.
  queue->addButton()->showPasteDialog();
  pumpEvents();
  click(shown<QWidget>(QStringLiteral("copyPromptHeader")));
  click(shown<QPushButton>(QStringLiteral("copySystemPrompt")));
  EXPECT_EQ(clipboard.text(), converterPrompt());
  click(shown<QPushButton>(QStringLiteral("pasteCancel")));
  pumpEvents();

  // Pictures come through the app's file dialogs.
  const size_t before = dialogs.requests().size();
  dialogs.cancelNext();
  queue->addButton()->chooseImages();
  pumpEvents();
  ASSERT_EQ(dialogs.requests().size(), before + 1);
  EXPECT_EQ(dialogs.requests().back().kind, ScriptedFileDialogs::Kind::OpenFiles);

  // Discarding ends the session and closes the route.
  click(queue->findChild<QToolButton*>(QStringLiteral("discardSessionButton")));
  pumpEvents();
  click(shown<QPushButton>(QStringLiteral("discardConfirm")));
  pumpEvents(5);
  EXPECT_EQ(nav->depth(), 1);
}

}  // namespace finance_builder_documents_wiring_test
}  // namespace cw::test
