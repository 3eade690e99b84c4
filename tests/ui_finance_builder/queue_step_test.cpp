// The finance builder's queue step: documents parsed by the scripted model
// (processing, then done or error), the continue button and the size
// notes, the add dialog's image, PDF and paste flows, the document cards,
// the validation sheet, the issue summary with its copied feedback, the raw
// JSON dialog and the discard dialog. No network; every wait is driven.
#include <algorithm>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "features/ai/finance_builder/ui/parse_issue_summary.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "finance_builder/finance_builder_fixture.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/widget_services.h"
#include "support/held_file.h"
#include "support/png_fixture.h"
#include "support/scripted_model_caller.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace queue_step_test {

// One clean expense per merchant.
QString queueCleanPlan(const QStringList& merchants) {
  // Each merchant is put into the JSON text as it is, without escaping, so a name passed here must
  // not contain a double quote or a backslash. An empty list gives "actions":[], and two names
  // give two objects joined by a comma.
  QStringList actions;
  for (const QString& m : merchants)
    actions << QStringLiteral(R"({"action":"add_expense","merchant":"%1","amount":12.5,"date":"2026-01-10",)"
                              R"("account_hint":"Acme Checking ...1234","confidence":0.9})")
                   .arg(m);
  return QStringLiteral(R"({"document_type":"bank_statement","actions":[)") + actions.join(',') + "]}";
}
// An APY written as a fraction: one warning.
const QString kQueueWarningPlan =
    QStringLiteral(R"({"document_type":"savings_statement","actions":[{"action":"update_account_apy",)"
                   R"("account_hint":"Acme Savings ...1234","apy":0.045,"confidence":0.9}]})");

// Fixture that shows a QueueStep on the inherited provider, with the model, the clock, the file
// dialogs and the clipboard all replaced by scripted ones. A test calls show() first, then changes
// the session or clicks, pumps events and looks at both the widgets and the session.
class QueueStepTest : public FinanceBuilderTest {
 protected:
  // Declared before caller on purpose: members are initialised in order of declaration, and the
  // caller's initialiser dereferences this pointer. The provider gets the same object, so one
  // advance() moves the time of both.
  std::shared_ptr<ManualDelaySource> delays = std::make_shared<ManualDelaySource>();
  std::shared_ptr<ScriptedModelCaller> caller = std::make_shared<ScriptedModelCaller>(*delays);
  ScriptedFileDialogs dialogs;
  InMemoryClipboard clipboard;
  // What widgetServices() held before the test, kept so that TearDown can put it back.
  FileDialogs* previousDialogs = nullptr;
  std::unique_ptr<QWidget> window;
  // The window owns the step through Qt's parent link. A QPointer turns null when the window
  // deletes it, where a plain pointer would dangle after window.reset().
  QPointer<QueueStep> step;

  // The file dialogs, the clipboard and the feedback time are reached through shared accessors,
  // not through the provider, so whatever is set here must be undone in TearDown. The feedback
  // time drops to 30 ms so that a test can wait for a "Copied!" label to change back.
  void SetUp() override {
    FinanceBuilderTest::SetUp();
    provider.setModelCaller(caller);
    provider.setDelaySource(delays);
    provider.startSession();
    previousDialogs = widgetServices().fileDialogs;
    widgetServices().fileDialogs = &dialogs;
    builderDocumentServices().clipboard = &clipboard;
    builder_docs::copiedFeedbackMs() = 30;
  }
  // The order matters. Overlays still open are finished and their events handled while the window
  // and the scripted services exist; then the window goes, and only then are the shared pointers
  // moved off the dialogs and clipboard members, which die with the fixture.
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents();
    window.reset();
    widgetServices().fileDialogs = previousDialogs;
    builderDocumentServices().clipboard = nullptr;
    builder_docs::copiedFeedbackMs() = 2000;
  }

  // Builds a new window around a new step; assigning to window destroys the one from an earlier
  // call, together with its step. The returned pointer therefore holds only until the next show()
  // or window.reset().
  QueueStep* show(int width = 900, int height = 800) {
    window = makeWindow(width, height);
    window->setLayout(new QVBoxLayout);
    window->layout()->setContentsMargins(0, 0, 0, 0);
    step = new QueueStep(provider);
    window->layout()->addWidget(step);
    pumpEvents();
    return step;
  }

  // Dereferences without a check, so the provider must have a session. After a discard, ask
  // provider.session() itself until a new one is started.
  BuilderSession& session() { return *provider.session(); }
  QPushButton* continueButton() { return child(step, "queueContinue"); }
  QString title() { return child<QLabel>(step, "builderStepTitle")->text(); }
  // Gives null both when there is no summary widget and when it is hidden, so one comparison with
  // nullptr covers either case. isVisibleTo(step) looks at the hidden state up to the step and
  // does not depend on the window being on screen.
  ParseIssueSummary* summary() {
    auto* s = step->findChild<ParseIssueSummary*>();
    return s && s->isVisibleTo(step) ? s : nullptr;
  }
  // Searches the step anew at each call, so a list taken before a change may no longer match the
  // cards on show. Use cardOf() where the check is about one particular document.
  std::vector<DocumentQueueItem*> cards() {
    std::vector<DocumentQueueItem*> out;
    for (auto* c : step->findChildren<DocumentQueueItem*>()) out.push_back(c);
    return out;
  }
  // Finds the card by the id in its documentId property and not by its position; null means that
  // no card shows that document, which is how a removal is checked.
  DocumentQueueItem* cardOf(const QString& id) {
    for (auto* c : cards())
      if (c->property("documentId").toString() == id) return c;
    return nullptr;
  }
  // Puts a finished document into the session without any parsing. The issues are set before the
  // merged actions are rebuilt, because the rebuild decides which actions start checked and an
  // action with an error must start unchecked. Leaving raw out means a document without a raw
  // reply, which is offered no automatic repair.
  QueuedDocumentPtr addDone(const QString& name, std::vector<ParsedActionPtr> actions = {},
                            std::vector<ValidationIssue> issues = {}, std::optional<QString> raw = {}) {
    auto d = std::make_shared<QueuedDocument>(name, newSessionRecordId(), DocParseStatus::done, planOf(std::move(actions)));
    d->validationIssues = std::move(issues);
    d->rawResponse = std::move(raw);
    session().documents.push_back(d);
    provider._rebuildMergedActions();
    provider.notifyListeners();
    pumpEvents();
    return d;
  }
  // The index is the zero-based position of the action in its own document's plan. It is not
  // checked against the plan, so a test can point an issue at an action that does not exist.
  static ValidationIssue error(int index, const QString& message, const QString& fix = QStringLiteral("Fix it")) {
    return ValidationIssue(index, message, fix, ValidationCategory::amountNotPositive, ValidationSeverity::error);
  }
  static ValidationIssue warning(int index, const QString& message, const QString& fix = QStringLiteral("Check it")) {
    return ValidationIssue(index, message, fix, ValidationCategory::amountSuspiciousScale, ValidationSeverity::warning);
  }
  // Opens the add sheet, clicks the row with the given object name and returns the overlay then on
  // top. Null comes back if the sheet or the row is missing. For the image and PDF rows the
  // scripted file dialog answers within the click, so answerFiles() has to be called first, and
  // the callers ignore the result.
  ModalOverlay* openAddChoice(const char* row) {
    click(child(step, "addDocumentButton"));
    pumpEvents();
    ModalOverlay* choice = topOverlay(window.get());
    if (!choice) return nullptr;
    QWidget* pick = choice->findChild<QWidget*>(QLatin1String(row));
    if (!pick) return nullptr;
    click(pick);
    pumpEvents();
    return topOverlay(window.get());
  }
  // Writes into the test's own directory. EXPECT is used because ASSERT cannot return from a
  // function that has a value to return. The QFile closes when it goes out of scope, so the bytes
  // are on disk by the time the caller has the path.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray pngOf(int width, int height) { return pngOfSize(width, height); }
  // A listed document whose file has been read and checked: refused, or waiting for the model.
  bool wasRead(const QueuedDocumentPtr& d) {
    // A document that left processing has been refused or finished. One still processing counts as
    // read only if it is in the pending queue; otherwise its bytes are still being fetched, or it
    // waits behind a file that is.
    if (d->status != DocParseStatus::processing) return true;
    for (const auto& e : provider.pendingQueue())
      if (e.document == d) return true;
    return false;
  }
  // Picked files are read off the window's thread: waits until every listed one is.
  bool waitForReads() {
    // An empty list passes at once, so the documents must already be listed when this is called.
    // The tests call it before they advance the delays, while the files that were read still sit
    // in the pending queue.
    return waitFor([&] {
      return std::all_of(session().documents.begin(), session().documents.end(),
                         [&](const QueuedDocumentPtr& d) { return wasRead(d); });
    });
  }
};

