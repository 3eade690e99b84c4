// Statement processing: sources by access level, prompts, the PDF notice and
// pages, the call-parse-retry loop; PDF page rendering and the parser prompt.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/app_router.h"
#include "features/ai/data/ai_errors.h"
#include "platform/pdf_page_renderer.h"
#include "features/ai/data/statement_parser_prompt.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/picked_document.h"
#include "features/ai/ui/process_statement_screen.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/image_picker.h"
#include "platform/gui/pdf_rasteriser.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// A PDF of `pages` pages of that point size, each with its number drawn.
QByteArray makePdf(int pages, QSizeF points = {595, 842}) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // QPdfWriter writes through the device, so the buffer has to be open before the writer is made.
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope ends before the bytes are returned: the painter, declared last, is destroyed
    // first and finishes the drawing, then the writer goes. Returning from inside it could hand
    // back an incomplete document.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, and with zero margins the origin is the
    // page corner, so the text position below is in points of the page.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
      // The writer starts on its first page already, so only later pages are added; makePdf(1)
      // never gets here and has one page.
      if (p > 0) writer.newPage();
      painter.drawText(QPointF(40, 60), QStringLiteral("Page %1").arg(p + 1));
    }
  }
  return bytes;
}

// This is also the reply that answer() gives when nothing is scripted, so a test that queues no
// answers runs through to the review screen.
const QString kValidPlan = QStringLiteral(
    R"({"document_type":"bank_statement","actions":[{"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","confidence":0.9}]})");

// Calls `done` from inside pick(), so a tap on the image source has its bytes before the tap
// returns. `next` is not used up: the same value answers every pick until a test changes it.
class FakeImagePicker : public ImagePicker {
 public:
  std::optional<QByteArray> next;
  std::vector<std::tuple<ImageSource, int, int>> asked;
  bool hasCamera() const override { return false; }
  void pick(QWidget*, QObject*, ImageSource source, int quality, int maxWidth, Done done) override {
    asked.emplace_back(source, quality, maxWidth);
    done(next);
  }
};

// One record for each model call, whichever of the three services took it. Text calls leave
// `images` at 0 and `firstImage` empty.
struct Call {
  enum Kind { Text, Vision, Pages } kind;
  QString prompt;
  int images = 0;
  QByteArray firstImage;
};

class ProcessStatementTest : public ::testing::Test {
 protected:
  // Read through `this` at the moment a service is called, so a test can change it between two
  // open() calls. A key that is not in the map reads as nullopt, which is a different case from a
  // stored "0".
  std::map<QString, QString> config;
  std::vector<BankAccountWithSnapshot> accountList;
  TempDir dir;
  ScriptedFileDialogs dialogs;
  FakeImagePicker picker;
  std::vector<Call> calls;
  // One answer per call: a reply, or an exception to fail with.
  std::vector<std::variant<QString, std::exception_ptr>> answers;
  // Owns the navigator and the screens found under it, so pointers to a screen or dialog are valid
  // only until this is reset or replaced.
  std::unique_ptr<AppNavigator> nav;
  std::vector<QString> settingsOpened;

