// The finance builder's document screens as the program wires them: the
// route with a spreadsheet's plan opens the queue step (not a placeholder),
// whose add dialog picks through the app's file dialogs and whose paste
// dialog copies through the app's clipboard; discarding closes the route.
// Files that cannot be read or are of the wrong kind are listed with why and
// never reach the local model server. A card statement read by the local
// model goes on to the review, whose issue counts open the issues they count
// (none of them a missing limit the card profile gives) and whose sidebar
// keeps the Patterns stage.
#include <algorithm>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>

#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace finance_builder_documents_wiring_test {

using FinanceBuilderDocuments = WiredAppTest;

// The route argument is a finished plan with one expense, so the session starts with one document
// and no model is asked. The steps share one queue widget: its button label, its paste dialog, its
// picture dialog and last its discard button, which has to come at the end because it closes the
// route.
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
  // qobject_cast gives null for any other page type, so a wrong route or a placeholder screen
  // stops the test at the assertion below instead of crashing later.
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(host, nullptr);
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr) << "the registered queue step, not its placeholder";
  auto* continueButton = queue->findChild<QPushButton*>(QStringLiteral("queueContinue"));
  // The count covers the plan handed over by the route: one spreadsheet, nothing picked yet, hence
  // "1 document" in the singular.
  EXPECT_EQ(continueButton->text(), QStringLiteral("Review All (1 document)"));

  // The paste dialog copies onto the app's clipboard.
  queue->addButton()->showPasteDialog();
  pumpEvents();
  // The header is clicked before the copy button is looked up, since the lookup is for a widget
  // that is shown at that moment.
  click(shown<QWidget>(QStringLiteral("copyPromptHeader")));
  click(shown<QPushButton>(QStringLiteral("copySystemPrompt")));
  EXPECT_EQ(clipboard.text(), converterPrompt());
  click(shown<QPushButton>(QStringLiteral("pasteCancel")));
  pumpEvents();

  // Pictures come through the app's file dialogs.
  const size_t before = dialogs.requests().size();
  // The answer is scripted before the dialog is asked for, because chooseImages() consumes it. A
  // cancelled dialog leaves the session as it was, so the discard below still deals with the
  // spreadsheet alone.
  dialogs.cancelNext();
  queue->addButton()->chooseImages();
  pumpEvents();
  // Compared with the count taken beforehand, so earlier requests do not matter. Being an ASSERT,
  // it also guarantees that back() on the next line has an element.
  ASSERT_EQ(dialogs.requests().size(), before + 1);
  EXPECT_EQ(dialogs.requests().back().kind, ScriptedFileDialogs::Kind::OpenFiles);

  // Discarding ends the session and closes the route.
  click(queue->findChild<QToolButton*>(QStringLiteral("discardSessionButton")));
  pumpEvents();
  // The first click just raises the question; the session ends with this confirmation. The depth
  // then falls from 2 to 1, leaving the dashboard.
  click(shown<QPushButton>(QStringLiteral("discardConfirm")));
  pumpEvents(5);
  EXPECT_EQ(nav->depth(), 1);
}

