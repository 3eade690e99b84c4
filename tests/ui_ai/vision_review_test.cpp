// Import from a screenshot: the picture goes to a scripted vision model with
// its retries; rows, ticks, the APY offer, manual rows, saving into a
// temporary database, the record edit panel, and a gallery of its states.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <variant>

#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/vision_prompt.h"
#include "features/ai/ui/components/edit_panel.h"
#include "features/ai/ui/components/record_row.h"
#include "features/ai/ui/vision_review_screen.h"
#include "platform/gui/image_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Stands in for the system image picker. It calls `done` before pick() returns, so the review
// receives its picture, or the cancel, in the same call, and the tests need no waiting for a
// dialog.
class ScriptedPicker : public ImagePicker {
 public:
  // What pick() hands back, and it is not used up: picks keep returning it until a test changes
  // it. nullopt plays a user who cancels.
  std::optional<QByteArray> next = QByteArray("jpeg-bytes");
  // The arguments of each pick in call order, as source, quality and maximum width.
  std::vector<std::tuple<ImageSource, int, int>> asked;
  bool hasCamera() const override { return true; }
  void pick(QWidget*, QObject*, ImageSource source, int quality, int maxWidth, Done done) override {
    asked.emplace_back(source, quality, maxWidth);
    done(next);
  }
};

// Builds one record of a model reply as JSON. The texts are not escaped, so a quote in `merchant`
// would break the JSON, and a percent sign followed by a digit could be taken for a later
// placeholder. Numbers are printed with at most six significant digits: 1234.5 comes out whole,
// 1234567 would not.
QString record(const QString& type, const QString& merchant, double amount, double confidence) {
  return QStringLiteral(R"({"type":"%1","merchant":"%2","amount":%3,"date":"2026-01-15","currency":"USD","confidence":%4})")
      .arg(type, merchant)
      .arg(amount)
      .arg(confidence);
}

// Wraps records into a whole reply. `extra` is spliced in between two members, so it must be empty
// or end with its own comma, as in "detected_apy":4.5, and an empty list gives "records":[], which
// is still valid JSON.
QString reply(const QStringList& records, const QString& extra = {}) {
  return QStringLiteral(R"({"document_type":"receipt",)") + extra + QStringLiteral(R"("summary":"Two lines found","records":[)") +
         records.join(',') + QStringLiteral("]}");
}

class VisionReviewTest : public ::testing::Test {
 protected:
  // Declared before the database so that it is destroyed after it: the encrypted file is in this
  // directory.
  TempDir dir;
  ScopedClockOverride clock{1768910400000};  // 2026-01-20 12:00 in New York
  std::shared_ptr<AppDatabase> database;
  ScriptedPicker picker;
  // Settings as the screen reads them. A key not in the map reads as unset, and since the map is
  // looked up at call time a test can change it between two open() calls.
  std::map<QString, QString> config;
  std::vector<QString> prompts;
  // The model's script, taken from the front: a string is a reply, an exception_ptr a failed call.
  std::vector<std::variant<QString, std::exception_ptr>> answers;
  std::unique_ptr<AppNavigator> nav;