  // The services live outside the fixture and are handed lambdas and pointers into this object.
  // TearDown has to clear them, or they would point at a destroyed fixture in the next test.
  void SetUp() override {
    ensureTheme();
    ProcessStatementServices& s = processStatementServices();
    s.readConfig = [this](const QString& key) -> std::optional<QString> {
      auto it = config.find(key);
      return it == config.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    s.readAccounts = [this] { return accountList; };
    s.callText = [this](const QString& p) { return answer({Call::Text, p}); };
    s.callVision = [this](const QByteArray& image, const QString& p) { return answer({Call::Vision, p, 1, image}); };
    s.callVisionMultiPage = [this](const QList<QByteArray>& pages, const QString& p) {
      // value(0) gives an empty array for an empty list, where at(0) would assert, so a call
      // without pages is still recorded.
      return answer({Call::Pages, p, int(pages.size()), pages.value(0)});
    };
    s.fileDialogs = &dialogs;
    s.imagePicker = &picker;
    registerProcessStatementScreen();
    AppRouter::registerScreen("AiSettingsScreen", [this](const RouteArgs&) {
      settingsOpened.push_back("ai");
      auto* w = new QLabel("settings");
      w->setObjectName("aiSettings");
      return w;
    });
  }
  void TearDown() override {
    // The order matters: the screens go first, while the services and routes they were built on
    // still exist, then pending deletions run, and only then are the routes and services taken
    // away.
    nav.reset();
    pumpEvents();
    // Plain event processing outside an event loop does not carry out deleteLater() deletions, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppRouter::unregisterScreen("AiSettingsScreen");
    AppRouter::unregisterScreen("ProcessStatementScreen");
    processStatementServices() = {};
  }

  // Records the call before choosing an answer, so calls that fail are counted too. The futures
  // come back already finished, so a whole exchange with a retry can complete without real
  // waiting.
  QFuture<QString> answer(Call call) {
    calls.push_back(std::move(call));
    if (answers.empty()) return QtFuture::makeReadyFuture(kValidPlan);
    // A copy, because the erase on the next line destroys the element a reference would point to.
    auto next = answers.front();
    answers.erase(answers.begin());
    if (auto* text = std::get_if<QString>(&next)) return QtFuture::makeReadyFuture(*text);
    return QtFuture::makeExceptionalFuture<QString>(std::get<std::exception_ptr>(next));
  }

  // Each call replaces the navigator, which destroys the screens of the previous one: a screen
  // pointer from an earlier open() must not be used afterwards. The checks are EXPECT, since
  // ASSERT cannot be used in a function that returns a value; callers can therefore receive null.
  ProcessStatementScreen* open(int width = 420) {
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, 800);
    nav->show();
    nav->pushNamedAndRemoveAll("/ai/process-statement");
    pumpEvents();
    auto* s = nav->findChild<ProcessStatementScreen*>();
    EXPECT_NE(s, nullptr);
    if (s) {
      EXPECT_TRUE(s->isLoaded());
    }
    return s;
  }
  static CardFrame* tile(ProcessStatementScreen* s, const char* name) {
    auto* t = s->findChild<CardFrame*>(QString::fromLatin1(name));
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  // An empty string means the tile has no lock chip, which the tests read as an unlocked source.
  static QString lockOf(ProcessStatementScreen* s, const char* name) {
    auto* chip = tile(s, name)->findChild<QLabel*>("lockChip");
    return chip ? chip->text() : QString();
  }
  static void tap(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, w->height() / 2));
    pumpEvents();
  }
  // A file of that name in the test's folder, with those bytes.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    // The file is closed when `f` goes out of scope at the return, which flushes the bytes before
    // a caller hands the path to the screen.
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  ModalOverlay* dialog() const { return topOverlay(nav.get()); }
  // Recognises a title by its wording, because it looks through every label of the top dialog. No
  // dialog and a dialog with a title outside this list both give an empty string, so a new title
  // has to be added here before a test can compare it.
  QString dialogTitle() const {
    ModalOverlay* d = dialog();
    if (!d) return {};
    for (auto* l : d->findChildren<QLabel*>())
      if (l->text().endsWith("Required") || l->text().startsWith("PDF will") || l->text().startsWith("Could not") ||
          l->text().startsWith("Paste Statement"))
        return l->text();
    return {};
  }
  ActionPlanReviewScreen* review() const { return nav->findChild<ActionPlanReviewScreen*>(); }
  QString snack() const {
    Snackbar* s = Snackbar::current(nav.get());
    return s ? s->text() : QString();
  }
};