// Five files are picked in two dialogs, four of them bad in different ways and one a real picture.
// The picture is there so that the request count at the end proves something: the server is
// reachable and used, yet receives a single request.
TEST_F(FinanceBuilderDocuments, BadFilesAreListedWithWhyAndNeverReachTheLocalModel) {
  LoopbackHttpServer vision;
  const QString answer = QStringLiteral(
      R"({"document_type":"bank_statement","actions":[{"action":"add_expense","merchant":"Corner Cafe",)"
      R"("amount":12.5,"date":"2024-01-10","account_hint":"Acme Checking ...1234","confidence":0.9}]})");
  answerVisionWith(vision, answer);
  // Writes a file into the test's directory and returns its path. The QFile closes when the lambda
  // returns, which flushes the bytes before a dialog hands out the path; empty bytes leave a file
  // of length zero. The open is checked with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const QByteArray png = pngOfSize(40, 30);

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

  // One byte past the size limit, without writing 25 MB.
  const QString huge = write(QStringLiteral("huge.pdf"), QByteArrayLiteral("%PDF-1.4"));
  // Growing the file keeps its first eight bytes, so it still begins like a PDF and is refused for
  // its size, not its kind.
  ASSERT_TRUE(QFile::resize(huge, AddDocumentButton::kMaxDocumentBytes + 1));
  dialogs.answerFiles({write(QStringLiteral("empty.pdf"), {}), write(QStringLiteral("random.pdf"), QByteArray(64, '\x9c')),
                       huge});
  queue->addButton()->choosePdfs();
  pumpEvents();
  dialogs.answerFiles({write(QStringLiteral("card.csv"), QByteArrayLiteral("date,amount\n2024-01-02,4.50\n")),
                       write(QStringLiteral("shot.png"), png)});
  queue->addButton()->chooseImages();
  pumpEvents();

  // A reference, not a copy: the waits below look at the same session again and again and see each
  // status as it changes.
  const BuilderSession& session = *queue->provider().session();
  // 1 spreadsheet from the route + 3 PDFs + 2 files from the picture dialog = 6, counted before
  // any of them has to be read.
  ASSERT_EQ(session.documents.size(), 6u) << "listed as soon as picked";
  // Read off the window's thread: the refusals follow.
  ASSERT_TRUE(waitFor([&] {
    return std::count_if(session.documents.begin(), session.documents.end(),
                         [](const QueuedDocumentPtr& d) { return d->status == DocParseStatus::error; }) == 4;
  }));
  pumpEvents();
  QStringList shown;
  // Cards without an error label, those of the spreadsheet and the good picture, add nothing to
  // the list. The comparison below is sensitive to order, so the cards must also stand in the
  // order the files were picked.
  for (DocumentQueueItem* card : queue->findChildren<DocumentQueueItem*>())
    if (auto* error = card->findChild<QLabel*>(QStringLiteral("documentError")))
      shown << card->findChild<QLabel*>(QStringLiteral("documentName"))->text() + ": " + error->text();
  EXPECT_EQ(shown, (QStringList{
                       "empty.pdf: This file is empty. Choose the statement again or add a screenshot.",
                       "random.pdf: This file is not a PDF. Choose a PDF file or add a screenshot.",
                       "huge.pdf: This file is larger than 25 MB. Add fewer pages or a screenshot instead.",
                       "card.csv: This file is not a picture that can be read. Choose a PNG or JPEG image, or a PDF.",
                   }));
  // The last file picked is the last document, so this is shot.png. Its parse may still be running
  // after the four refusals, hence its own longer wait.
  const QueuedDocumentPtr picture = session.documents.back();
  ASSERT_TRUE(waitFor([&] { return picture->status != DocParseStatus::processing; }, 20000));
  EXPECT_EQ(picture->status, DocParseStatus::done);
  ASSERT_EQ(vision.requests().size(), 1u) << "only the picture was sent";
  EXPECT_EQ(vision.requests().front().path, "/api/generate");
  pumpEvents();
}