// Parsing ------------------------------------------------------------------------

TEST_F(QueueStepTest, TheButtonWaitsForEveryDocumentAndAnErrorCountsAsFinished) {
  show();
  EXPECT_EQ(title(), QStringLiteral("Documents"));
  EXPECT_NE(step->findChild<QWidget*>(QStringLiteral("queueEmptyView")), nullptr);
  EXPECT_FALSE(continueButton()->isEnabled());
  EXPECT_EQ(continueButton()->text(), QStringLiteral("Add documents above to continue"));

  // The first is held; the second fails all three attempts.
  caller->script = {HoldReply{}, callFailure("HTTP 500"), callFailure("HTTP 500"), callFailure("HTTP 500")};
  // The script is used up in the order of the calls: this document takes the HoldReply and stays
  // open, and the next one takes the three failures, one for each attempt.
  provider.addAndProcessDocument(QByteArrayLiteral("\xFF\xD8 one"), QStringLiteral("one.jpg"));
  provider.addAndProcessDocument(QByteArrayLiteral("\xFF\xD8 two"), QStringLiteral("two.jpg"));
  pumpEvents();
  EXPECT_EQ(title(), QStringLiteral("Documents (2)"));
  ASSERT_EQ(cards().size(), 2u);
  EXPECT_NE(cards()[0]->findChild<QWidget*>(QStringLiteral("statusProcessing")), nullptr);
  EXPECT_FALSE(child(cards()[0], "removeDocument")->isEnabled()) << "no removal while processing";
  // Moves the manual clock only, with no real waiting. The 10 seconds are enough for the second
  // document to be sent and to go through all three attempts.
  delays->advance(10000);
  pumpEvents();
  // Kept as an id because the card is looked up again later, after the list has been redrawn.
  const QString failed = session().documents[1]->id;
  ASSERT_EQ(session().documents[1]->status, DocParseStatus::error);
  EXPECT_EQ(session().documents[0]->status, DocParseStatus::processing);
  EXPECT_FALSE(continueButton()->isEnabled()) << "one still processing";
  EXPECT_EQ(summary(), nullptr);
  DocumentQueueItem* errorCard = cardOf(failed);
  ASSERT_NE(errorCard, nullptr);
  EXPECT_NE(errorCard->findChild<QWidget*>(QStringLiteral("statusError")), nullptr);
  EXPECT_TRUE(child<QLabel>(errorCard, "documentError")->text().startsWith("Could not parse document after 3 attempts. "));
  EXPECT_NE(child(errorCard, "retryDocument"), nullptr);

  // Answers the held call, which has index 0 because the first document was sent first. With one
  // document done and one failed nothing is processing any more, so the button opens and the
  // summary may appear.
  caller->finish(0, kQueueWarningPlan);  // done with one warning
  pumpEvents();
  EXPECT_EQ(session().documents[0]->status, DocParseStatus::done);
  EXPECT_TRUE(continueButton()->isEnabled());
  // The refused file is not one of the documents to review.
  EXPECT_EQ(continueButton()->text(), QStringLiteral("Review All (1 document)"));
  ASSERT_NE(summary(), nullptr) << "every document finished and one has an issue";
  EXPECT_EQ(child<QLabel>(summary(), "summaryTitle")->text(), QStringLiteral("1 issue detected"));

  // Retry on the failed one parses it again from the kept bytes.
  caller->script = {HoldReply{}};
  // The new script holds the reply, so the document stays in processing while the button and the
  // summary are checked. An immediate answer could finish it before they are looked at.
  click(child(cardOf(failed), "retryDocument"));
  pumpEvents();
  EXPECT_EQ(session().document(failed)->status, DocParseStatus::processing);
  EXPECT_FALSE(continueButton()->isEnabled());
  EXPECT_EQ(summary(), nullptr) << "the summary goes while a document is processing again";
}

