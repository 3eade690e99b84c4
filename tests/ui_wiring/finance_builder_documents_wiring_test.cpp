// The finance builder's document screens as the program wires them: the
// route with a spreadsheet's plan opens the queue step (not a placeholder),
// whose add dialog picks through the app's file dialogs and whose paste
// dialog copies through the app's clipboard; discarding closes the route.
// Files that cannot be read or are of the wrong kind are listed with why and
// never reach the local model server.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>

#include "features/ai/data/converter_prompt.h"
#include "core/database/daos/app_config_dao.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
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

TEST_F(FinanceBuilderDocuments, BadFilesAreListedWithWhyAndNeverReachTheLocalModel) {
  LoopbackHttpServer vision;
  const QString answer = QStringLiteral(
      R"({"document_type":"bank_statement","actions":[{"action":"add_expense","merchant":"Corner Cafe",)"
      R"("amount":12.5,"date":"2024-01-10","account_hint":"Acme Checking ...1234","confidence":0.9}]})");
  vision.setHandler([&](const HttpTestRequest&) {
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
  });
  for (const auto& [key, value] : {std::pair{"ai_enabled", QString("1")}, std::pair{"vision_provider", QString("ollama")},
                                   std::pair{"ollama_url", QString("http://127.0.0.1")},
                                   std::pair{"ollama_port", QString::number(vision.port())}})
    appConfigDao(db()).setValue(QString::fromLatin1(key), value);
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  QByteArray png;
  {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }

  showNavigator(QStringLiteral("/dashboard"));
  ActionPlanResult plan;
  plan.documentType = QStringLiteral("transaction_list");
  nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                 QVariantMap{{QStringLiteral("result"), QVariant::fromValue(plan)},
                             {QStringLiteral("fileName"), QStringLiteral("budget.xlsx")}});
  pumpEvents();
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(host, nullptr);
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr);

  dialogs.answerFiles({write(QStringLiteral("empty.pdf"), {}), write(QStringLiteral("random.pdf"), QByteArray(64, '\x9c'))});
  queue->addButton()->choosePdfs();
  pumpEvents();
  dialogs.answerFiles({write(QStringLiteral("card.csv"), QByteArrayLiteral("date,amount\n2024-01-02,4.50\n")),
                       write(QStringLiteral("shot.png"), png)});
  queue->addButton()->chooseImages();
  pumpEvents();

  const BuilderSession& session = *queue->provider().session();
  ASSERT_EQ(session.documents.size(), 5u);
  QStringList shown;
  for (DocumentQueueItem* card : queue->findChildren<DocumentQueueItem*>())
    if (auto* error = card->findChild<QLabel*>(QStringLiteral("documentError")))
      shown << card->findChild<QLabel*>(QStringLiteral("documentName"))->text() + ": " + error->text();
  EXPECT_EQ(shown, (QStringList{
                       "empty.pdf: This file is empty. Choose the statement again or add a screenshot.",
                       "random.pdf: This file is not a PDF. Choose a PDF file or add a screenshot.",
                       "card.csv: This file is not a picture that can be read. Choose a PNG or JPEG image, or a PDF.",
                   }));
  const QueuedDocumentPtr picture = session.documents.back();
  ASSERT_TRUE(waitFor([&] { return picture->status != DocParseStatus::processing; }, 20000));
  EXPECT_EQ(picture->status, DocParseStatus::done);
  ASSERT_EQ(vision.requests().size(), 1u) << "only the picture was sent";
  EXPECT_EQ(vision.requests().front().path, "/api/generate");
  pumpEvents();
}

}  // namespace finance_builder_documents_wiring_test
}  // namespace cw::test