TEST_F(ProcessStatementTest, LevelsDecideTheViewTheBadgeAndTheLocks) {
  struct Case {
    std::optional<QString> stored;
    bool disabled;
    QString badge;
    QString pdfLock;
    QString scanLock;
  };
  // A source is locked while the level is below the one it needs: 2 for a PDF, 3 for a scan. So
  // "2" frees the PDF tile and leaves "Level 3" on the scan tile. An absent setting behaves as
  // level 1, not as 0, and a level past the named ones unlocks both but gets a badge without a
  // name.
  const std::vector<Case> cases = {
      {QString("0"), true, "", "", ""},
      {std::nullopt, false, "Level 1 - Screenshot", "Level 2", "Level 3"},
      {QString("1"), false, "Level 1 - Screenshot", "Level 2", "Level 3"},
      {QString("2"), false, "Level 2 - Statement", "", "Level 3"},
      {QString("3"), false, "Level 3 - Multi-page", "", ""},
      {QString("5"), false, "Level 5", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("absent").toStdString());
    config.clear();
    // The key is left out for nullopt instead of stored as an empty text, so the absent case
    // really reads as absent.
    if (c.stored) config["ai_statement_tier"] = *c.stored;
    ProcessStatementScreen* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->findChild<QWidget*>("statementDisabled") != nullptr, c.disabled);
    EXPECT_EQ(s->findChild<QWidget*>("tierBadge") != nullptr, !c.disabled);
    // The disabled view is checked by its button alone; the tile and badge checks below apply to
    // the other levels.
    if (c.disabled) {
      click(s->findChild<QPushButton*>("goToAiSettings"));
      pumpEvents();
      EXPECT_EQ(settingsOpened.size(), 1u);
      settingsOpened.clear();
      continue;
    }
    EXPECT_EQ(s->findChild<QLabel*>("tierBadgeLabel")->text(), c.badge);
    EXPECT_EQ(lockOf(s, "sourcePdf"), c.pdfLock);
    EXPECT_EQ(lockOf(s, "sourceScan"), c.scanLock);
    // The chevron and the lock exclude each other: a tile shows the chevron exactly when it has no
    // lock.
    EXPECT_EQ(tile(s, "sourcePdf")->findChild<QWidget*>("chevron") != nullptr, c.pdfLock.isEmpty());
  }
}

TEST_F(ProcessStatementTest, ALockedSourceAsksForTheLevelAndPicksNothing) {
  config["ai_statement_tier"] = "1";
  ProcessStatementScreen* s = open();
  tap(tile(s, "sourcePdf"));
  EXPECT_EQ(dialogTitle(), "Level 2 Required");
  pressOutside(dialog());  // counts as Cancel
  pumpEvents();
  EXPECT_EQ(dialog(), nullptr);
  // No request to the file dialogs shows that the lock stopped the tap before anything could be
  // picked.
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(settingsOpened.empty());

  tap(tile(s, "sourceScan"));
  EXPECT_EQ(dialogTitle(), "Level 3 Required");
  click(dialog()->findChild<QPushButton*>("upgradeGo"));
  pumpEvents();
  EXPECT_EQ(settingsOpened.size(), 1u);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(ProcessStatementTest, PromptsCarryTheContextLinesBeforeTheParserPrompt) {
  // "auto", no account, one image: the parser prompt alone.
  picker.next = QByteArray("jpeg-bytes");
  ProcessStatementScreen* s = open();
  EXPECT_EQ(s->findChild<QComboBox*>("statementAccount"), nullptr);  // no accounts, no drop-down
  tap(tile(s, "sourceImage"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Call::Vision);
  EXPECT_EQ(calls[0].prompt, actionPlanDocumentPrompt());
  EXPECT_EQ(calls[0].firstImage, "jpeg-bytes");
  ASSERT_EQ(picker.asked.size(), 1u);
  EXPECT_EQ(picker.asked[0], std::make_tuple(ImageSource::Gallery, 85, 2048));
  ASSERT_NE(review(), nullptr);
  closeScreen(review());
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // "cc", one account, three scanned pages: three lines, a blank one, the prompt.
  calls.clear();
  config["ai_statement_tier"] = "3";
  BankAccountWithSnapshot a;
  a.id = "chk";
  a.name = "Main Checking";
  // Set before open(), since the drop-down is only there when the screen has accounts. Entry 0 is
  // "None selected", so the first account is entry 1.
  accountList = {a};
  s = open();
  auto* account = s->findChild<QComboBox*>("statementAccount");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->itemText(0), "None selected");
  account->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
  // test emits it to act as one.
  Q_EMIT account->activated(1);
  auto* type = s->findChild<QComboBox*>("statementType");
  type->setCurrentIndex(2);
  Q_EMIT type->activated(2);
  // The first page goes as it is; the others are only counted.
  const QByteArray pageOne = pngOfSize(30, 20);
  dialogs.answerFiles({writeFile("1.png", pageOne), writeFile("2.png", pngOfSize(31, 20)),
                       writeFile("3.png", pngOfSize(32, 20))});
  tap(tile(s, "sourceScan"));
  // The picked files may be handled after the tap has returned, so the test polls for the call.
  ASSERT_TRUE(waitFor([&] { return !calls.empty(); }, 20000));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Call::Vision);
  EXPECT_EQ(calls[0].firstImage, pageOne);
  EXPECT_EQ(calls[0].prompt, "Document type hint: Credit Card\nAccount context: Main Checking\n"
                             "This is page 1 of 3 pages. Extract all records visible on this page.\n\n" +
                                 actionPlanDocumentPrompt());

  // A selected account that is gone names the first one.
  EXPECT_EQ(buildStatementPrompt("auto", QString("gone"), accountList, std::nullopt),
            "Account context: Main Checking\n\n" + actionPlanDocumentPrompt());
}