  void SetUp() override {
    ensureTheme();
    database = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(), dir.file("vision.db")));
    AppSession::initialize(database, std::make_shared<SecureBytes>(testKey()));
    db().insert(CategoriesCompanion::insert("food", "Food", clock.now()));
    db().insert(CategoriesCompanion::insert("fun", "Fun", clock.now()));
    // The services are one shared object, not owned by the fixture, and the functions put in it
    // hold `this`. They must be in place before a screen opens and gone before the fixture is,
    // which TearDown() sees to.
    VisionReviewServices& s = visionReviewServices();
    s.imagePicker = &picker;
    s.readConfig = [this](const QString& key) -> std::optional<QString> {
      auto it = config.find(key);
      return it == config.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    s.callVision = [this](const QByteArray&, const QString& prompt) {
      // Recorded before the answer is chosen, so failed calls count too and prompts.size() is the
      // number of requests sent.
      prompts.push_back(prompt);
      // With the script used up, a request succeeds with one Cafe expense. An unexpected extra
      // request therefore shows in prompts.size() and not as a failed call.
      if (answers.empty()) return QtFuture::makeReadyFuture(reply({record("expense", "Cafe", 4.5, 0.9)}));
      auto next = answers.front();
      answers.erase(answers.begin());
      if (auto* text = std::get_if<QString>(&next)) return QtFuture::makeReadyFuture(*text);
      return QtFuture::makeExceptionalFuture<QString>(std::get<std::exception_ptr>(next));
    };
    registerVisionReviewScreen();
  }
  void TearDown() override {
    // The pages go first, and settle() runs their pending deletions, while the route, the services
    // and the session still exist. Clearing those earlier would pull them away from a live screen.
    nav.reset();
    settle();
    AppRouter::unregisterScreen("VisionReviewScreen");
    // Drops the functions that capture the fixture and the pointer to its picker.
    visionReviewServices() = {};
    AppSession::clear();
  }
  AppDatabase& db() { return *database; }
  qint64 count(const QString& table) {
    return db().customSelect("SELECT COUNT(*) AS n FROM " + table).front().integer("n");
  }
  // Lets queued work run, then forces the pending deleteLater() calls. Without the second step a
  // closed screen or sheet could still be found by findChild(), and checks that it is gone would
  // fail.
  static void settle() {
    pumpEvents(5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The review opened over a home page; the picker sheet is up unless the
  // level forbids sending.
  VisionReviewScreen* open(int width = 420, int height = 760) {
    // Replacing the navigator destroys the former one with its pages, so screen and overlay
    // pointers from an earlier open() must not be used afterwards. The home label stays below the
    // review, which is why a closed review leaves a depth of 1.
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, height);
    nav->show();
    nav->push(new QLabel("home"));
    nav->pushNamed("/ai/vision-parser");
    settle();
    return screen();
  }
  VisionReviewScreen* screen() const { return nav->findChild<VisionReviewScreen*>(); }
  ModalOverlay* overlay() const { return topOverlay(nav.get()); }
  // Chooses the gallery entry in the picker sheet and lets the chain run.
  void chooseGallery() {
    ModalOverlay* sheet = overlay();
    // A failing ASSERT here leaves this helper and not the test that called it, so callers still
    // have to check the screen they get.
    ASSERT_NE(sheet, nullptr);
    auto* entry = sheet->findChild<QWidget*>("visionPick_gallery");
    ASSERT_NE(entry, nullptr);
    click(entry);
    settle();
  }
  // Opens the review and runs it through the pick and the scripted answers. It looks the screen up
  // again at the end because the run may have closed it, so the result can be null. It uses EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  VisionReviewScreen* review(int width = 420, int height = 760) {
    VisionReviewScreen* s = open(width, height);
    EXPECT_NE(s, nullptr);
    chooseGallery();
    return screen();
  }
  // Gives an empty text when no snackbar is up, so comparing with "" checks that nothing was
  // reported.
  QString snack() const {
    Snackbar* s = Snackbar::current(nav.get());
    return s ? s->text() : QString();
  }
  // A missing screen or label also reads as an empty text, so a check against a real text fails
  // cleanly instead of crashing.
  QString label(const char* name) const {
    auto* l = screen() ? screen()->findChild<QLabel*>(name) : nullptr;
    return l ? l->text() : QString();
  }
  QPushButton* saveButton() const { return screen()->findChild<QPushButton*>("visionSave"); }
  // Unlike label(), this needs an open screen. The result is compared as an ordered list, so the
  // order of the labels counts as well as their texts.
  QStringList labels(const char* name) const {
    QStringList out;
    for (auto* l : screen()->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
  static std::exception_ptr callError(const QString& m) { return std::make_exception_ptr(AiCallException(m)); }
};

TEST_F(VisionReviewTest, CancellingThePictureClosesAndLevelZeroSendsNothing) {
  // No picture comes back: the review must close by itself, send nothing and show no message.
  picker.next = std::nullopt;
  ASSERT_NE(open(), nullptr);
  chooseGallery();
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(snack(), "");
  ASSERT_EQ(picker.asked.size(), 1u);
  EXPECT_EQ(picker.asked[0], std::make_tuple(ImageSource::Gallery, 85, 2048));

  // Forgets the pick of the first half, so that the empty list below speaks for the second open()
  // alone. With the setting at "0" neither the sheet nor a pick may appear.
  picker.asked.clear();
  config["ai_statement_tier"] = "0";
  VisionReviewScreen* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_TRUE(picker.asked.empty());
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(label("visionErrorMessage"), "AI is disabled in settings.");
}

// The limit is inclusive: 0.7 starts ticked without a warning, while 0.69 starts unticked and
// warns with "69%". The button counts ticks, uses the singular for one, and is disabled at zero.
TEST_F(VisionReviewTest, ConfidenceDecidesTheTickAndTheWarning) {
  struct Case {
    QStringList records;
    std::vector<bool> ticked;
    QStringList warnings;
    QString button;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {{record("expense", "A", 1, 0.5), record("income", "B", 2, 0.3)},
       {false, false},
       {"Confidence 50% - review before saving", "Confidence 30% - review before saving"},
       "Save 0 confirmed records",
       false},
      {{record("expense", "A", 1, 0.7), record("expense", "B", 2, 0.69)},
       {true, false},
       {"Confidence 69% - review before saving"},
       "Save 1 confirmed record",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button.toStdString());
    answers = {reply(c.records)};
    VisionReviewScreen* s = review();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->hasResult());
    EXPECT_EQ(s->checked(), c.ticked);
    EXPECT_EQ(labels("recordWarning"), c.warnings);
    // The boxes on screen are read separately from checked(), so the state and what the user sees
    // must agree row by row.
    std::vector<bool> boxes;
    for (auto* box : s->findChildren<QCheckBox*>("recordTick")) boxes.push_back(box->isChecked());
    EXPECT_EQ(boxes, c.ticked);
    EXPECT_EQ(saveButton()->text(), c.button);
    EXPECT_EQ(saveButton()->isEnabled(), c.enabled);
  }
}

