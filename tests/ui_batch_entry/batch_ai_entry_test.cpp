// Batch entry from a language model: which entries show, the chat and
// pasted-answer sheets, the receipt scan and the rows they hand to the grid.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <map>

#include "batch_fixture.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/vision_parse_result.h"
#include "features/ai/data/vision_prompt.h"
#include "features/expenses/ui/batch_ai_sheets.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/image_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"

using namespace cw;
using namespace cw::test;

namespace {

// Answers at once from memory: pick() notes the requested source and calls done before it returns,
// so a test decides the outcome through its fields and no dialog opens.
class FakePicker : public ImagePicker {
 public:
  // False by default, so a request for the camera has to end up as a gallery pick unless a test
  // says otherwise.
  bool camera = false;
  // An empty optional plays the cancelled pick; the narrow scan test resets it for that.
  std::optional<QByteArray> image = QByteArray("jpeg-bytes");
  std::vector<ImageSource> picked;
  bool hasCamera() const override { return camera; }
  void pick(QWidget*, QObject*, ImageSource source, int, int, Done done) override {
    // Recorded before done runs, so the source is already in the list when the callback goes on to
    // the vision call.
    picked.push_back(source);
    done(image);
  }
};

// Takes an exception_ptr so the concrete type survives in the future: the tests expect one message
// for AiCallException and another for AiNotConfiguredException.
QFuture<QString> failing(std::exception_ptr e) { return QtFuture::makeExceptionalFuture<QString>(std::move(e)); }

// Swaps the shared AI services for fakes. The lambdas read the members below when they are called,
// not when they are set up, so a test can change config, assistant or a reply between two screens.
// Sent prompts pile up over the whole test.
class BatchAiEntryTest : public BatchEntryTest {
 protected:
  std::map<QString, QString> config;
  bool assistant = true;
  std::vector<QString> textPrompts;
  std::vector<QString> visionPrompts;
  // An empty function means the default reply, an empty JSON array for text and an empty object
  // for vision.
  std::function<QFuture<QString>()> textReply;
  std::function<QFuture<QString>()> visionReply;
  InMemoryClipboard clipboard;
  FakePicker picker;