TEST_F(ProcessStatementTest, PastedTextIsTrimmedFramedAndSentAsText) {
  ProcessStatementScreen* s = open();
  // The first text is only white space and trims to nothing; the second loses its outer blanks and
  // becomes "01/02 CAFE 4.00". One call in total therefore belongs to the second text.
  for (const QString& typed : {QString("   \n "), QString("  01/02 CAFE 4.00 \n")}) {
    tap(tile(s, "sourcePaste"));
    ASSERT_EQ(dialogTitle(), "Paste Statement Text");
    dialog()->findChild<QPlainTextEdit*>("pasteField")->setPlainText(typed);
    click(dialog()->findChild<QPushButton*>("pasteParse"));
    pumpEvents();
  }
  ASSERT_EQ(calls.size(), 1u);  // blanks start nothing
  EXPECT_EQ(calls[0].kind, Call::Text);
  // Here the parser prompt comes first and the statement last, between the markers, unlike the
  // image sources, whose context lines come before the prompt.
  EXPECT_EQ(calls[0].prompt,
            actionPlanDocumentPrompt() + "\n\n---STATEMENT START---\n01/02 CAFE 4.00\n---STATEMENT END---");
}

TEST_F(ProcessStatementTest, PdfNoticeSkipsLocalProvidersAndNamesCloudOnes) {
  config["ai_statement_tier"] = "2";
  for (const char* local : {"ollama", "jan", "lmstudio"}) {
    SCOPED_TRACE(local);
    config["vision_provider"] = local;
    ProcessStatementScreen* s = open();
    // Has to be set before the tap, because the file dialog is asked while the tap is handled.
    // Cancelling ends the run there, which is enough to show that no notice came first.
    dialogs.cancelNext();
    tap(tile(s, "sourcePdf"));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_FALSE(dialogs.requests().empty());
    EXPECT_EQ(dialogs.requests().back().filters.value(0).patterns, QStringList{"*.pdf"});
  }
  // The requests of the local providers stay in the list, so the check after Cancel compares with
  // this count and not with zero.
  const size_t before = dialogs.requests().size();
  config["vision_provider"] = "gemini";
  ProcessStatementScreen* s = open();
  tap(tile(s, "sourcePdf"));
  ASSERT_EQ(dialogTitle(), "PDF will be sent to cloud AI");
  auto* tick = dialog()->findChild<QCheckBox*>("pdfAcknowledge");
  EXPECT_EQ(tick->text(), "I understand this PDF will be sent to Google Gemini");
  auto* go = dialog()->findChild<QPushButton*>("pdfContinue");
  EXPECT_FALSE(go->isEnabled());
  pressOutside(dialog());  // not dismissible
  EXPECT_NE(dialog(), nullptr);
  tick->setChecked(true);
  EXPECT_TRUE(go->isEnabled());
  // Unticking has to disable the button again: it follows the box and does not stay enabled after
  // the first tick.
  tick->setChecked(false);
  EXPECT_FALSE(go->isEnabled());
  click(dialog()->findChild<QPushButton*>("pdfCancel"));
  pumpEvents();
  EXPECT_EQ(dialogs.requests().size(), before);  // nothing picked

  EXPECT_EQ(pdfProviderName("claude"), "Anthropic Claude");
  EXPECT_EQ(pdfProviderName("coinwren"), "Coinwren AI");
  EXPECT_EQ(pdfProviderName("openai"), "OpenAI");
  // An identifier without a display name comes back unchanged.
  EXPECT_EQ(pdfProviderName("custom-x"), "custom-x");
}