TEST_F(VisionReviewTest, RowTextsAndTicking) {
  answers = {reply({record("cc_charge", "", 1234.5, 0.9)})};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(label("recordMerchant"), "(no merchant)");
  EXPECT_EQ(label("recordAmount"), "$1,234.50");
  EXPECT_EQ(label("recordSubtitle"), QString::fromUtf8("2026-01-15 \u00B7 cc_charge"));
  EXPECT_EQ(label("recordCategory"), "Uncategorized");
  EXPECT_EQ(s->findChild<QLabel*>("recordAiSuggested"), nullptr);
  // The row starts ticked at 0.9, so one click clears it.
  s->findChild<QCheckBox*>("recordTick")->click();
  settle();
  EXPECT_EQ(s->checked(), std::vector<bool>{false});
  EXPECT_EQ(saveButton()->text(), "Save 0 confirmed records");
}

// A category id that matches no category, "gone" here, gets the same label as no id at all.
TEST_F(VisionReviewTest, CategoryLabels) {
  const std::vector<Category> cats = db().select<Category>();
  struct Case {
    std::optional<QString> id;
    QString name;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, "Uncategorized"}, {QString("fun"), "Fun"},
                                         {QString("gone"), "Uncategorized"}}) {
    VisionRecord r;
    r.categoryId = c.id;
    EXPECT_EQ(visionCategoryName(r, cats), c.name) << c.id.value_or("none").toStdString();
  }
}

// The second request repeats the full first prompt and adds the validation error and the rejected
// reply. The wording of the error itself is left open, since just the text before and after it is
// compared.
TEST_F(VisionReviewTest, AnInvalidReplyIsCorrectedOnce) {
  answers = {QString("not json"), reply({record("expense", "Cafe", 4.5, 0.9)})};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], visionRecordPrompt());
  EXPECT_TRUE(prompts[1].startsWith(visionRecordPrompt() +
                                    "\n\nYour previous response failed validation. The error was: "));
  EXPECT_TRUE(prompts[1].endsWith(
      "\nYour previous response was:\nnot json\n\nPlease correct it and return ONLY valid JSON matching the schema."));
  EXPECT_TRUE(s->hasResult());
  EXPECT_FALSE(s->error());
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(snack(), "");
}