TEST_F(QueueStepTest, TitleCountsSizeNotesAndTheContinueLabel) {
  show();
  // One row for each size of import. An empty note means that the note label must be hidden, and
  // errorColoured tells whether its style uses the error colour.
  struct Case {
    int documents;
    QString note;
    bool errorColoured;
  };
  const QString large = QStringLiteral("Large import. Processing may take a few minutes.");
  const QString veryLarge = QStringLiteral("Very large import. Consider splitting into multiple sessions by year.");
  // The counts stand on both sides of each limit: 12 shows nothing and 13 the first note, 24 still
  // the first note and 25 the second, which is also the only one in the error colour. One and two
  // documents are there for the singular and plural of the button.
  const std::vector<Case> cases = {{1, {}, false}, {2, {}, false},      {12, {}, false},
                                   {13, large, false}, {24, large, false}, {25, veryLarge, true}};
  for (const Case& c : cases) {
    // All cases run in the same step, so the list is emptied first. The addDone() calls that
    // follow rebuild the merged actions and notify, which brings the title and the note up to
    // date.
    session().documents.clear();
    for (int i = 0; i < c.documents; ++i) addDone(QStringLiteral("doc%1.jpg").arg(i));
    SCOPED_TRACE(c.documents);
    EXPECT_EQ(title(), QStringLiteral("Documents (%1)").arg(c.documents));
    QLabel* note = child<QLabel>(step, "queueSizeNote");
    // The label is expected to exist in every case and only its visibility changes, so child() can
    // be used on it even when there is no note.
    EXPECT_EQ(note->isVisibleTo(step), !c.note.isEmpty());
    if (!c.note.isEmpty()) {
      EXPECT_EQ(note->text(), c.note);
    }
    EXPECT_EQ(note->styleSheet().contains(cssColor(appColors().error)), c.errorColoured);
    if (c.documents <= 2) {
      EXPECT_EQ(continueButton()->text(), c.documents == 1 ? QStringLiteral("Review All (1 document)")
                                                           : QStringLiteral("Review All (2 documents)"));
    }
  }
}

// Paste --------------------------------------------------------------------------

TEST_F(QueueStepTest, PastedJsonIsProcessedAsTypedOrRejectedWithTheParsersMessage) {
  show();
  ModalOverlay* paste = openAddChoice("addDocument_paste");
  ASSERT_NE(paste, nullptr);
  auto* field = paste->findChild<QPlainTextEdit*>(QStringLiteral("pasteJsonField"));
  QPushButton* process = child(paste, "pasteProcess");
  ASSERT_TRUE(field && process);
  EXPECT_FALSE(process->isEnabled());
  // Spaces, tabs and line breaks alone must not enable the button. Any other text does, valid or
  // not: the JSON is judged only after the click, as the next part shows with a plan that lacks
  // document_type.
  field->setPlainText(QStringLiteral("  \n\t "));
  EXPECT_FALSE(process->isEnabled()) << "blanks only";

  // "Paste from clipboard" replaces the whole field.
  clipboard.setText(QStringLiteral(R"({"actions":[]})"));
  // The blanks typed above must be gone afterwards; text inserted at the cursor instead would
  // leave them in the field and fail the comparison.
  click(child(paste, "pasteFromClipboard"));
  EXPECT_EQ(field->toPlainText(), QStringLiteral(R"({"actions":[]})"));
  EXPECT_TRUE(process->isEnabled());
  click(process);
  pumpEvents();
  ASSERT_NE(Snackbar::current(window.get()), nullptr);
  EXPECT_EQ(Snackbar::current(window.get())->text(), QStringLiteral("Invalid JSON: Missing required field: document_type"));
  EXPECT_TRUE(session().documents.empty()) << "the list stays";

  // An accepted answer goes over with its blanks and shows as "Pasted JSON".
  QString seen;
  // Records the text and passes it on to the real parser, so the result is the usual one and the
  // exact input can be compared. The lambda holds seen by reference, so it must not be called once
  // this test body has ended.
  provider.setPasteParser([&seen](const QString& text) {
    seen = text;
    return parseAndValidateActionPlan(text);
  });
  paste = openAddChoice("addDocument_paste");
  // The blanks at both ends show whether the text is trimmed on its way, and the markup in the
  // merchant's name makes sure that such a name passes through as ordinary text.
  const QString typed = "\n  " + queueCleanPlan({"Corner <b>Cafe</b>"}) + "  \n";
  paste->findChild<QPlainTextEdit*>(QStringLiteral("pasteJsonField"))->setPlainText(typed);
  click(child(paste, "pasteProcess"));
  pumpEvents();
  EXPECT_EQ(seen, typed);
  ASSERT_EQ(session().documents.size(), 1u);
  EXPECT_EQ(session().documents[0]->fileName, QStringLiteral("Pasted JSON"));
  ASSERT_EQ(cards().size(), 1u);
  EXPECT_EQ(child(cards()[0], "retryDocument"), nullptr);
  EXPECT_EQ(child(cards()[0], "retryAutoFix"), nullptr) << "pasted JSON has no raw reply";
  // Counted as the builder takes it: the one expense is a transaction it leaves out.
  EXPECT_EQ(child<QLabel>(cards()[0], "documentActionCount")->text(),
            QStringLiteral("0 records to import · 1 not imported"));
}