TEST_F(ProcessStatementTest, PdfPagesGoAsImagesWithTheirCount) {
  config["ai_statement_tier"] = "2";
  config["vision_provider"] = "ollama";
  struct Case {
    int pages;
    int sent;
    QString note;
  };
  // The note gives the number of pages sent, not the number in the file: 25 pages become 10 images
  // and "10 pages". A single page takes the singular.
  for (const Case& c : {Case{25, 10, "This is a PDF document (10 pages)."}, Case{1, 1, "This is a PDF document (1 page)."}}) {
    SCOPED_TRACE(c.pages);
    calls.clear();
    ProcessStatementScreen* s = open();
    dialogs.answer(writeFile("statement.pdf", makePdf(c.pages)));
    tap(tile(s, "sourcePdf"));
    // Pages render off the UI thread: ten of them take seconds under a sanitizer on a loaded machine.
    QTest::qWaitFor([&] { return !calls.empty(); }, 30000);
    // The result of the wait is not checked, so a timeout shows up here as zero calls.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Call::Pages);
    EXPECT_EQ(calls[0].images, c.sent);
    EXPECT_TRUE(calls[0].prompt.startsWith(c.note + "\n\n")) << calls[0].prompt.left(80).toStdString();
    pumpEvents();
    EXPECT_NE(review(), nullptr);
  }
  // A PDF that does not render.
  calls.clear();
  ProcessStatementScreen* s = open();
  // Begins with %PDF, so it gets past the check that refuses card.pdf in the next test and fails
  // only when its pages are rendered.
  dialogs.answer(writeFile("broken.pdf", "%PDF-1.4 and then nothing of a PDF"));
  tap(tile(s, "sourcePdf"));
  // Waits for the screen to become idle, since a failed render makes no call to wait for.
  QTest::qWaitFor([&] { return !s->isBusy(); }, 30000);
  EXPECT_FALSE(s->isBusy());
  EXPECT_EQ(snack(), "Could not render PDF pages. Try a screenshot instead.");
  EXPECT_TRUE(calls.empty());
}