// An unusable reply and a failed call share the limit of two requests. When both calls fail, the
// message is that of the last one: "quota" then "still down" shows "still down".
TEST_F(VisionReviewTest, TwoBadRepliesOrFailuresEndWithTheRetryDialog) {
  struct Case {
    std::vector<std::variant<QString, std::exception_ptr>> script;
    QString error;
  };
  const std::vector<Case> cases = {
      {{QString("nope"), QString("{}")}, "Could not parse this image after two attempts."},
      {{callError("quota"), callError("still down")}, "AI call failed: still down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    // Both cases use the same fixture, so the requests of the former case must not count in this
    // one.
    prompts.clear();
    answers = c.script;
    VisionReviewScreen* s = review();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(label("visionErrorMessage"), c.error);
    ModalOverlay* dialog = overlay();
    ASSERT_NE(dialog, nullptr);
    pressOutside(dialog);
    settle();
    EXPECT_EQ(overlay(), dialog) << "an outside tap keeps the dialog";
  }
  // The call-failure retry quotes the first message.
  EXPECT_EQ(prompts[1], visionRecordPrompt() + "\n\nPrevious attempt failed: quota. Please respond with valid JSON only.");

  // "Try Again" resends the same picture: two more requests at most.
  answers = {callError("a"), callError("b"), callError("c")};
  // The prompts are not cleared first, so the two of the last case and two new ones make 4. The
  // answer "c" stays unused, which shows that the retry stops at its second failure, "b".
  click(overlay()->findChild<QPushButton*>("visionRetryAgain"));
  settle();
  EXPECT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[2], visionRecordPrompt());
  EXPECT_EQ(label("visionErrorMessage"), "AI call failed: b");
  ASSERT_NE(overlay(), nullptr);
  click(overlay()->findChild<QPushButton*>("visionRetryManual"));
  settle();
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(nav->depth(), 1);
}

// These two exception types end the run after one request. The network error's own text, "timed
// out", is replaced by a general message, while the setup message is shown as it is.
TEST_F(VisionReviewTest, OtherFailuresShowTheirMessageWithoutDialog) {
  struct Case {
    std::exception_ptr error;
    QString shown;
  };
  const std::vector<Case> cases = {
      {std::make_exception_ptr(AiNotConfiguredException("Set up a vision provider in Settings -> AI Setup.")),
       "Set up a vision provider in Settings -> AI Setup."},
      {std::make_exception_ptr(AiNetworkException("TimeoutException", "timed out")),
       "Unexpected error. Please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    prompts.clear();
    answers = {c.error};
    VisionReviewScreen* s = review();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(label("visionErrorMessage"), c.shown);
    EXPECT_EQ(overlay(), nullptr);
  }

  // The error view's "Try Again" picks again but keeps the count: no
  // automatic retry for this second request.
  prompts.clear();
  // If a second request were sent, the used-up script would answer it with a good reply: the count
  // would be 2 and the error would be gone.
  answers = {callError("down")};
  click(screen()->findChild<QPushButton*>("visionErrorRetry"));
  settle();
  chooseGallery();
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_EQ(label("visionErrorMessage"), "AI call failed: down");
}

TEST_F(VisionReviewTest, EmptyReplyThenAManualRow) {
  answers = {reply({})};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(label("visionSummary"), "Two lines found");
  EXPECT_EQ(label("visionNoRecords"), "No records extracted. Add rows manually.");
  EXPECT_FALSE(saveButton()->isEnabled());

  auto* add = s->findChild<QToolButton*>("visionAddRow");
  ASSERT_TRUE(add && add->isVisible());
  click(add);
  settle();
  ASSERT_EQ(s->records().size(), 1u);
  const VisionRecord& r = s->records()[0];
  EXPECT_EQ(r.type, "expense");
  EXPECT_EQ(r.date, "2026-01-20");
  EXPECT_EQ(r.currency, "USD");
  // Full confidence puts a manual row above the tick limit, so it starts ticked and can be saved
  // at once.
  EXPECT_EQ(r.confidence, 1.0);
  ModalOverlay* sheet = overlay();
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->findChild<EditPanel*>(), nullptr);
  // Closes the panel without "Apply". The row was added before the panel opened, so it stays.
  sheet->finish();
  settle();
  EXPECT_EQ(s->records().size(), 1u);
  EXPECT_EQ(s->checked(), std::vector<bool>{true});
  EXPECT_EQ(saveButton()->text(), "Save 1 confirmed record");
  EXPECT_TRUE(saveButton()->isEnabled());
}