TEST_F(QueueStepTest, CopySystemPromptCopiesTheConverterPromptAndSaysCopiedForAWhile) {
  show();
  ModalOverlay* paste = openAddChoice("addDocument_paste");
  ASSERT_NE(paste, nullptr);
  auto* dialog = paste->findChild<PasteJsonDialog*>();
  QPushButton* copy = child(paste, "copySystemPrompt");
  // Visibility is asked relative to the dialog, so the answer reflects the closed section and not
  // whether the dialog itself is on screen.
  EXPECT_FALSE(copy->isVisibleTo(dialog)) << "the prompt section starts closed";
  click(child<QWidget>(paste, "copyPromptHeader"));
  EXPECT_TRUE(dialog->promptExpanded());
  EXPECT_TRUE(copy->isVisibleTo(dialog));
  click(copy);
  EXPECT_EQ(clipboard.text(), converterPrompt());
  EXPECT_EQ(copy->text(), QStringLiteral("Copied!"));
  // A real wait, as this label does not run on the manual clock: 30 ms of feedback and 50 ms to
  // spare, 80 ms in all.
  QTest::qWait(builder_docs::copiedFeedbackMs() + 50);
  EXPECT_EQ(copy->text(), QStringLiteral("Copy System Prompt"));
  // Cancel adds nothing.
  click(child(paste, "pasteCancel"));
  pumpEvents();
  EXPECT_TRUE(session().documents.empty());
}

// Images and PDFs -----------------------------------------------------------------

TEST_F(QueueStepTest, PickedImagesArriveInPickOrderScaledAndTheUsersFilesStay) {
  show();
  // 4000 pixels wide so that it has to be scaled; the picture sent to the model is checked below
  // for a width of 2048.
  const QString wide = writeFile(QStringLiteral("wide.png"), pngOf(4000, 1000));
  const QString small = writeFile(QStringLiteral("small.png"), pngOf(300, 200));
  const QByteArray junk = QByteArrayLiteral("not an image at all");
  const QString broken = writeFile(QStringLiteral("broken.jpg"), junk);
  // A picture the user keeps in the temporary folder is theirs too.
  const QString tempPath = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("cw-queue-test-%1.png").arg(QCoreApplication::applicationPid()));
  {
    // The inner block closes the file before it is picked, so the reader finds all of its bytes.
    // The process id in the name keeps test programs that run at the same time from using the same
    // file.
    QFile f(tempPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngOf(50, 50));
  }
  dialogs.answerFiles({wide, tempPath, broken});
  // With no script set, each call falls back to a held reply, so the two pictures stay in
  // processing and nothing fails or retries while the calls are counted.
  caller->fallback = HoldReply{};
  openAddChoice("addDocument_image");
  pumpEvents();
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].kind, ScriptedFileDialogs::Kind::OpenFiles);
  ASSERT_EQ(session().documents.size(), 3u) << "listed as soon as they are picked";
  // Being listed and being read are two steps. The refusal of broken.jpg is known only after its
  // bytes were looked at, so its status is not checked before this point.
  ASSERT_TRUE(waitForReads());
  EXPECT_EQ(session().documents[0]->fileName, QStringLiteral("wide.png"));
  EXPECT_EQ(session().documents[1]->fileName, QFileInfo(tempPath).fileName());
  EXPECT_EQ(session().documents[2]->fileName, QStringLiteral("broken.jpg"));
  EXPECT_EQ(session().documents[2]->status, DocParseStatus::error) << "an undecodable file is refused";
  EXPECT_TRUE(QFile::exists(tempPath)) << "a picked file is never deleted";
  // Deleted by hand, as it lies outside the directory that the fixture uses for its files.
  QFile::remove(tempPath);
  (void)small;
  (void)junk;

  delays->advance(7000);  // the two pictures sent, 3 s apart
  // Three files were picked but only two calls are made: the refused one takes no turn.
  ASSERT_EQ(caller->calls.size(), 2u);
  // This is the data the model gets and not the file: the source was a PNG 4000 pixels wide, and
  // what is sent starts with the JPEG marker and is 2048 wide.
  const QImage sent = QImage::fromData(caller->calls[0].image);
  EXPECT_EQ(sent.width(), 2048);
  EXPECT_TRUE(caller->calls[0].image.startsWith("\xFF\xD8")) << "JPEG";
}

#if defined(Q_OS_UNIX)
// A file that is slow to read (a pipe here) holds neither the window nor the
// order: its card shows it processing at once, and the file picked after it
// waits behind it for the model.
TEST_F(QueueStepTest, AFileStillBeingReadShowsItsCardProcessingAndKeepsItsPlace) {
  show();
  HeldFile slow(dir.file(QStringLiteral("slow.png")));
  ASSERT_TRUE(slow.made());
  const QString quick = writeFile(QStringLiteral("quick.pdf"), QByteArrayLiteral("%PDF-1.4 pretend"));
  // The held file comes first, so quick.pdf could overtake it if files were queued in the order in
  // which their reading ends.
  dialogs.answerFiles({slow.path(), quick});
  openAddChoice("addDocument_image");
  pumpEvents();
  ASSERT_EQ(session().documents.size(), 2u);
  const QueuedDocumentPtr first = session().documents[0];
  const QueuedDocumentPtr second = session().documents[1];
  EXPECT_EQ(first->fileName, QStringLiteral("slow.png"));
  EXPECT_EQ(second->fileName, QStringLiteral("quick.pdf"));
  // The window goes on while the first file is read.
  QTest::qWait(200);
  for (const QueuedDocumentPtr& d : {first, second}) {
    EXPECT_EQ(d->status, DocParseStatus::processing);
    DocumentQueueItem* card = cardOf(d->id);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("statusProcessing")), nullptr);
    EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("documentProgress")), nullptr);
    EXPECT_FALSE(child(card, "removeDocument")->isEnabled());
  }
  EXPECT_FALSE(continueButton()->isEnabled());
  // Even if quick.pdf has long been read it is not in the queue yet, so wasRead() is false for
  // both documents at this point and waitForReads() below really depends on the release.
  EXPECT_TRUE(provider.pendingQueue().empty()) << "the second waits behind the first";

  // Hands the picture to the waiting reader. At 3000 pixels wide it is over the limit, so the 2048
  // found in the queue shows that the picture was decoded and scaled before it was queued.
  ASSERT_TRUE(slow.release(pngOf(3000, 100)));
  ASSERT_TRUE(waitForReads());
  ASSERT_EQ(provider.pendingQueue().size(), 2u);
  EXPECT_EQ(provider.pendingQueue()[0].document, first);
  EXPECT_EQ(provider.pendingQueue()[1].document, second);
  EXPECT_EQ(QImage::fromData(provider.pendingQueue()[0].bytes).width(), 2048) << "decoded and scaled";
  EXPECT_EQ(provider.pendingQueue()[1].bytes, QByteArrayLiteral("%PDF-1.4 pretend"));

  // Discarded while a file is read: nothing of it is queued or sent.
  HeldFile late(dir.file(QStringLiteral("late.png")));
  dialogs.answerFiles({late.path()});
  openAddChoice("addDocument_image");
  pumpEvents();
  // The file is still held when its session ends and a new one begins. When the reading finishes
  // afterwards, its result must not turn up in the new session's list, which is why that list is
  // checked after the release.
  provider.discardSession();
  provider.startSession();
  ASSERT_TRUE(late.release(pngOf(40, 40)));
  QTest::qWait(200);
  EXPECT_TRUE(session().documents.empty());
  // This is the first time the clock moves in this test, so the empty call list also covers
  // slow.png and quick.pdf, which were queued in the discarded session.
  delays->advance(30000);
  EXPECT_TRUE(caller->calls.empty());
}
#endif