TEST_F(ProcessStatementTest, PickedFilesThatCannotBeSentSayWhyAndReachNoModel) {
  config["ai_statement_tier"] = "3";
  config["vision_provider"] = "ollama";
  // One byte past the size limit, without writing 25 MB.
  const QString huge = writeFile("huge.pdf", "%PDF-1.4");
  ASSERT_TRUE(QFile::resize(huge, kMaxPickedDocumentBytes + 1));
  const QString tooLarge = "This file is larger than 25 MB. Add fewer pages or a screenshot instead.";
  const QString empty = "This file is empty. Choose the statement again or add a screenshot.";
  const QString notPicture = "This file is not a picture that can be read. Choose a PNG or JPEG image, or a PDF.";
  struct Case {
    const char* source;
    QString path;
    QString snack;
  };
  // The size is judged before the content: huge.pdf on the scan tile is reported as too large, not
  // as something other than a picture. A scan page that starts like a PDF is refused too, because
  // that source takes pictures only.
  const std::vector<Case> cases = {
      {"sourcePdf", dir.file("missing.pdf"), "Could not read PDF. Try again."},
      {"sourcePdf", writeFile("empty.pdf", {}), empty},
      {"sourcePdf", writeFile("card.pdf", "date,amount\n2024-01-02,4.50\n"),
       "This file is not a PDF. Choose a PDF file or add a screenshot."},
      {"sourcePdf", huge, tooLarge},
#if defined(Q_OS_LINUX)
      // A device tells no size: the read stops one byte past the limit.
      {"sourcePdf", "/dev/zero", tooLarge},
#endif
      {"sourceScan", dir.file("missing.png"), "Could not read image files."},
      {"sourceScan", writeFile("blank.png", {}), empty},
      {"sourceScan", writeFile("notes.png", "not a picture"), notPicture},
      {"sourceScan", writeFile("statement-as-page.png", "%PDF-1.4 pretend"), notPicture},
      {"sourceScan", huge, tooLarge},
  };
  ProcessStatementScreen* s = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // The second page is a good picture, so these cases also show that one bad page refuses the
    // whole scan.
    if (QString(c.source) == "sourceScan")
      dialogs.answerFiles({c.path, writeFile("page2.png", pngOfSize(20, 20))});
    else
      dialogs.answer(c.path);
    tap(tile(s, c.source));
    // Being idle is also true before the work starts, so the wait needs the message as well.
    ASSERT_TRUE(waitFor([&] { return !s->isBusy() && !snack().isEmpty(); }, 20000));
    EXPECT_EQ(snack(), c.snack);
    // A message still showing from this case would satisfy the next wait at once, with the wrong
    // text.
    Snackbar::current(nav.get())->deleteLater();
    pumpEvents();
  }
  EXPECT_TRUE(calls.empty()) << "no refused file is sent";
}

TEST_F(ProcessStatementTest, RepliesThatDoNotParseAreSentBackOnce) {
  const QString firstReply = "Sure! Here is your data.";
  struct Case {
    const char* name;
    std::vector<std::variant<QString, std::exception_ptr>> answers;
    int calls;
    bool reviewOpens;
    QString snack;
    bool failureDialog;
    // An empty text skips the check of the second prompt.
    QString secondPromptHolds;
  };
  // A reply that does not parse and an AiCallException each get one more try; a missing
  // configuration or any other exception ends after the first call. After the second try a failed
  // call is reported in the snackbar with the later message, "second", while a bad reply opens the
  // dialog. A failed call has no reply to quote, so its retry says "null". "{}" is valid JSON and
  // still counts as a bad reply.
  const std::vector<Case> cases = {
      {"not JSON, then valid", {firstReply, kValidPlan}, 2, true, "", false,
       "\nYour previous response was:\n" + firstReply + "\n\nReturn ONLY valid JSON matching the schema above."},
      {"a failed call, then valid",
       {std::make_exception_ptr(AiCallException("HTTP 503: overloaded")), kValidPlan}, 2, true, "", false,
       "\n\nYour previous response could not be parsed.\nError: HTTP 503: overloaded\nYour previous response was:\nnull"},
      {"not configured", {std::make_exception_ptr(AiNotConfiguredException("No vision provider selected"))}, 1, false,
       "No vision provider selected", false, ""},
      {"two failed calls",
       {std::make_exception_ptr(AiCallException("first")), std::make_exception_ptr(AiCallException("second"))}, 2,
       false, "AI error: second", false, ""},
      {"something else", {std::make_exception_ptr(std::runtime_error("boom"))}, 1, false,
       "Unexpected error. Please try again.", false, ""},
      {"two bad replies", {QString("nope"), QString("{}")}, 2, false, "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    answers = c.answers;
    picker.next = QByteArray("img");
    ProcessStatementScreen* s = open();
    tap(tile(s, "sourceImage"));
    pumpEvents();
    EXPECT_EQ(int(calls.size()), c.calls);
    EXPECT_EQ(review() != nullptr, c.reviewOpens);
    EXPECT_FALSE(s->isBusy());
    EXPECT_EQ(snack(), c.snack);
    EXPECT_EQ(dialogTitle() == "Could not parse statement", c.failureDialog);
    if (!c.secondPromptHolds.isEmpty()) {
      ASSERT_EQ(calls.size(), 2u);
      // The retry repeats the full parser prompt and appends the error and the previous reply
      // after it.
      EXPECT_TRUE(calls[1].prompt.startsWith(actionPlanDocumentPrompt()));
      EXPECT_TRUE(calls[1].prompt.contains(c.secondPromptHolds)) << calls[1].prompt.right(300).toStdString();
    }
    if (QString(c.name) == "not JSON, then valid") {
      EXPECT_TRUE(calls[1].prompt.contains("\nError: Invalid JSON"));
      // Closing the review shows the sources again, idle.
      closeScreen(review());
      pumpEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(review(), nullptr);
      EXPECT_TRUE(s->isVisible());
      EXPECT_TRUE(s->findChild<QWidget*>("statementContent")->isVisible());
      EXPECT_EQ(calls.size(), 2u);
    }
  }
  // The text source words its retry differently.
  calls.clear();
  answers = {QString("nope"), kValidPlan};
  ProcessStatementScreen* s = open();
  // Goes straight to the text path without the paste dialog. The two answers are a bad reply and a
  // valid plan, so exactly one retry is expected.
  s->processText("01/02 CAFE 4.00");
  pumpEvents();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[1].prompt.contains("\nPrevious response:\nnope\n\nReturn ONLY valid JSON"));
}