TEST_F(VisionReviewTest, ApyOffer) {
  const QString withApy = reply({record("expense", "Cafe", 4.5, 0.9)}, R"("detected_apy":4.5,)");
  answers = {withApy};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(label("apyText"), "APY detected: 4.50% - update your account?");
  // There is no bank account yet, so the update has nothing to write to: the offer stays up and no
  // message appears.
  click(s->findChild<QPushButton*>("apyUpdate"));
  settle();
  EXPECT_NE(s->findChild<QWidget*>("apyBanner"), nullptr);
  EXPECT_EQ(snack(), "");
  click(s->findChild<QPushButton*>("apySkip"));
  settle();
  EXPECT_EQ(s->findChild<QWidget*>("apyBanner"), nullptr);
  s->addRowManually();
  settle();
  overlay()->finish();
  settle();
  EXPECT_EQ(s->findChild<QWidget*>("apyBanner"), nullptr) << "skipped for the rest of the review";

  // With an account present, a fresh review names it in the offer, and accepting writes both the
  // rate and its source.
  db().insert(BankAccountsCompanion::insert("chk", "Main Checking", clock.now()));
  answers = {withApy};
  s = review();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(label("apyText"), "APY detected: 4.50% - update Main Checking?");
  click(s->findChild<QPushButton*>("apyUpdate"));
  settle();
  EXPECT_EQ(snack(), "APY updated to 4.50% on Main Checking");
  EXPECT_EQ(s->findChild<QWidget*>("apyBanner"), nullptr);
  const auto row = db().customSelect("SELECT apy, apy_source FROM bank_accounts WHERE id = 'chk'").front();
  EXPECT_DOUBLE_EQ(row.real("apy"), 4.5);
  EXPECT_EQ(row.text("apy_source"), "ai_statement");
}

// The two counts differ on purpose. The button counts ticks, 0.9 and 0.95 but not 0.2, so 2; the
// message counts rows written, and the bank_snapshot record is not among them, so 1.
TEST_F(VisionReviewTest, SavingCountsTickedRowsAndReportsRowsWritten) {
  answers = {reply({record("expense", "Cafe", 4.5, 0.9), record("bank_snapshot", "Bank", 900, 0.95),
                    record("income", "Work", 100, 0.2)})};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(saveButton()->text(), "Save 2 confirmed records");
  click(saveButton());
  settle();
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(snack(), "1 record saved");
  EXPECT_EQ(count("expenses"), 1);
  EXPECT_EQ(count("money_received"), 0);
}