TEST_F(QueueStepTest, PdfsGoOverUnchanged) {
  show();
  const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4 pretend");
  const QString pdf = writeFile(QStringLiteral("march.pdf"), pdfBytes);
  dialogs.answerFiles({pdf});
  openAddChoice("addDocument_pdf");
  pumpEvents();
  ASSERT_TRUE(waitForReads());
  ASSERT_EQ(dialogs.requests().size(), 1u);
  ASSERT_EQ(dialogs.requests()[0].filters.size(), 1);
  EXPECT_EQ(dialogs.requests()[0].filters[0].patterns, QStringList{QStringLiteral("*.pdf")});
  ASSERT_EQ(session().documents.size(), 1u);
  EXPECT_EQ(session().documents[0]->fileName, QStringLiteral("march.pdf"));
  // Read before any delay is advanced, while the document is still waiting in the queue. The bytes
  // must equal the file's own: a PDF is not converted at this stage as pictures are.
  EXPECT_EQ(provider.pendingQueue().front().bytes, pdfBytes);
}

TEST_F(QueueStepTest, AFileThatCannotBeReadOrIsOfTheWrongKindIsListedWithWhyAndNeverSent) {
  show();
  // One byte past the limit, without writing 25 MB.
  const QString huge = writeFile(QStringLiteral("huge.pdf"), QByteArrayLiteral("%PDF-1.4"));
  // Lengthens the file to one byte over the limit. Its beginning stays a PDF header, so size is
  // the only ground on which it can be refused.
  ASSERT_TRUE(QFile::resize(huge, AddDocumentButton::kMaxDocumentBytes + 1));
  struct Case {
    const char* row;
    QString path;
    QString reason;  // empty: accepted
  };
  // Each row names the entry of the add sheet, the file and the message expected on its card. The
  // last row is the accepted one and has no message: a PDF picked through the image entry.
  const std::vector<Case> cases = {
      {"addDocument_pdf", writeFile(QStringLiteral("empty.pdf"), {}),
       QStringLiteral("This file is empty. Choose the statement again or add a screenshot.")},
      {"addDocument_pdf", writeFile(QStringLiteral("random.pdf"), QByteArray::fromHex("139a007f2067617262616765")),
       QStringLiteral("This file is not a PDF. Choose a PDF file or add a screenshot.")},
      {"addDocument_pdf", dir.file(QStringLiteral("missing.pdf")),
       QStringLiteral("Could not read this file. Check that it still exists and try again.")},
      {"addDocument_pdf", huge, QStringLiteral("This file is larger than 25 MB. Add fewer pages or a screenshot instead.")},
#if defined(Q_OS_LINUX)
      // A device tells no size: the read stops one byte past the limit.
      {"addDocument_pdf", QStringLiteral("/dev/zero"),
       QStringLiteral("This file is larger than 25 MB. Add fewer pages or a screenshot instead.")},
#endif
      {"addDocument_image", writeFile(QStringLiteral("card.csv"), QByteArrayLiteral("date,amount\n2024-01-02,4.50\n")),
       QStringLiteral("This file is not a picture that can be read. Choose a PNG or JPEG image, or a PDF.")},
      {"addDocument_image", writeFile(QStringLiteral("blank.png"), {}),
       QStringLiteral("This file is empty. Choose the statement again or add a screenshot.")},
      {"addDocument_image", writeFile(QStringLiteral("named.pdf"), QByteArrayLiteral("%PDF-1.4 pretend")), {}},
  };
  // All files go into the same session and the list grows, so the document of the current case is
  // the last one. The check for an empty list comes before back(), which must not be called on an
  // empty vector.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    dialogs.answerFiles({c.path});
    openAddChoice(c.row);
    pumpEvents();
    ASSERT_FALSE(session().documents.empty());
    ASSERT_TRUE(waitForReads());
    pumpEvents();
    const QueuedDocumentPtr doc = session().documents.back();
    EXPECT_EQ(doc->fileName, QFileInfo(c.path).fileName());
    DocumentQueueItem* card = cardOf(doc->id);
    ASSERT_NE(card, nullptr);
    if (c.reason.isEmpty()) {
      EXPECT_EQ(doc->status, DocParseStatus::processing) << "a PDF named in the image dialog is read as a PDF";
      continue;
    }
    EXPECT_EQ(doc->status, DocParseStatus::error);
    EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("statusError")), nullptr);
    ASSERT_NE(child<QLabel>(card, "documentError"), nullptr);
    EXPECT_EQ(child<QLabel>(card, "documentError")->text(), c.reason);
    // A refused file has no kept bytes to send again, so its card offers no retry, in contrast to
    // a document that failed at the model. It can still be removed.
    EXPECT_EQ(child(card, "retryDocument"), nullptr) << "nothing to parse again";
    EXPECT_TRUE(child(card, "removeDocument")->isEnabled());
  }
  ASSERT_EQ(provider.pendingQueue().size(), 1u) << "only the PDF waits for the model";
  EXPECT_EQ(provider.pendingQueue().front().bytes, QByteArrayLiteral("%PDF-1.4 pretend"));
  delays->advance(30000);
  // The list of calls belongs to the caller as a whole, so this fails on a call for any of the
  // files above, the queued PDF included.
  EXPECT_TRUE(caller->calls.empty()) << "no refused file reaches the model";
}