  void SetUp() override {
    BatchEntryTest::SetUp();
    // A reference to shared state, not a copy, so whatever is set here stays in force until
    // TearDown resets it.
    BatchAiServices& s = batchAiServices();
    // An absent key gives nullopt rather than an empty string, which keeps "provider absent" apart
    // from "provider none" in the availability cases.
    s.readConfig = [this](const QString& key) -> std::optional<QString> {
      auto it = config.find(key);
      return it == config.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    s.isAssistantAvailable = [this] { return QtFuture::makeReadyFuture(assistant); };
    s.callText = [this](const QString& prompt) {
      // Noted before the reply is made, so a call that fails or is still waiting counts as sent
      // too.
      textPrompts.push_back(prompt);
      return textReply ? textReply() : QtFuture::makeReadyFuture(QStringLiteral("[]"));
    };
    s.callVision = [this](const QByteArray&, const QString& prompt) {
      visionPrompts.push_back(prompt);
      return visionReply ? visionReply() : QtFuture::makeReadyFuture(QStringLiteral("{}"));
    };
    // Plain pointers to members of the fixture; they are valid only as long as this test object.
    s.clipboard = &clipboard;
    s.imagePicker = &picker;
  }
  void TearDown() override {
    settle();
    // Must happen while the fixture still exists: the lambdas capture this and two pointers aim at
    // its members, so leaving them would hand the next user of the services dangling references.
    batchAiServices() = {};
    BatchEntryTest::TearDown();
  }

  // Reads the row values in grid order. An untouched blank row contributes an empty string, so
  // {""} in an expectation means "one blank row", not "no rows".
  QStringList merchants(BatchExpenseScreen* s) {
    QStringList out;
    for (const auto& r : s->rows()) out << r->values.merchant;
    return out;
  }
  // No snackbar and an empty one both read as an empty string; the scan cases use that for
  // "nothing was said".
  QString snack() {
    Snackbar* bar = Snackbar::current(window.get());
    return bar ? bar->text() : QString();
  }
  template <class T>
  T* sheet() {
    // Searches by type, so null means no such sheet is under the window. The tests use it both to
    // get a sheet and to check that it has closed.
    return window->findChild<T*>();
  }
  QPushButton* button(QWidget* in, const char* name) { return in->findChild<QPushButton*>(QLatin1String(name)); }
  QString labelText(QWidget* in, const char* name) {
    auto* l = in->findChild<QLabel*>(QLatin1String(name));
    // The marker keeps a missing label from passing as one with empty text.
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Keeps the order in which findChildren meets the labels, so comparing with a list checks the
  // sequence of the preview lines as well as their text.
  QStringList texts(QWidget* in, const char* name) {
    QStringList out;
    for (QLabel* l : in->findChildren<QLabel*>(QLatin1String(name))) out << l->text();
    return out;
  }
  BatchParseEntry entry(const QString& merchant, double amount, const QString& date, bool income = false,
                        bool pending = false, std::optional<QString> notes = std::nullopt) {
    return {merchant, amount, date, income, pending, std::move(notes)};
  }
};

// Three rows, one of them blank, receive three entries: the blank one goes and the new ones follow
// the filled ones, so 3 - 1 + 3 = 5.
TEST_F(BatchAiEntryTest, HandOffDropsBlankRowsAppendsInOrderAndKeysReachEveryRow) {
  BatchExpenseScreen* s = openScreen(false);
  window->activateWindow();
  // Keyboard focus needs an active window; without this wait the walk through the rows at the end
  // could not be followed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  fill(s->row(0), QStringLiteral("Cafe"), QStringLiteral("4"));
  addFilled(s, QStringLiteral("Books"), QStringLiteral("12"));
  s->addRow();  // left blank
  settle();
  // The pending flag alone does not count as filling a row: the third row is still dropped as
  // blank below.
  s->applyDefaults({QString(), true});  // pending on, no default name
  ASSERT_EQ(s->rows().size(), 3u);

  // Each entry carries one date edge case: a month and day without padding, a day that does not
  // exist, and a time suffix. The amounts cover rounding, a whole number and a negative one.
  s->addRowsFromChatEntries({entry(QStringLiteral(" Walmart "), 45.234, QStringLiteral("2024-3-7")),
                             entry(QStringLiteral("Paycheck"), 1200, QStringLiteral("2024-02-30"), true, false,
                                   QStringLiteral("June")),
                             entry(QStringLiteral("Refund"), -3.5, QStringLiteral("2024-03-07T10:00"), false, true)});
  settle();

  ASSERT_EQ(s->rows().size(), 5u);
  // The spaces around Walmart survive, so the hand-off does not trim names.
  EXPECT_EQ(merchants(s), (QStringList{"Cafe", "Books", " Walmart ", "Paycheck", "Refund"}));
  const BatchRowData& walmart = s->row(2)->values;
  // 45.234 is cut to two decimals, and 1200 below gains two, so the amount field has the same form
  // for each entry.
  EXPECT_EQ(walmart.amountText, QStringLiteral("45.23"));
  EXPECT_EQ(walmart.date, QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
  EXPECT_TRUE(walmart.isPending);  // the batch default
  EXPECT_FALSE(walmart.isIncome);
  const BatchRowData& pay = s->row(3)->values;
  EXPECT_EQ(pay.amountText, QStringLiteral("1200.00"));
  EXPECT_TRUE(pay.isIncome);
  EXPECT_EQ(pay.notes, QStringLiteral("June"));
  // February 2024 has 29 days, so day 30 is one past the end and lands on 1 March instead of being
  // refused.
  EXPECT_EQ(pay.date, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));  // carried over
  const BatchRowData& refund = s->row(4)->values;
  EXPECT_EQ(refund.amountText, QStringLiteral("-3.50"));
  // The entry says 7 March 2024, but with "T10:00" behind it the text is not taken as a date, and
  // the row keeps the fixture's current time, 10 June 2026 at 15:00.
  EXPECT_EQ(refund.date.toMSecsSinceEpoch(), localMs(2026, 6, 10, 15));  // a time suffix keeps "now"
  // Counts the fields themselves, so widgets left behind by the dropped row would show up here
  // even with correct row values.
  EXPECT_EQ(s->grid()->findChildren<QLineEdit*>(QStringLiteral("merchantField")).size(), 5);

  // Down from the first merchant walks all five rows, then Tab adds a sixth.
  s->row(0)->merchantEdit()->setFocus();
  settle();
  for (int i = 1; i < 5; ++i) {
    press(focused(), Qt::Key_Down);
    EXPECT_EQ(focused(), s->row(i)->merchantEdit()) << i;
  }
  // There is no row below the last one, so Down leaves the focus where it is and adds nothing.
  press(focused(), Qt::Key_Down);
  EXPECT_EQ(focused(), s->row(4)->merchantEdit());
  press(focused(), Qt::Key_Tab);
  EXPECT_EQ(focused(), s->row(4)->amountEdit());
  // Tab from the last row's amount is what adds a row; the Tab before it only moved from merchant
  // to amount.
  press(focused(), Qt::Key_Tab);
  EXPECT_EQ(s->rows().size(), 6u);
}

// The two flags combine as an "or": an entry can turn pending on, but its false cannot turn off a
// default that is on. A default name, by contrast, goes to rows already in the grid and not to
// rows added later.
TEST_F(BatchAiEntryTest, PendingTakesTheEntrysTrueElseTheDefaultAndNoDefaultName) {
  struct Case {
    const char* name;
    bool defaultPending;
    bool entryPending;
    bool expected;
  };
  const Case cases[] = {{"default off, entry off", false, false, false},
                        {"default off, entry on", false, true, true},
                        {"default on, entry off", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchExpenseScreen* s = openScreen(true);
    // The name lands in the blank row and makes it a filled one, so the hand-off keeps it: 1 + 1 =
    // 2 rows, with Deli at index 1.
    s->applyDefaults({QStringLiteral("Uber Eats"), c.defaultPending});
    s->addRowsFromChatEntries({entry(QStringLiteral("Deli"), 8, QString(), false, c.entryPending)});
    settle();
    // The defaults filled the one blank row, so it stays; the new row keeps its own name.
    ASSERT_EQ(s->rows().size(), 2u);
    EXPECT_EQ(s->row(1)->values.merchant, QStringLiteral("Deli"));
    EXPECT_EQ(s->row(1)->values.isPending, c.expected);
    // An entry without a merchant stays without one although the default name is set; it becomes
    // the third row because the other two are filled.
    s->addRowsFromChatEntries({entry(QString(), 0, QString())});
    settle();
    EXPECT_EQ(s->row(2)->values.merchant, QString());  // not the default name
  }
}

// Scanning depends on vision_provider and ai_enabled, chat on ai_statement_tier and the
// assistant's answer. The two are independent, so one can show without the other, while pasting
// needs none of these settings.
TEST_F(BatchAiEntryTest, AvailabilityDecidesWhichButtonsShow) {
  struct Case {
    const char* name;
    std::map<QString, QString> config;
    bool assistant;
    bool scan, chat;
  };
  // The full setup from which the cases below start. Each case between the first and the last
  // changes a single input, so a failing name points at the setting behind it.
  const std::map<QString, QString> all{{"vision_provider", "gemini"}, {"ai_enabled", "1"}, {"ai_statement_tier", "2"}};
  auto without = [&](const char* key) {
    // The copy drops the const of the original, so erasing a key here leaves the other cases their
    // full setup.
    auto c = all;
    c.erase(QString::fromLatin1(key));
    return c;
  };
  auto with = [&](const char* key, const char* value) {
    auto c = all;
    c[QString::fromLatin1(key)] = QString::fromLatin1(value);
    return c;
  };
  // Only "1" switches ai_enabled on, so "true" hides the scan button. A tier that is absent, 0 or
  // not a number hides chat and leaves scanning alone.
  const Case cases[] = {
      {"everything set", all, true, true, true},
      {"provider none", with("vision_provider", "none"), true, false, true},
      {"provider absent", without("vision_provider"), true, false, true},
      {"ai_enabled true", with("ai_enabled", "true"), true, false, true},
      {"tier absent", without("ai_statement_tier"), true, true, false},
      {"tier 0", with("ai_statement_tier", "0"), true, true, false},
      {"tier not a number", with("ai_statement_tier", "two"), true, true, false},
      {"assistant says no", all, false, true, false},
      {"nothing set", {}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before openScreen, because the screen settles which buttons show as it opens.
    config = c.config;
    assistant = c.assistant;
    BatchExpenseScreen* s = openScreen(false);
    EXPECT_TRUE(s->pasteButton()->isVisible());
    EXPECT_EQ(s->scanButton()->isVisible(), c.scan);
    EXPECT_EQ(s->chatButton()->isVisible(), c.chat);
    // Decided once: later settings changes wait for the next screen.
    config.clear();
    // With the settings now empty, a screen that asked again on being shown would lose its scan
    // button; hiding and showing it proves that it does not.
    s->hide();
    s->show();
    settle();
    EXPECT_EQ(s->scanButton()->isVisible(), c.scan);
  }
}

// Drives the whole path from the button through the picker and the model reply to rows or a
// snackbar. A failed scan must leave the one blank row as it was, while a successful one replaces
// it.
TEST_F(BatchAiEntryTest, ScanKeepsExpenseAndIncomeRecordsAndSaysEachFailure) {
  config = {{"vision_provider", "gemini"}, {"ai_enabled", "1"}};
  struct Case {
    const char* name;
    std::function<QFuture<QString>()> reply;
    QString snack;
    QStringList merchants;
  };
  // Three records inside a code fence: the fence is stripped, the cc_charge is left out, and the
  // expense and the income become rows in that order.
  const QString mixed = QStringLiteral(
      "```json\n{\"document_type\":\"receipt\",\"records\":["
      "{\"type\":\"cc_charge\",\"merchant\":\"Card Co\",\"amount\":9,\"date\":\"2026-06-01\",\"confidence\":0.9},"
      "{\"type\":\"expense\",\"merchant\":\"Grocer\",\"amount\":23.5,\"date\":\"2026-06-02\",\"confidence\":0.9,"
      "\"notes\":\"milk\"},"
      "{\"type\":\"income\",\"merchant\":\"Refund Desk\",\"amount\":4,\"date\":\"2026-06-03\",\"confidence\":0.9}],"
      "\"summary\":\"a receipt\"}\n```");
  // Well formed, yet nothing remains after the card charge is left out. That gets its own message,
  // since the reply itself could be read.
  const QString charges = QStringLiteral(
      "{\"document_type\":\"cc_statement\",\"records\":[{\"type\":\"cc_charge\",\"merchant\":\"Card Co\",\"amount\":9,"
      "\"date\":\"2026-06-01\",\"confidence\":0.9}],\"summary\":\"\"}");
  // A fence around the JSON is accepted, but prose before it is not, even when an object follows.
  // The text of AiCallException ("HTTP 500") stays hidden behind the general message, whereas the
  // text of AiNotConfiguredException is shown to the user as it is.
  const Case cases[] = {
      {"fenced mixed reply", [=] { return QtFuture::makeReadyFuture(mixed); }, QString(),
       {"Grocer", "Refund Desk"}},
      {"only card charges", [=] { return QtFuture::makeReadyFuture(charges); },
       "No expense or income records found.", {""}},
      {"an array", [] { return QtFuture::makeReadyFuture(QStringLiteral("[]")); }, "AI scan failed. Try again.",
       {""}},
      {"prose", [] { return QtFuture::makeReadyFuture(QStringLiteral("Here it is: {}")); },
       "AI scan failed. Try again.", {""}},
      {"provider error", [] { return failing(std::make_exception_ptr(AiCallException(QStringLiteral("HTTP 500")))); },
       "AI scan failed. Try again.", {""}},
      {"not configured",
       [] { return failing(std::make_exception_ptr(AiNotConfiguredException(QStringLiteral("Set up a vision model")))); },
       "Set up a vision model", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    visionReply = c.reply;
    // The picker lives through all cases, and the check below expects exactly one pick.
    picker.picked.clear();
    BatchExpenseScreen* s = openScreen(true);
    ASSERT_TRUE(s->scanButton()->isVisible());
    s->scanButton()->click();
    settle();
    EXPECT_EQ(picker.picked, std::vector<ImageSource>{ImageSource::Gallery});  // wide: no source question
    // Prompts from earlier cases are still in the list, so the last one is this case's.
    EXPECT_EQ(visionPrompts.back(), visionRecordPrompt());
    EXPECT_EQ(snack(), c.snack);
    EXPECT_EQ(merchants(s), c.merchants);
    // Failures have to end the busy state too, or the three entry buttons would stay disabled.
    EXPECT_FALSE(s->isAiBusy());
  }
}

// Hands a record straight to the screen, without picker or model, to look only at how its values
// turn into a row.
TEST_F(BatchAiEntryTest, ScanRowsTakeTheRecordValuesAndTheDefaultPending) {
  config = {{"vision_provider", "gemini"}, {"ai_enabled", "1"}};
  BatchExpenseScreen* s = openScreen(false);
  // Nothing sets pending on the record, so the default is the sole source of the flag checked
  // below.
  s->applyDefaults({QString(), true});
  VisionRecord income;
  income.type = QStringLiteral("income");
  income.merchant = QStringLiteral("Refund Desk");
  income.amount = 1200;
  income.date = QStringLiteral("2026-13-01");
  income.notes = QStringLiteral("store credit");
  s->addRowsFromVisionRecords({income});
  settle();
  ASSERT_EQ(s->rows().size(), 1u);  // the blank row went
  const BatchRowData& r = s->row(0)->values;
  EXPECT_EQ(r.merchant, QStringLiteral("Refund Desk"));
  EXPECT_EQ(r.amountText, QStringLiteral("1200.00"));
  EXPECT_TRUE(r.isIncome);
  EXPECT_TRUE(r.isPending);
  EXPECT_EQ(r.notes, QStringLiteral("store credit"));
  // Month 13 of 2026 rolls over into January 2027, the same leniency the chat entries show for 30
  // February.
  EXPECT_EQ(r.date, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
}

// Holds the reply back with a promise, so the state between receiving the image and receiving the
// answer can be examined. At 420 pixels the screen first asks for a source, which the wide one
// skips.
TEST_F(BatchAiEntryTest, ScanIsBusyFromTheBytesUntilTheReplyAndNarrowAsksTheSource) {
  config = {{"vision_provider", "gemini"}, {"ai_enabled", "1"}, {"ai_statement_tier", "1"}};
  QPromise<QString> promise;
  // The future is not finished until the promise is, so the scan keeps waiting for as long as the
  // test wants.
  visionReply = [&] { return promise.future(); };
  BatchExpenseScreen* s = openScreen(false, 420, 860);
  ASSERT_TRUE(s->scanButton()->isVisible());

  // A dismissed source sheet and a cancelled pick do nothing.
  s->scanButton()->click();
  settle();
  auto* chooser = window->findChild<QWidget*>(QStringLiteral("receiptSource"));
  ASSERT_NE(chooser, nullptr);
  EXPECT_NE(chooser->findChild<QWidget*>(QStringLiteral("receiptSource_camera")), nullptr);
  EXPECT_NE(chooser->findChild<QWidget*>(QStringLiteral("receiptSource_library")), nullptr);
  QTest::keyClick(chooser, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(picker.picked.empty());
  // Makes the next pick a cancelled one: the picker is asked once, but without bytes no prompt is
  // sent and the screen never stays busy.
  picker.image.reset();
  s->openVisionScan();
  settle();
  QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("receiptSource_library")), Qt::LeftButton);
  settle();
  EXPECT_EQ(picker.picked.size(), 1u);
  EXPECT_FALSE(s->isAiBusy());
  EXPECT_TRUE(visionPrompts.empty());

  // Take Photo without a camera falls back to the file dialog.
  picker.image = QByteArray("jpeg");
  s->openVisionScan();
  settle();
  QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("receiptSource_camera")), Qt::LeftButton);
  settle();
  // The fake reports no camera, so the camera choice arrives at the picker as a gallery request.
  EXPECT_EQ(picker.picked.back(), ImageSource::Gallery);
  EXPECT_TRUE(s->isAiBusy());
  for (QToolButton* b : {s->pasteButton(), s->scanButton(), s->chatButton()}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("aiBusy"))->isVisible());
  // Called directly, so the disabled button cannot be what stops it: the method has to refuse by
  // itself while a scan is running.
  s->openVisionScan();  // a second scan waits for the first
  settle();
  // One prompt in all: neither the cancelled pick nor the refused scan sent anything.
  EXPECT_EQ(visionPrompts.size(), 1u);

  promise.start();
  promise.addResult(QStringLiteral(
      "{\"document_type\":\"receipt\",\"records\":[{\"type\":\"expense\",\"merchant\":\"Grocer\",\"amount\":7,"
      "\"date\":\"2026-06-02\",\"confidence\":1}],\"summary\":\"\"}"));
  // Adding the result does not finish the future; this call does, and it ends the wait.
  promise.finish();
  settle();
  EXPECT_FALSE(s->isAiBusy());
  for (QToolButton* b : {s->pasteButton(), s->scanButton(), s->chatButton()}) EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(merchants(s), QStringList{"Grocer"});
}

// Follows the chat sheet through its two states, input and preview. Parsing moves it forward,
// re-entering moves it back with the text kept, and adding closes it and passes the entries to the
// screen.
TEST_F(BatchAiEntryTest, ChatSheetParsesPreviewsAndAddsRows) {
  // The tier is enough for the chat button, since the assistant is available by default; no vision
  // settings are needed.
  config = {{"ai_statement_tier", "1"}};
  textReply = [] {
    return QtFuture::makeReadyFuture(QStringLiteral(
        "```json\n[{\"merchant\":\"Walmart\",\"amount\":45.2,\"date\":\"2026-06-09\",\"isIncome\":false},"
        "{\"merchant\":\"Freelance\",\"amount\":1200,\"isIncome\":true,\"isPending\":true}]\n```"));
  };
  BatchExpenseScreen* s = openScreen(false);
  ASSERT_TRUE(s->chatButton()->isVisible());
  s->chatButton()->click();
  settle();
  auto* chat = sheet<BatchAiChatSheet>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->window()->findChild<QWidget*>(QStringLiteral("dragHandle")), nullptr);  // a dialog when wide

  chat->parseButton()->click();  // blank: nothing sent
  settle();
  EXPECT_TRUE(textPrompts.empty());
  // The outer spaces tell two things apart: the prompt is built from the trimmed text, while the
  // field still holds them after re-entering.
  chat->input()->setPlainText(QStringLiteral("  spent 45 at walmart, got 1200 freelance  "));
  chat->parseButton()->click();
  settle();
  ASSERT_EQ(textPrompts.size(), 1u);
  // The date is the day of the fixture's clock, not of the machine running the test.
  EXPECT_EQ(textPrompts[0], buildBatchChatPrompt(QStringLiteral("2026-06-10"),
                                                 QStringLiteral("spent 45 at walmart, got 1200 freelance")));
  ASSERT_TRUE(chat->entries());
  EXPECT_EQ(labelText(chat, "previewCaption"), QStringLiteral("2 rows found"));
  // This preview puts a space between sign and dollar; the paste sheet writes "-$45.23" without
  // one. Each test pins its own sheet's form.
  EXPECT_EQ(texts(chat, "entryAmount"), (QStringList{"- $45.20", "+ $1200.00"}));
  EXPECT_EQ(button(chat, "addRows")->text(), QStringLiteral("Add 2 Rows"));

  button(chat, "reenter")->click();
  settle();
  EXPECT_FALSE(chat->entries());
  EXPECT_EQ(chat->input()->toPlainText(), QStringLiteral("  spent 45 at walmart, got 1200 freelance  "));
  // Re-entering dropped the entries, so they have to be parsed again before the add button is
  // back.
  chat->parse();
  settle();
  button(chat, "addRows")->click();
  settle();
  EXPECT_EQ(sheet<BatchAiChatSheet>(), nullptr);
  EXPECT_EQ(merchants(s), (QStringList{"Walmart", "Freelance"}));
  // No default was applied here, so the flag can only come from the reply's isPending.
  EXPECT_TRUE(s->row(1)->values.isPending);
}

// Chat replies are all or nothing: one bad element discards the good ones beside it, where the
// paste sheet keeps the valid items. An empty array is not a failure but a preview with no rows.
TEST_F(BatchAiEntryTest, ChatSheetSaysWhyAReplyFailedAndAddsNothingForAnEmptyList) {
  struct Case {
    const char* name;
    std::function<QFuture<QString>()> reply;
    QString error;
  };
  auto ready = [](const char* text) {
    // The text is captured by value, so the reply can be made long after the literal was passed
    // in, and more than once.
    return [t = QString::fromUtf8(text)] { return QtFuture::makeReadyFuture(t); };
  };
  const QString parseError = QStringLiteral("Could not parse AI response. Try rephrasing.");
  const Case cases[] = {
      {"amount as text rejects the whole reply",
       ready("[{\"merchant\":\"A\",\"amount\":1},{\"merchant\":\"B\",\"amount\":\"12.50\"}]"), parseError},
      {"prose before the array", ready("Sure! [{\"merchant\":\"A\",\"amount\":1}]"), parseError},
      {"an object", ready("{\"merchant\":\"A\",\"amount\":1}"), parseError},
      {"an element not an object", ready("[1]"), parseError},
      {"provider error", [] { return failing(std::make_exception_ptr(AiCallException(QStringLiteral("HTTP 429")))); },
       parseError},
      {"not configured",
       [] { return failing(std::make_exception_ptr(AiNotConfiguredException(QStringLiteral("AI is turned off")))); },
       QStringLiteral("AI is turned off")},
  };
  BatchExpenseScreen* s = openScreen(false, 420, 860);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    textReply = c.reply;
    // Opened directly because no tier is set in this test, which keeps the chat button hidden.
    openBatchAiChatSheet(s, QStringLiteral("2026-06-10"), {});
    settle();
    auto* chat = sheet<BatchAiChatSheet>();
    ASSERT_NE(chat, nullptr);
    chat->input()->setPlainText(QStringLiteral("coffee 4"));
    chat->parse();
    settle();
    // No value at all marks a failed parse; an empty list, as at the end of this test, is a parsed
    // result.
    EXPECT_FALSE(chat->entries());
    EXPECT_EQ(labelText(chat, "chatError"), c.error);
    EXPECT_TRUE(chat->findChild<QLabel*>(QStringLiteral("chatError"))->isVisible());
    EXPECT_FALSE(chat->isBusy());
    EXPECT_EQ(chat->parseButton()->text(), QStringLiteral("Parse with AI"));
    // The next case looks its sheet up by type, so one left open could be found in place of the
    // new one.
    FormRoute::of(chat)->close();
    settle();
  }