// Walks one session through queue, account discovery, clarification and review. The host swaps its
// content at each step, so the step widget is fetched anew from the host every time, while the
// provider and the document are held throughout.
TEST_F(FinanceBuilderDocuments, ACardStatementReachesTheReviewWhoseIssueCountOpensItsIssues) {
  LoopbackHttpServer vision;
  const QString card = QStringLiteral(R"("card_hint":"Summit Cash Back ....1111","card_last_four":"1111",)"
                                      R"("card_network":"visa","confidence":0.9)");
  // Four actions: a profile with a limit of 6000, two charges and a subscription. The first three
  // carry the full card details; the subscription has just the card's hint, which is what the
  // review later fails to match.
  const QString answer =
      QStringLiteral(R"({"document_type":"cc_statement","account_hint":"Summit Cash Back ....1111","actions":[)") +
      QStringLiteral(R"({"action":"add_credit_card_profile","credit_limit":6000,)") + card + "}," +
      QStringLiteral(R"({"action":"add_cc_charge","merchant":"Corner Cafe","amount":12.5,"date":"2024-01-10",)") + card +
      "}," + QStringLiteral(R"({"action":"add_cc_charge","merchant":"Grocer","amount":40,"date":"2024-01-12",)") + card +
      "}," +
      QStringLiteral(R"({"action":"add_subscription","name":"Streamly","amount":15.49,"billing_cycle":"monthly",)"
                     R"("card_hint":"Summit Cash Back ....1111","confidence":0.9}]})");
  answerVisionWith(vision, answer);
  const QByteArray png = pngOfSize(40, 30);
  QFile shot(dir.file(QStringLiteral("statement.png")));
  ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
  shot.write(png);
  // QFile buffers its writes, so the file is closed before its path goes to the dialog; otherwise
  // the reader could find it incomplete.
  shot.close();

  showNavigator(QStringLiteral("/dashboard"));
  nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                 QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                             {QStringLiteral("fileName"), QStringLiteral("budget.xlsx")}});
  pumpEvents();
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(host, nullptr);
  FinanceBuilderProvider& builder = host->provider();
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr);
  dialogs.answerFiles({shot.fileName()});
  queue->addButton()->chooseImages();
  pumpEvents();
  const QueuedDocumentPtr doc = builder.session()->documents.back();
  ASSERT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
  ASSERT_EQ(doc->status, DocParseStatus::done) << doc->error.value_or(QString()).toStdString();
  // The streamed message is evaluated only when the expectation fails, that is, when the list has
  // an element, so front() is not called on an empty list.
  EXPECT_TRUE(doc->validationIssues.empty()) << "the card profile gives the limit: "
                                             << doc->validationIssues.front().message().toStdString();

  click(queue->findChild<QPushButton*>(QStringLiteral("queueContinue")));
  pumpEvents();
  ASSERT_EQ(builder.step(), SessionStep::accountDiscovery);
  // The user leaves the card out: its hint then names no account.
  ASSERT_EQ(builder.session()->discoveredAccounts.size(), 1u);
  // This was the sole discovered account, so discovery is confirmed with none left.
  builder.removeDiscoveredAccount(builder.session()->discoveredAccounts.front().discoveryId);
  builder.confirmDiscoveryAndProceed();
  pumpEvents();
  auto* clarification = qobject_cast<ClarificationStep*>(host->content());
  ASSERT_NE(clarification, nullptr) << "the subscription is a pattern to confirm";
  click(clarification->continueButton());
  ReviewStep* review = nullptr;
  // The condition assigns review on each try and goes on to isLoading() only once the cast
  // succeeds, so the pointer is valid after the wait.
  ASSERT_TRUE(waitFor([&] { return (review = qobject_cast<ReviewStep*>(host->content())) && !review->isLoading(); },
                      5000));
  pumpEvents();  // the rebuilt rows show on the next turn
  const CardFrame* patterns = review->sidebar()->tile(QStringLiteral("Patterns"));
  ASSERT_NE(patterns, nullptr);
  EXPECT_EQ(patterns->property("stepStatus").toInt(), static_cast<int>(SidebarStepStatus::done));

  // Neither the stored records nor the session's accounts match the card's
  // hint: the review adds that issue, and the count opens it.
  ASSERT_FALSE(doc->validationIssues.empty());
  QPushButton* pill = nullptr;
  // Hidden pills are passed over, so the click below lands on one the user could press.
  for (QPushButton* p : review->findChildren<QPushButton*>(QStringLiteral("documentIssues")))
    if (p->isVisible()) pill = p;
  ASSERT_NE(pill, nullptr);
  const int count = int(doc->validationIssues.size());
  EXPECT_EQ(count, 1) << "the subscription's card hint: the charges are not applied";
  // With count at 1 the expected text is "1 issue"; the plural form covers other counts, so a
  // wrong count is reported by the line above and not a second time here.
  EXPECT_EQ(pill->text(), count == 1 ? QStringLiteral("1 issue") : QStringLiteral("%1 issues").arg(count));
  click(pill);
  pumpEvents();
  auto* sheet = shown<ValidationReportSheet>(QStringLiteral("ValidationReportSheet"));
  ASSERT_NE(sheet, nullptr);
  QStringList messages;
  for (QLabel* m : sheet->findChildren<QLabel*>(QStringLiteral("issueMessage"))) messages << m->text();
  // The sheet must list as many messages as the pill promised, here one.
  EXPECT_EQ(messages.size(), count);
  EXPECT_TRUE(messages.filter(QStringLiteral("credit_limit")).isEmpty()) << messages.join(u'\n').toStdString();
  // The count covers the whole walk: moving through discovery, clarification and review sent
  // nothing more to the model.
  EXPECT_EQ(vision.requests().size(), 1u) << "one parse, no repair";
}

}  // namespace finance_builder_documents_wiring_test
}  // namespace cw::test