// Document cards -----------------------------------------------------------------

TEST_F(QueueStepTest, RetryOnAFinishedDocumentRunsTheRepairsOnlyWithARawReply) {
  show();
  // The three documents differ in one condition each: this one has an error and a raw reply, the
  // second has the error only, the third the raw reply only. The repair button needs both.
  const auto withRaw =
      addDone(QStringLiteral("a.jpg"), {expense("Cafe", 0, "2024-01-02")}, {error(0, "Amount is 0")}, QStringLiteral("{}"));
  // Set to a value other than 0 after the document is in place, so that the reset by the click can
  // be seen.
  withRaw->autoFixAttempts = 3;
  const auto withoutRaw = addDone(QStringLiteral("b.jpg"), {expense("Deli", 0, "2024-01-02")}, {error(0, "Amount is 0")});
  const auto clean = addDone(QStringLiteral("c.jpg"), {expense("Bar", 3, "2024-01-02")}, {}, QStringLiteral("{}"));
  EXPECT_NE(child(cardOf(withRaw->id), "retryAutoFix"), nullptr);
  EXPECT_EQ(child(cardOf(withoutRaw->id), "retryAutoFix"), nullptr);
  EXPECT_EQ(child(cardOf(clean->id), "retryAutoFix"), nullptr) << "nothing to repair";
  click(child(cardOf(withRaw->id), "retryAutoFix"));
  // Checked straight after the click, with no events pumped in between, so that a repair started
  // by the click has no chance to raise the count first.
  EXPECT_EQ(withRaw->autoFixAttempts, 0) << "the repairs count from 0 again";

  click(child(cardOf(clean->id), "removeDocument"));
  pumpEvents();
  EXPECT_EQ(session().documents.size(), 2u);
  EXPECT_EQ(cardOf(clean->id), nullptr);
}

TEST_F(QueueStepTest, TheSheetTogglesAnErrorAndItsActionAndAWarningHasNoSwitch) {
  show();
  // Three issues on two actions. The last one has index 7, which the plan does not reach, so the
  // sheet cannot describe its action and falls back to the number counted from one, "Action #8".
  const auto doc = addDone(QStringLiteral("a.jpg"), {expense("Cafe", 0, "2024-01-02"), expense("Deli", 5, "2024-01-03")},
                           {error(0, "Amount is 0"), warning(1, "Looks large"), error(7, "Orphan issue")});
  // One entry for each merged action, not for each issue: the orphan issue adds none.
  ASSERT_EQ(session().checked.size(), 2u);
  EXPECT_FALSE(session().checked[0]) << "an excluded error starts unchecked";
  DocumentQueueItem* card = cardOf(doc->id);
  EXPECT_EQ(child<QLabel>(card, "errorBadge")->text(), QStringLiteral("2 errors"));
  EXPECT_EQ(child<QLabel>(card, "warningBadge")->text(), QStringLiteral("1 warning"));
  QWidget* badges = card->findChild<QWidget*>(QStringLiteral("issueBadges"));
  // The badges are a plain widget and not a button, so a mouse click is sent to it directly.
  QTest::mouseClick(badges, Qt::LeftButton);
  pumpEvents();
  ModalOverlay* sheetOverlay = topOverlay(window.get());
  ASSERT_NE(sheetOverlay, nullptr);
  auto* sheet = sheetOverlay->findChild<ValidationReportSheet*>();
  ASSERT_NE(sheet, nullptr);
  // The sheet takes about 65 percent of the window's height: 520 pixels for a height of 800, with
  // 30 pixels of tolerance either way.
  EXPECT_NEAR(sheet->height(), window->height() * 0.65, 30);
  EXPECT_EQ(child<QLabel>(sheet, "sheetErrorBadge")->text(), QStringLiteral("2 errors (excluded)"));
  EXPECT_EQ(child<QLabel>(sheet, "sheetWarningBadge")->text(), QStringLiteral("1 warning (included)"));
  const QList<QFrame*> errorCards = sheet->findChildren<QFrame*>(QStringLiteral("issueCardError"));
  const QList<QFrame*> warningCards = sheet->findChildren<QFrame*>(QStringLiteral("issueCardWarning"));
  ASSERT_EQ(errorCards.size(), 2);
  ASSERT_EQ(warningCards.size(), 1);
  EXPECT_EQ(warningCards[0]->findChild<QCheckBox*>(), nullptr);
  QStringList summaries;
  for (auto* l : sheet->findChildren<QLabel*>(QStringLiteral("issueActionSummary"))) summaries << l->text();
  EXPECT_EQ(summaries, (QStringList{"Expense: Cafe $0.00", "Expense: Deli $5.00", "Action #8"}));

  // The first error card belongs to the issue of action 0. Including it takes it out of the
  // excluded count, so the badges on the sheet and on the card go from 2 errors to 1; the orphan
  // is the one that remains.
  errorCards[0]->findChild<QCheckBox*>()->click();
  pumpEvents();
  EXPECT_TRUE(doc->validationIssues[0].includeAnyway);
  EXPECT_TRUE(session().checked[0]) << "the merged action is imported after all";
  EXPECT_EQ(child<QLabel>(sheet, "sheetErrorBadge")->text(), QStringLiteral("1 error (excluded)"));
  EXPECT_EQ(child<QLabel>(cardOf(doc->id), "errorBadge")->text(), QStringLiteral("1 error"));
  // The card is looked up again and not taken from errorCards, since the sheet may have been
  // redrawn after the first click and the old pointers may no longer be valid.
  sheet->findChildren<QFrame*>(QStringLiteral("issueCardError"))[0]->findChild<QCheckBox*>()->click();
  pumpEvents();
  EXPECT_FALSE(session().checked[0]);
  EXPECT_EQ(child<QLabel>(sheet, "sheetErrorBadge")->text(), QStringLiteral("2 errors (excluded)"));
}