  // Busy while the reply is awaited.
  QPromise<QString> promise;
  textReply = [&] { return promise.future(); };
  s->openAiChat();
  settle();
  auto* chat = sheet<BatchAiChatSheet>();
  ASSERT_NE(chat, nullptr);
  EXPECT_NE(chat->window()->findChild<QWidget*>(QStringLiteral("dragHandle")), nullptr);  // a sheet when narrow
  chat->input()->setPlainText(QStringLiteral("nothing really"));
  chat->parse();
  settle();
  EXPECT_TRUE(chat->isBusy());
  EXPECT_EQ(chat->parseButton()->text(), QStringLiteral("Parsing..."));
  // With the button off, a second request cannot be sent from it while the first is unanswered.
  EXPECT_FALSE(chat->parseButton()->isEnabled());
  promise.start();
  promise.addResult(QStringLiteral("[]"));
  promise.finish();
  settle();
  EXPECT_EQ(labelText(chat, "previewCaption"), QStringLiteral("0 rows found"));
  EXPECT_EQ(button(chat, "addRows")->text(), QStringLiteral("Add 0 Rows"));
  // A merchant without an amount already counts as filled. Adding zero rows must therefore leave
  // this row alone and still close the sheet.
  fill(s->row(0), QStringLiteral("Kept"), QString());
  button(chat, "addRows")->click();
  settle();
  EXPECT_EQ(sheet<BatchAiChatSheet>(), nullptr);
  EXPECT_EQ(merchants(s), QStringList{"Kept"});
}

// Walks the paste sheet from empty input through a partly valid answer to the rows. A result
// belongs to the exact text it was made from, so any edit discards it.
TEST_F(BatchAiEntryTest, PasteSheetValidatesShowsIssuesAndCopies) {
  BatchExpenseScreen* s = openScreen(false);
  s->pasteButton()->click();
  settle();
  auto* paste = sheet<BatchExternalAiSheet>();
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(labelText(paste, "externalSteps"),
            QStringLiteral("1. Copy the prompt below  2. Paste into ChatGPT / Claude with your receipt or image  3. "
                           "Paste the AI's JSON response here"));
  QPushButton* validate = button(paste, "validateImport");
  ASSERT_NE(validate, nullptr);
  EXPECT_FALSE(validate->isEnabled());
  paste->input()->setPlainText(QStringLiteral("   \n "));
  // Looked up again by name instead of reusing the pointer, since the sheet's buttons change with
  // its state: this one is gone once a mixed result shows.
  EXPECT_FALSE(button(paste, "validateImport")->isEnabled());

  // The prompt goes on the clipboard and the label comes back after 2 s.
  paste->copyPromptButton()->click();
  EXPECT_EQ(clipboard.text(), batchExternalSystemPrompt());
  EXPECT_EQ(paste->copyPromptButton()->text(), QStringLiteral("Copied!"));
  // The extra 200 ms give the label's timer room to fire before the check.
  QTest::qWait(kBatchAiCopiedMs + 200);
  EXPECT_EQ(paste->copyPromptButton()->text(), QStringLiteral("Copy System Prompt"));

  // The second item has its amount as text, which here costs only that item. The spaces in front
  // and the line break at the end matter for the correction prompt, which must quote the text as
  // pasted.
  const QString pasted = QStringLiteral(
      "  [{\"merchant\":\"Walmart\",\"amount\":45.23,\"date\":\"2026-09-15\",\"isIncome\":false},\n"
      "{\"merchant\":\"Gas\",\"amount\":\"12.50\",\"date\":\"2026-09-15\",\"isIncome\":false},\n"
      "{\"merchant\":\"Deposit\",\"amount\":2100,\"date\":\"2026-09-15\",\"isIncome\":true}]\n");
  paste->input()->setPlainText(pasted);
  button(paste, "validateImport")->click();
  settle();
  ASSERT_TRUE(paste->result());
  EXPECT_EQ(labelText(paste, "validCaption"), QStringLiteral("2 valid rows found:"));
  EXPECT_EQ(texts(paste, "entryAmount"), (QStringList{"-$45.23", "+$2100.00"}));
  EXPECT_EQ(labelText(paste, "issueCaption"), QStringLiteral("1 issue:"));
  EXPECT_EQ(texts(paste, "issueText"),
            QStringList{QStringLiteral("Item 2 (\"Gas\"): \"amount\" must be a positive number.")});
  // With issues present the label counts the valid rows only; a fully valid answer reads "Add 1 to
  // Batch" instead.
  EXPECT_EQ(button(paste, "addToBatch")->text(), QStringLiteral("Add 2 valid"));
  EXPECT_NE(button(paste, "tryAgain"), nullptr);
  EXPECT_EQ(button(paste, "validateImport"), nullptr);

  button(paste, "copyCorrection")->click();
  EXPECT_EQ(clipboard.text(), buildBatchCorrectionPrompt(pasted, paste->result()->issues));  // untrimmed text
  EXPECT_EQ(button(paste, "copyCorrection")->text(), QStringLiteral("Correction copied!"));
  QTest::qWait(kBatchAiCopiedMs + 200);
  EXPECT_EQ(button(paste, "copyCorrection")->text(), QStringLiteral("Copy correction prompt for AI"));

  // Try Again and any edit drop the result.
  button(paste, "tryAgain")->click();
  settle();
  EXPECT_FALSE(paste->result());
  // Try Again keeps the pasted text, so validating is possible at once.
  EXPECT_TRUE(button(paste, "validateImport")->isEnabled());
  button(paste, "validateImport")->click();
  settle();
  ASSERT_TRUE(paste->result());
  // A space does not change what the JSON means, but it still drops the result: the sheet goes by
  // the edit, not by the content.
  QTest::keyClick(paste->input(), Qt::Key_Space);
  settle();
  EXPECT_FALSE(paste->result());
  EXPECT_EQ(paste->findChild<QWidget*>(QStringLiteral("externalResult")), nullptr);

  paste->input()->setPlainText(pasted);
  paste->tryParse();
  settle();
  button(paste, "addToBatch")->click();
  settle();
  EXPECT_EQ(sheet<BatchExternalAiSheet>(), nullptr);
  EXPECT_EQ(merchants(s), (QStringList{"Walmart", "Deposit"}));
  EXPECT_TRUE(s->row(1)->values.isIncome);
}

// Covers answers that are wholly valid or wholly unusable. Without a single valid row the validate
// button stays and no add button appears.
TEST_F(BatchAiEntryTest, PasteSheetStates) {
  struct Case {
    const char* name;
    QString text;
    QStringList issues;
    QString addLabel;  // empty: the validate button stays
    // False in each case here: the button appears for a mix of valid rows and issues, as in the
    // test above.
    bool tryAgain;
  };
  // An object and a bare number are valid JSON but not arrays, so they get one issue for the whole
  // answer. Problems inside an array name the item, counted from 1, and a merchant of spaces
  // counts as empty.
  const Case cases[] = {
      {"all valid", "[{\"merchant\":\"A\",\"amount\":1,\"date\":\"2026-01-01\",\"isIncome\":false}]", {},
       "Add 1 to Batch", false},
      {"an object", "{\"merchant\":\"A\"}", {"Response is not a JSON array."}, "", false},
      {"a scalar", "42", {"Response is not a JSON array."}, "", false},
      {"blank merchant", "[{\"merchant\":\"  \",\"amount\":1,\"date\":\"2026-01-01\",\"isIncome\":false}]",
       {"Item 1: missing or empty \"merchant\"."}, "", false},
  };
  BatchExpenseScreen* s = openScreen(false, 420, 860);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openBatchExternalAiSheet(s, {});
    settle();
    auto* paste = sheet<BatchExternalAiSheet>();
    ASSERT_NE(paste, nullptr);
    paste->input()->setPlainText(c.text);
    paste->tryParse();
    settle();
    EXPECT_EQ(texts(paste, "issueText"), c.issues);
    // The correction prompt is offered exactly when there is an issue to correct.
    EXPECT_EQ(button(paste, "copyCorrection") != nullptr, !c.issues.isEmpty());
    if (c.addLabel.isEmpty()) {
      EXPECT_NE(button(paste, "validateImport"), nullptr);
      EXPECT_EQ(button(paste, "addToBatch"), nullptr);
    } else {
      EXPECT_EQ(button(paste, "addToBatch")->text(), c.addLabel);
    }
    EXPECT_EQ(button(paste, "tryAgain") != nullptr, c.tryAgain);
    FormRoute::of(paste)->close();
    settle();
  }
  // Parsing alone hands nothing over: after all cases the screen still has just its blank row.
  EXPECT_EQ(s->rows().size(), 1u);
}