TEST_F(ProcessStatementTest, Gallery) {
  for (int width : {380, 1000}) {
    const QString suffix = width < 700 ? QStringLiteral("narrow") : QStringLiteral("wide");
    config["ai_statement_tier"] = "0";
    // The second width would otherwise start with the account that the first one added for level
    // 3.
    accountList.clear();
    open(width);
    saveGalleryShot(nav.get(), "process_statement_level0_" + suffix);
    config["ai_statement_tier"] = "1";
    open(width);
    saveGalleryShot(nav.get(), "process_statement_level1_" + suffix);
    config["ai_statement_tier"] = "3";
    BankAccountWithSnapshot a;
    a.id = "chk";
    a.name = "Main Checking";
    accountList = {a};
    ProcessStatementScreen* s = open(width);
    saveGalleryShot(nav.get(), "process_statement_level3_" + suffix);
    config["vision_provider"] = "gemini";
    tap(tile(s, "sourcePdf"));
    saveGalleryShot(nav.get(), "process_statement_pdf_notice_" + suffix);
    click(dialog()->findChild<QPushButton*>("pdfCancel"));
    pumpEvents();
    // The busy view: a call that has not answered yet.
    QPromise<QString> pending;
    // Starting the promise without a result leaves the future running, which holds the screen in
    // its busy view. The lambda refers to the local `pending`, so it must not stay installed after
    // this pass of the loop.
    processStatementServices().callText = [&pending](const QString&) {
      pending.start();
      return pending.future();
    };
    s->processText("statement");
    saveGalleryShot(nav.get(), "process_statement_busy_" + suffix);
    EXPECT_TRUE(s->isBusy());
    // The screen is destroyed while its call is still open, and the answer comes afterwards. No
    // check follows: the point is that the late reply must not touch the destroyed screen.
    nav.reset();
    pending.addResult(QString("late"));  // arrives after the screen is gone
    pending.finish();
    pumpEvents();
    // Puts the recording service back before `pending` goes out of scope.
    processStatementServices().callText = [this](const QString& p) { return answer({Call::Text, p}); };
  }
}

// ---- rendering and the prompt ----

TEST(PdfPages, IsPdfBytesLooksAtTheFirstFourBytesOnly) {
  // Three bytes are too few to decide, and the comparison is case-sensitive, so "%pdf" is refused.
  EXPECT_FALSE(isPdfBytes("%PD"));
  EXPECT_TRUE(isPdfBytes("%PDF"));
  EXPECT_TRUE(isPdfBytes("%PDF-1.7 and more"));
  EXPECT_FALSE(isPdfBytes("%pdf"));
  EXPECT_FALSE(isPdfBytes(QByteArray()));
}