// Summary ------------------------------------------------------------------------

TEST_F(QueueStepTest, TheSummaryCountsSectionsNamesAndTheRetryFixBlock) {
  show();
  const auto first = addDone(QStringLiteral("a.jpg"), {expense("Cafe", 0, "2024-01-02")}, {error(0, "Amount is 0")});
  ASSERT_NE(summary(), nullptr);
  EXPECT_EQ(child<QLabel>(summary(), "summaryTitle")->text(), QStringLiteral("1 issue detected"));
  // Chips are compared as a list, so their order counts as well: errors, then warnings, then
  // reconciliation gaps. A kind with no issues has no chip.
  QStringList chips;
  for (auto* l : summary()->findChildren<QLabel*>(QStringLiteral("countChip"))) chips << l->text();
  EXPECT_EQ(chips, QStringList{"1 error"});
  EXPECT_TRUE(summary()->findChildren<QWidget*>(QStringLiteral("summaryErrorRow")).isEmpty()) << "sections start closed";
  click(child(summary(), "errorsSection"));
  pumpEvents();
  ASSERT_EQ(summary()->findChildren<QWidget*>(QStringLiteral("summaryErrorRow")).size(), 1);
  EXPECT_EQ(summary()->findChild<QLabel*>(QStringLiteral("summaryDocName")), nullptr) << "one document: no name";

  const auto second = addDone(QStringLiteral("b.jpg"), {expense("Deli", 5, "2024-01-03")}, {warning(0, "Looks large")},
                              QStringLiteral(R"({"raw":true})"));
  second->autoFixAttempts = 3;
  // Written straight into the session, which tells no one, so the listeners have to be notified by
  // hand before the summary can count the gap.
  session().reconciliationWarnings = {QStringLiteral("Checking: closing $1 on 2024-01-31 -> opening $2 on 2024-02-01 ($1.00 unexplained)")};
  provider.notifyListeners();
  pumpEvents();
  EXPECT_TRUE(summary()->errorsExpanded()) << "the open section stays open";
  // One error from the first document, one warning from the second and one gap of the session make
  // three.
  EXPECT_EQ(child<QLabel>(summary(), "summaryTitle")->text(), QStringLiteral("3 issues detected"));
  chips.clear();
  for (auto* l : summary()->findChildren<QLabel*>(QStringLiteral("countChip"))) chips << l->text();
  EXPECT_EQ(chips, (QStringList{"1 error", "1 warning", "1 reconciliation gap"}));
  EXPECT_NE(summary()->findChild<QLabel*>(QStringLiteral("summaryDocName")), nullptr) << "two documents: names";
  EXPECT_TRUE(summary()->findChildren<QLabel*>(QStringLiteral("gapLine")).isEmpty());
  click(child(summary(), "gapsSection"));
  pumpEvents();
  EXPECT_EQ(summary()->findChildren<QLabel*>(QStringLiteral("gapLine")).size(), 1);
  // The first document has an error but no raw reply, so it gets no row here although it counts as
  // an issue above.
  ASSERT_EQ(summary()->findChildren<QWidget*>(QStringLiteral("retryFixRow")).size(), 1) << "only the one with a raw reply";

  // The switch in the summary flips the same flag as the sheet.
  summary()->findChild<QCheckBox*>(QStringLiteral("includeAnywaySwitch"))->click();
  pumpEvents();
  EXPECT_TRUE(first->validationIssues[0].includeAnyway);
  // The first document's single action is first in the merged list, so the switch must have
  // checked entry 0.
  EXPECT_TRUE(session().checked[0]);

  click(child(summary(), "viewJson"));
  pumpEvents();
  ModalOverlay* json = topOverlay(window.get());
  ASSERT_NE(json, nullptr);
  // The dialog shows the kept reply character for character, and the copy button must hand over
  // that same text.
  EXPECT_EQ(json->findChild<QPlainTextEdit*>(QStringLiteral("viewJsonText"))->toPlainText(), QStringLiteral(R"({"raw":true})"));
  click(child(json, "copyJson"));
  EXPECT_EQ(clipboard.text(), QStringLiteral(R"({"raw":true})"));
  EXPECT_EQ(child(json, "copyJson")->text(), QStringLiteral("Copied!"));
  click(child(json, "closeJson"));
  pumpEvents();

  click(child(summary(), "retryFix"));
  EXPECT_EQ(second->autoFixAttempts, 0);
  pumpEvents();
  EXPECT_TRUE(summary()->findChildren<QWidget*>(QStringLiteral("retryFixRow")).isEmpty());

  click(child(summary(), "copyAiFeedback"));
  // The expected text is built from the same session after all the changes above, the included
  // error among them. The clipboard still held the raw JSON before this click, so old content
  // cannot pass for the feedback.
  EXPECT_EQ(clipboard.text(), importValidationFeedback(session()));
  EXPECT_EQ(child(summary(), "copyAiFeedback")->text(), QStringLiteral("Copied!"));
  QTest::qWait(builder_docs::copiedFeedbackMs() + 50);
  EXPECT_EQ(child(summary(), "copyAiFeedback")->text(), QStringLiteral("Copy AI Feedback"));
}

TEST_F(QueueStepTest, NoIssuesShowsNoSummaryAndMarkupIsShownAsWritten) {
  show();
  addDone(QStringLiteral("<b>bold</b>.jpg"), {expense("Bar", 3, "2024-01-02")});
  EXPECT_EQ(summary(), nullptr);
  QLabel* name = child<QLabel>(cards()[0], "documentName");
  // The format is the real check. A QLabel left on automatic detection would draw the name in
  // bold, while text() would return the same string either way.
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(name->text(), QStringLiteral("<b>bold</b>.jpg"));
}

// Discarding ---------------------------------------------------------------------