// Saves pictures of the header and the sheets at both widths; its own checks go no further than
// that the sheets open.
TEST_F(BatchAiEntryTest, Gallery) {
  config = {{"vision_provider", "gemini"}, {"ai_enabled", "1"}, {"ai_statement_tier", "1"}};
  // The long merchant name shows how the preview copes with text wider than a narrow sheet.
  textReply = [] {
    return QtFuture::makeReadyFuture(QStringLiteral(
        "[{\"merchant\":\"Walmart Supercenter #1234 on Main Street\",\"amount\":45.23,\"isIncome\":false},"
        "{\"merchant\":\"Freelance design\",\"amount\":500,\"isIncome\":true},"
        "{\"merchant\":\"McDonalds\",\"amount\":12,\"isIncome\":false}]"));
  };
  // The zero amount breaks the rule of positive amounts, so the picture has an issue beside valid
  // rows.
  const QString pasted = QStringLiteral(
      "[{\"merchant\":\"Walmart\",\"amount\":45.23,\"date\":\"2026-09-15\",\"isIncome\":false},"
      "{\"merchant\":\"Gas Station\",\"amount\":0,\"date\":\"2026-09-15\",\"isIncome\":false},"
      "{\"merchant\":\"Direct Deposit\",\"amount\":2100,\"date\":\"2026-9-15\",\"isIncome\":true},"
      "{\"merchant\":\"Pharmacy\",\"amount\":18.4,\"date\":\"2026-09-15\",\"isIncome\":false}]");
  for (int width : {420, 1100}) {
    const QString tag = width < 600 ? QStringLiteral("narrow") : QStringLiteral("wide");
    BatchExpenseScreen* s = openScreen(false, width, 860);
    saveGalleryShot(window.get(), QStringLiteral("batch_ai_header_") + tag);
    s->openAiChat();
    settle();
    auto* chat = sheet<BatchAiChatSheet>();
    ASSERT_NE(chat, nullptr);
    chat->input()->setPlainText(QStringLiteral("Spent $45 at Walmart, $12 at McDonalds, received $500 freelance"));
    saveGalleryShot(window.get(), QStringLiteral("batch_ai_chat_input_") + tag);
    chat->parse();
    settle();
    saveGalleryShot(window.get(), QStringLiteral("batch_ai_chat_preview_") + tag);
    // Closed before the paste sheet opens, so that the next picture shows one sheet only.
    FormRoute::of(chat)->close();
    settle();

    s->openExternalAiFlow();
    settle();
    auto* paste = sheet<BatchExternalAiSheet>();
    ASSERT_NE(paste, nullptr);
    paste->input()->setPlainText(pasted);
    paste->tryParse();
    settle();
    saveGalleryShot(window.get(), QStringLiteral("batch_ai_paste_issues_") + tag);
    FormRoute::of(paste)->close();
    settle();
  }
  // Taken outside the loop because the source question appears only on a narrow screen; a wide one
  // goes straight to the picker.
  BatchExpenseScreen* s = openScreen(false, 420, 860);
  s->openVisionScan();
  settle();
  saveGalleryShot(window.get(), QStringLiteral("batch_ai_receipt_source_narrow"));
}

}  // namespace