TEST(PdfPages, PagesAreDrawnAtTwiceTheirSizeOverWhiteAndAtMostTen) {
  EXPECT_EQ(pdfPagePixelSize({595, 842}), QSize(1190, 1684));
  // Fractions are cut off: 612.3 doubled is 1224.6 and gives 1224, where rounding to the nearest
  // would give 1225.
  EXPECT_EQ(pdfPagePixelSize({612.3, 792}), QSize(1224, 1584));

  const QList<QByteArray> one = renderPdfToImagesNow(makePdf(1, {595, 842}));
  ASSERT_EQ(one.size(), 1);
  QImage page;
  // Naming the format makes the load fail for anything but JPEG, so this checks the encoding as
  // well.
  ASSERT_TRUE(page.loadFromData(one[0], "JPEG"));
  EXPECT_EQ(page.size(), QSize(1190, 1684));
  // Five pixels in from the bottom right corner nothing is drawn, so the background shows. JPEG
  // keeps no transparency, so a page not filled with white first could come out black; it is also
  // lossy, hence a limit of 245 and not exactly 255.
  EXPECT_GT(qGray(page.pixel(page.width() - 5, page.height() - 5)), 245);  // white, not black

  const QList<QByteArray> twelve = renderPdfToImagesNow(makePdf(12));
  EXPECT_EQ(twelve.size(), 10);
  // In page order: each page differs from the next where its number is drawn.
  QImage first, second;
  ASSERT_TRUE(first.loadFromData(twelve[0]));
  ASSERT_TRUE(second.loadFromData(twelve[1]));
  // The number is drawn at (40, 60) points, which is (80, 120) in pixels at twice the size. The
  // cut covers x 60 to 259 and y 80 to 139, so it holds the text.
  EXPECT_NE(first.copy(60, 80, 200, 60), second.copy(60, 80, 200, 60));

  EXPECT_ANY_THROW(renderPdfToImagesNow("not a pdf"));
  // The background version keeps the exception in its future, and result() waits for the work and
  // throws it here.
  EXPECT_ANY_THROW(renderPdfToImages("not a pdf").result());
  EXPECT_EQ(renderPdfToImages(makePdf(2)).result().size(), 2);
}

TEST(StatementParserPrompt, AsciiSectionsInOrderAndThirteenTemplates) {
  const QString& p = actionPlanDocumentPrompt();
  // ASSERT ends the test at the first character outside ASCII instead of reporting each one.
  for (QChar ch : p) ASSERT_LT(ch.unicode(), 128);
  EXPECT_TRUE(p.endsWith('\n'));
  EXPECT_TRUE(p.startsWith("You are a financial document parser for the Coinwren personal finance app.\n"));
  const QStringList order = {"Schema:\n{", "questions: array", "Action types (include all applicable ones):",
                             "\nRules:\n", "MERCHANT NAMES -- CRITICAL RULE:", "=== VALIDATION PASS",
                             "13. Every add_cc_charge"};
  qsizetype at = 0;
  for (const QString& part : order) {
    // Each search starts where the last part was found, so a part that is present but out of order
    // is not found and gives -1. With `at` still 0 the check is then -1 > -1, which fails. The
    // max() below keeps the last good position, so one missing part does not upset the search for
    // the rest.
    const qsizetype found = p.indexOf(part, at);
    EXPECT_GT(found, at - 1) << part.toStdString();
    at = std::max(at, found);
  }
  const QStringList kinds = {"add_expense", "add_cc_charge", "add_income", "add_bank_snapshot",
                             "add_savings_snapshot", "add_investment_snapshot", "add_loan_payment", "add_cc_payment",
                             "update_account_apy", "update_loan_apr", "add_401k_contribution", "add_subscription",
                             "add_scheduled_transfer"};
  at = 0;
  for (const QString& k : kinds) {
    // Matches the heading together with the start of its template, such as "add_expense:" on its
    // own line followed by its "action" entry, so a kind that is merely mentioned in the rules
    // does not count.
    const qsizetype found = p.indexOf("\n" + k + ":\n  {\"action\": \"" + k + "\"", at);
    EXPECT_GE(found, at) << k.toStdString();
    at = std::max(at, found);
  }
  EXPECT_FALSE(p.contains("add_credit_card_profile"));
}

}  // namespace
}  // namespace cw::test