TEST_F(QueueStepTest, KeepChangesNothingAndDiscardEndsTheSession) {
  show();
  addDone(QStringLiteral("a.jpg"));
  click(child<QToolButton>(step, "discardSessionButton"));
  pumpEvents();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_NE(dialog, nullptr);
  click(child(dialog, "discardKeep"));
  pumpEvents();
  // An assertion that stops the test, because session() on the next line dereferences the pointer.
  ASSERT_NE(provider.session(), nullptr);
  EXPECT_EQ(session().documents.size(), 1u);
  click(child<QToolButton>(step, "discardSessionButton"));
  pumpEvents();
  // The second click opened another dialog, so the overlay is looked up anew; the earlier pointer
  // belongs to the dialog that was closed with Keep.
  click(child(topOverlay(window.get()), "discardConfirm"));
  pumpEvents();
  // Asked of the provider directly, since there is no session left for session() to refer to.
  EXPECT_EQ(provider.session(), nullptr);
  EXPECT_EQ(provider.step(), SessionStep::intro);
}

// Gallery ------------------------------------------------------------------------

TEST_F(QueueStepTest, Gallery) {
  // Both widths go through the same states, each with a fresh session and window: empty, mixed,
  // summary, sheet and paste dialog. Every overlay is finished before the next state is set up, so
  // that it does not appear in a later picture.
  for (const auto& [width, suffix] : {std::pair{420, "narrow"}, std::pair{1100, "wide"}}) {
    provider.startSession();
    show(width, 820);
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_empty_") + suffix);
    caller->fallback = HoldReply{};
    provider.addAndProcessDocument(QByteArrayLiteral("\xFF\xD8"), QStringLiteral("Scan 2024-03.jpg"));
    addDone(QStringLiteral("checking.pdf"), {expense("Corner Cafe", 0, "2024-01-02"), expense("Deli", 5, "2024-01-03")},
            {error(0, "Amount is 0 or negative"), warning(1, "Amount looks 100x too large")}, QStringLiteral("{}"));
    // Built by hand because addDone() makes finished documents only. The long error text shows how
    // the card wraps it at both widths.
    auto failed = std::make_shared<QueuedDocument>(QStringLiteral("blurry.jpg"), newSessionRecordId(), DocParseStatus::error);
    failed->error = QStringLiteral(
        "Could not parse document after 3 attempts. The AI service returned HTTP 500: the server had an error while "
        "processing your request, please retry after a short while");
    session().documents.push_back(failed);
    provider.notifyListeners();
    pumpEvents();
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_mixed_") + suffix);

    // Every one finished: the summary, opened.
    session().documents.erase(session().documents.begin());
    session().reconciliationWarnings = {
        QStringLiteral("Acme Checking: closing $1,200.00 on 2024-01-31 -> opening $1,150.00 on 2024-02-01 ($50.00 unexplained)")};
    provider.notifyListeners();
    pumpEvents();
    click(child(summary(), "errorsSection"));
    click(child(summary(), "warningsSection"));
    click(child(summary(), "gapsSection"));
    pumpEvents();
    // The scroll bar limits the value to its maximum, so 10000 simply means the very bottom,
    // whatever the height of the content.
    step->findChild<QScrollArea*>()->verticalScrollBar()->setValue(10000);
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_summary_") + suffix);

    // After the removal above, index 0 is checking.pdf, the document that has issues and therefore
    // badges to click.
    QTest::mouseClick(cardOf(session().documents[0]->id)->findChild<QWidget*>(QStringLiteral("issueBadges")), Qt::LeftButton);
    pumpEvents(10);
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_sheet_") + suffix);
    topOverlay(window.get())->finish();
    pumpEvents(10);

    ModalOverlay* paste = openAddChoice("addDocument_paste");
    click(child<QWidget>(paste, "copyPromptHeader"));
    paste->findChild<QPlainTextEdit*>(QStringLiteral("pasteJsonField"))->setPlainText(queueCleanPlan({"Corner Cafe"}));
    pumpEvents(10);
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_paste_") + suffix);
    paste->finish();
    pumpEvents(10);
    // The step goes before the next round starts a new session on the provider, so no step from
    // the old round is there to react to it.
    window.reset();
  }
}

// Gallery -----------------------------------------------------------------------

TEST_F(QueueStepTest, GalleryOfTheQueueWithRefusedFilesAndTheAddChoices) {
  for (const int width : {420, 900}) {
    // Both widths use the session that SetUp started, so the documents of the first round are
    // removed before the second.
    session().documents.clear();
    show(width, 760);
    addDone(QStringLiteral("march.pdf"), {expense("Corner Cafe", 12.5, "2024-03-02")}, {warning(0, "Looks large")},
            QStringLiteral("{}"));
    // Adds the file with its reason already decided, as if it had been picked and refused, so no
    // file and no waiting are needed for the picture.
    provider.addRefusedDocument(QStringLiteral("card.csv"),
                                QStringLiteral("This file is not a picture that can be read. Choose a PNG or JPEG "
                                               "image, or a PDF."));
    provider.addRefusedDocument(QStringLiteral("empty.pdf"),
                                QStringLiteral("This file is empty. Choose the statement again or add a screenshot."));
    pumpEvents();
    const QString suffix = QStringLiteral("_%1").arg(width);
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_refused") + suffix);
    click(child(step, "addDocumentButton"));
    pumpEvents();
    ModalOverlay* choices = topOverlay(window.get());
    ASSERT_NE(choices, nullptr);
    saveGalleryShot(window.get(), QStringLiteral("fb_queue_add_choices") + suffix);
    // Every choice reads whole: the sheet is wide enough for its longest row.
    for (QLabel* title : choices->findChildren<QLabel*>(QStringLiteral("rowTitle"))) {
      SCOPED_TRACE(title->text().toStdString());
      // Compares the room inside the label with the width its text takes on one line in the
      // label's own font. A row that is too narrow fails under the name given by SCOPED_TRACE.
      EXPECT_GE(title->contentsRect().width(), title->fontMetrics().horizontalAdvance(title->text()));
    }
    // Closed here because the next round's show() destroys this window, and the sheet should be
    // gone by then.
    choices->finish();
    pumpEvents();
  }
}

}  // namespace queue_step_test
}  // namespace cw::test