TEST_F(VisionReviewTest, AFailingSaveKeepsTheReviewAndWritesNothing) {
  // The trigger makes the income insert fail. The expense comes before it in the reply, so finding
  // no expense afterwards shows that a failed save leaves no part of itself behind.
  db().customStatement("CREATE TRIGGER fail_income BEFORE INSERT ON money_received BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  answers = {reply({record("expense", "Cafe", 4.5, 0.9), record("income", "Work", 100, 0.9)})};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  click(saveButton());
  settle();
  ASSERT_EQ(screen(), s);
  EXPECT_EQ(snack(), "Error saving records. Please try again.");
  EXPECT_EQ(count("expenses"), 0);
  EXPECT_TRUE(saveButton()->isEnabled());
}

TEST_F(VisionReviewTest, EditingARowReplacesItAndKeepsTheTick) {
  // At 0.5 the row starts unticked, so the last checks can tell a kept tick state from one worked
  // out afresh or set by the edit.
  answers = {reply({record("expense", "Cafe", 4.5, 0.5)})};
  VisionReviewScreen* s = review();
  ASSERT_NE(s, nullptr);
  click(s->findChild<QToolButton*>("recordEdit"));
  settle();
  ModalOverlay* sheet = overlay();
  ASSERT_NE(sheet, nullptr);
  sheet->findChild<QLineEdit*>("editMerchant")->setText("Corner Cafe");
  sheet->finish();  // closed without "Apply"
  settle();
  EXPECT_EQ(s->records()[0].merchant, "Cafe");

  click(s->findChild<QToolButton*>("recordEdit"));
  settle();
  sheet = overlay();
  sheet->findChild<QLineEdit*>("editMerchant")->setText("Corner Cafe");
  auto* apply = sheet->findChild<QPushButton*>("editApply");
  // No settle() between the two presses: it would run pending deletions, and `apply` might no
  // longer exist for the second.
  click(apply);
  click(apply);  // a second press is ignored
  settle();
  EXPECT_EQ(overlay(), nullptr);
  ASSERT_EQ(screen(), s);
  EXPECT_EQ(s->records()[0].merchant, "Corner Cafe");
  EXPECT_EQ(s->checked(), std::vector<bool>{false});
  EXPECT_EQ(label("recordMerchant"), "Corner Cafe");
}

// ---- the edit panel on its own ----

class EditPanelTest : public VisionReviewTest {
 protected:
  // What the panel's callback delivered, in order. Its size tells how often "Apply" got through.
  std::vector<VisionRecord> saved;
  std::unique_ptr<EditPanel> panel;
  // Builds a panel without a parent, owned by the fixture. Each call destroys the former panel, so
  // pointers to its children end there.
  EditPanel* make(const VisionRecord& r) {
    panel = std::make_unique<EditPanel>(r, db().select<Category>(), [this](const VisionRecord& e) { saved.push_back(e); });
    return panel.get();
  }
  // Expects exactly one delivery since `saved` was last emptied, so a test that applies repeatedly
  // must clear it before each round.
  VisionRecord apply() {
    click(panel->findChild<QPushButton*>("editApply"));
    EXPECT_EQ(saved.size(), 1u);
    return saved.empty() ? VisionRecord{} : saved.back();
  }
  // Values picked to show what "Apply" changes by itself: spaces around the merchant, more than
  // two decimals, and notes of nothing but spaces.
  static VisionRecord sample() {
    VisionRecord r;
    r.type = "income";
    r.merchant = "  Payroll  ";
    r.amount = 12.3456;
    r.date = "2026-01-15";
    r.currency = "EUR";
    r.confidence = 0.8;
    r.notes = QString("   ");
    r.categoryId = QString("food");
    r.aiSuggested = true;
    return r;
  }
  void pickCategory(int index) {
    auto* box = panel->findChild<QComboBox*>("editCategory");
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice, so it is
    // sent by hand to make this count as a pick.
    Q_EMIT box->activated(index);
  }
};

// The amount field shows 12.3456 as "12.35", and "Apply" reads the field back, so the rounded
// value is saved. Blank notes become no notes.
TEST_F(EditPanelTest, UnchangedApplyTrimsAndRounds) {
  make(sample());
  EXPECT_EQ(panel->findChild<QLineEdit*>("editAmount")->text(), "12.35");
  EXPECT_EQ(panel->findChild<QComboBox*>("editCategory")->currentText(), "Food");
  const VisionRecord r = apply();
  EXPECT_EQ(r.type, "income");
  EXPECT_EQ(r.merchant, "Payroll");
  EXPECT_DOUBLE_EQ(r.amount, 12.35);
  EXPECT_EQ(r.date, "2026-01-15");
  EXPECT_EQ(r.currency, "EUR");
  EXPECT_DOUBLE_EQ(r.confidence, 0.8);
  EXPECT_FALSE(r.notes);
  EXPECT_EQ(r.categoryId, QString("food"));
  EXPECT_TRUE(r.aiSuggested);
}

// Text that is not a plain number keeps the record's own amount, unrounded: "1,234" gives 12.3456,
// not 1234. Surrounding spaces, a minus sign and an exponent are accepted.
TEST_F(EditPanelTest, AmountText) {
  struct Case {
    QString text;
    double amount;
  };
  for (const Case& c : std::vector<Case>{{"1,234", 12.3456}, {"1234", 1234}, {"-5", -5}, {" 7.5 ", 7.5},
                                         {"$5", 12.3456}, {"", 12.3456}, {"1e2", 100}, {"abc", 12.3456}}) {
    SCOPED_TRACE(c.text.toStdString());
    saved.clear();
    make(sample());
    panel->findChild<QLineEdit*>("editAmount")->setText(c.text);
    EXPECT_DOUBLE_EQ(apply().amount, c.amount);
  }
}

// The suggestion flag survives when the category ends up the same, whether "food" is picked again
// or nothing is picked. Another category or none clears it.
TEST_F(EditPanelTest, CategoryChoiceAndTheSuggestionFlag) {
  struct Case {
    int pick;  // an entry of the choice; -1: no pick
    std::optional<QString> id;
    bool suggested;
  };
  // Entry 0 is "Uncategorized".
  make(sample());
  auto* box = panel->findChild<QComboBox*>("editCategory");
  const int foodIndex = box->findData(QString("food"));
  const int funIndex = box->findData(QString("fun"));
  // findData() gives -1 for a missing entry and 0 is "Uncategorized", so a real category must be
  // above 0.
  ASSERT_GT(foodIndex, 0);
  ASSERT_GT(funIndex, 0);
  for (const Case& c : std::vector<Case>{{0, std::nullopt, false}, {foodIndex, QString("food"), true},
                                         {funIndex, QString("fun"), false}, {-1, QString("food"), true}}) {
    SCOPED_TRACE(c.pick);
    saved.clear();
    make(sample());
    if (c.pick >= 0) pickCategory(c.pick);
    const VisionRecord r = apply();
    EXPECT_EQ(r.categoryId, c.id);
    EXPECT_EQ(r.aiSuggested, c.suggested);
  }

  // An id none of the categories has shows "Uncategorized" and is kept.
  VisionRecord unknown = sample();
  unknown.categoryId = QString("gone");
  saved.clear();
  make(unknown);
  EXPECT_EQ(panel->findChild<QComboBox*>("editCategory")->currentText(), "Uncategorized");
  const VisionRecord kept = apply();
  EXPECT_EQ(kept.categoryId, QString("gone"));
  EXPECT_TRUE(kept.aiSuggested);
}

// The day-first date cannot be read, so the panel starts from the overridden clock's day, and an
// unchanged "Apply" saves that day in place of the old text.
TEST_F(EditPanelTest, AnUnreadableDateOpensOnToday) {
  VisionRecord r = sample();
  r.date = "15/01/2026";
  make(r);
  EXPECT_EQ(panel->findChild<QPushButton*>("editDate")->text(), "2026-01-20");
  EXPECT_EQ(apply().date, "2026-01-20");
}

TEST_F(VisionReviewTest, Gallery) {
  for (auto [width, suffix] : {std::pair{400, "narrow"}, std::pair{1100, "wide"}}) {
    const QString tag = QString::fromLatin1(suffix);
    prompts.clear();
    ASSERT_NE(open(width, 760), nullptr);
    saveGalleryShot(nav.get(), "vision_picker_" + tag);
    // Loading: a reply that never comes.
    auto scripted = visionReviewServices().callVision;
    // Never finished, so the review stays in its loading state for the shot. The function below
    // holds it by reference, and it lives for one pass of the loop.
    QPromise<QString> never;
    visionReviewServices().callVision = [&never](const QByteArray&, const QString&) { return never.future(); };
    chooseGallery();
    saveGalleryShot(nav.get(), "vision_loading_" + tag);
    // The waiting screen is closed while the promise still exists, and then the scripted function
    // is put back. Otherwise the reviews below would wait for ever, and the next pass would call
    // into a promise that is gone.
    nav.reset();
    settle();
    visionReviewServices().callVision = scripted;
    answers = {std::make_exception_ptr(AiNotConfiguredException("Set up a vision provider in Settings -> AI Setup."))};
    review(width);
    saveGalleryShot(nav.get(), "vision_error_" + tag);
    // One picture covers a long merchant name, an empty one, a row below the tick limit at 0.55
    // and the APY offer.
    answers = {reply({record("expense", "Blue Bottle Coffee Roasters Downtown", 6.75, 0.92),
                      record("cc_charge", "Hardware Store", 48.1, 0.55), record("income", "", 1200, 0.99)},
                     R"("detected_apy":4.35,)")};
    VisionReviewScreen* s = review(width);
    ASSERT_NE(s, nullptr);
    saveGalleryShot(nav.get(), "vision_review_" + tag);
    click(s->findChild<QToolButton*>("recordEdit"));
    settle();
    saveGalleryShot(nav.get(), "vision_edit_panel_" + tag);
  }
}

}  // namespace
}  // namespace cw::test
