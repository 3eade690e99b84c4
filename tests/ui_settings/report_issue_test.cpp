/*
 * Tests the issue report form from typing to the end of an upload. Fakes replace the image picker,
 * the report builder, the log source and the upload, whose promise the test settles by hand to
 * decide when and how a send ends. Sends that succeed are counted in preferences, and the tests
 * fix the clock where those counts depend on the day. Report and screenshot files are real files
 * under the test's directory, so their lifetime can be checked as well.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/clock.h"
#include "core/diagnostics/report_errors.h"
#include "core/diagnostics/report_rate_limiter.h"
#include "core/update/shared_promise.h"
#include "features/settings/ui/report_issue_screen.h"
#include "platform/gui/image_picker.h"
#include "platform/preferences.h"
#include "shared/utils/private_temp_files.h"
#include "settings_fixture.h"
#include "support/png_fixture.h"

namespace cw::test {
namespace {

qint64 reportMs(int y, int m, int d, int h, int min) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

QByteArray pngBytes() { return pngOfSize(40, 30); }

// Calls done before pick returns, so a screenshot is attached as soon as the call is over. An
// unset answer plays the part of a cancelled pick.
class FakePicker : public ImagePicker {
 public:
  bool hasCamera() const override { return false; }
  void pick(QWidget*, QObject*, ImageSource source, int quality, int, Done done) override {
    sources.push_back(source);
    qualities.push_back(quality);
    done(answer);
  }
  std::optional<QByteArray> answer = pngBytes();
  std::vector<ImageSource> sources;
  std::vector<int> qualities;
};

// Keeps the arguments of one upload together with its promise, so a test can inspect the call and
// settle it later.
struct UploadCall {
  QString reportFile, description, title;
  QStringList screenshots;
  SharedPromise<ReportResult> promise;
};

class ReportIssueTest : public SettingsTest {
 public:
  InMemoryPreferences prefs;
  FakePicker picker;
  std::vector<UploadCall> uploads;
  int builds = 0;
  std::vector<LogEntry> log;

  void SetUp() override {
    SettingsTest::SetUp();
    PrivateTempFilesRoot();
    LogEntry entry;
    entry.level = QStringLiteral("INFO");
    entry.tag = QStringLiteral("boot");
    entry.message = QStringLiteral("started");
    entry.time = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    log = {entry};
    ReportIssueServices s;
    s.upload = [this](const QString& file, const QString& description, const QStringList& shots,
                      const QString& title) {
      // The promise is stored unsettled and its future handed to the screen, so the screen stays
      // in its sending state until the test resolves or fails it.
      uploads.push_back({file, description, title, shots, {}});
      return uploads.back().promise.future();
    };
    s.buildReport = [this] {
      ++builds;
      // Each build gets its own numbered file, so two sends in one test never share a report.
      QFile f(dir.file(QStringLiteral("cw-report-%1.txt").arg(builds)));
      f.open(QIODevice::WriteOnly);
      f.write("report");
      return f.fileName();
    };
    s.preferences = &prefs;
    // Reads the member at the time of the call, so changing log affects the next screen that asks
    // for it.
    s.logSnapshot = [this] { return log; };
    s.picker = &picker;
    reportIssueServices() = s;
  }
  void TearDown() override {
    reportIssueServices() = {};
    SettingsTest::TearDown();
  }
  void PrivateTempFilesRoot();

  ReportIssueScreen* open(int width = 420) {
    return showOnNavigator(new ReportIssueScreen, width, 800);
  }
  template <class T>
  static T* part(QWidget* screen, const char* name) {
    return screen->findChild<T*>(QString::fromLatin1(name));
  }
  static void typeTitle(QWidget* screen, const QString& text) { part<QLineEdit>(screen, "reportTitle")->setText(text); }
  static QString message(QWidget* screen) {
    auto* label = part<QLabel>(screen, "reportMessage");
    // A hidden label counts as no message, even if it still holds an earlier text.
    return label->isVisibleTo(screen) ? label->text() : QString();
  }
};

void ReportIssueTest::PrivateTempFilesRoot() {
  QDir().mkpath(dir.file(QStringLiteral("tmp")));
  // Points private temporary files at a folder inside the test's directory; the folder is created
  // first.
  PrivateTempFiles::setRootForTesting(dir.file(QStringLiteral("tmp")));
}

// Writes the limiter's stored counts directly, so a test can start at a limit without sending
// reports. day is the date the daily count belongs to, week the Monday that starts the weekly one.
void recordSends(Preferences& prefs, const QString& day, int daily, const QString& week, int weekly) {
  prefs.setString(QStringLiteral("report_rl_daily_date"), day);
  prefs.setInt(QStringLiteral("report_rl_daily_count"), daily);
  prefs.setString(QStringLiteral("report_rl_weekly_start"), week);
  prefs.setInt(QStringLiteral("report_rl_weekly_count"), weekly);
}

TEST_F(ReportIssueTest, LimitsReadOnOpenKeepSendDisabled) {
  ScopedClockOverride clock(reportMs(2026, 12, 16, 10, 0));  // a Wednesday
  const QString today = QStringLiteral("2026-12-16");
  const QString monday = QStringLiteral("2026-12-14");
  struct Case {
    int daily, weekly;
    QString expected;
  };
  // The limits are 3 a day and 8 a week: 3 sends today hit the first, 2 today and 8 this week hit
  // the second, and 2 and 7 stay just below both.
  const std::vector<Case> cases = {
      {3, 3, QStringLiteral("Daily limit reached (3 reports). Try again tomorrow.")},
      {2, 8, QStringLiteral("Weekly limit reached (8 reports). Try again next week.")},
      {2, 7, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weekly);
    // The counts have to be stored before the screen opens, since it reads them only then.
    recordSends(prefs, today, c.daily, monday, c.weekly);
    ReportIssueScreen* screen = open();
    typeTitle(screen, QStringLiteral("Crash on save"));
    pumpEvents();
    EXPECT_EQ(message(screen), c.expected);
    EXPECT_EQ(part<QPushButton>(screen, "reportSend")->isEnabled(), c.expected.isEmpty());
    // The limit holds for the screen's life, even when the counts change.
    recordSends(prefs, today, 0, monday, 0);
    typeTitle(screen, QStringLiteral("Crash on save!"));
    EXPECT_EQ(screen->canSubmit(), c.expected.isEmpty());
    // Screenshots can still be attached while limited.
    screen->pickScreenshot();
    EXPECT_EQ(screen->screenshotCount(), 1);
  }
  EXPECT_EQ(picker.sources.front(), ImageSource::Gallery);
  EXPECT_EQ(picker.qualities.front(), 85);
}

TEST_F(ReportIssueTest, TitleCountersAndScreenshotButton) {
  ReportIssueScreen* screen = open();
  auto* send = part<QPushButton>(screen, "reportSend");
  EXPECT_FALSE(send->isEnabled());
  typeTitle(screen, QStringLiteral("   "));
  EXPECT_FALSE(send->isEnabled());
  EXPECT_TRUE(part<QLabel>(screen, "reportTitleError")->isVisibleTo(screen));
  // Calls send directly, past the disabled button, to show that the method itself refuses a blank
  // title.
  screen->send();
  EXPECT_TRUE(uploads.empty());
  typeTitle(screen, QString(150, QLatin1Char('x')));
  // The 150 typed characters are cut to 100, and the cut title is still valid for sending.
  EXPECT_EQ(part<QLabel>(screen, "reportTitleCounter")->text(), QStringLiteral("100/100"));
  EXPECT_TRUE(send->isEnabled());
  auto* description = part<QPlainTextEdit>(screen, "reportDescription");
  description->setPlainText(QString(2100, QLatin1Char('d')));
  EXPECT_EQ(description->toPlainText().size(), 2000);

  auto* attach = part<QPushButton>(screen, "reportAttach");
  EXPECT_EQ(attach->text(), QStringLiteral("Attach screenshot (optional)"));
  for (int i = 0; i < 3; ++i) attach->click();
  pumpEvents();
  EXPECT_EQ(screen->screenshotCount(), 3);
  EXPECT_FALSE(attach->isVisibleTo(screen));
  // The button is hidden at three screenshots, so the method is called directly. It must stop
  // before the picker opens, which is why the picker still has only 3 requests.
  screen->pickScreenshot();
  EXPECT_EQ(picker.sources.size(), 3u);
  screen->removeScreenshot(0);
  EXPECT_TRUE(attach->isVisibleTo(screen));
  EXPECT_EQ(attach->text(), QStringLiteral("Add another (2/3)"));

  // A cancelled pick adds nothing.
  picker.answer.reset();
  attach->click();
  EXPECT_EQ(screen->screenshotCount(), 2);
}

TEST_F(ReportIssueTest, LogTileShowsTheEntriesOrNone) {
  ReportIssueScreen* screen = open();
  EXPECT_EQ(part<QLabel>(screen, "reportLogSubtitle")->text(), QStringLiteral("1 entry -- all redacted before sending"));
  EXPECT_EQ(part<QLabel>(screen, "reportLogBody")->text(), log.front().toString());
  // The open screen keeps what it read; the second one takes a new snapshot and finds it empty.
  log.clear();
  ReportIssueScreen* empty = open();
  EXPECT_EQ(part<QLabel>(empty, "reportLogSubtitle")->text(), QStringLiteral("0 entries -- all redacted before sending"));
  auto* body = part<QLabel>(empty, "reportLogBody");
  EXPECT_FALSE(body->isVisibleTo(empty));
  // The log text starts folded away, and a click on the header unfolds it.
  Q_EMIT part<SettingsTile>(empty, "reportLogHeader")->clicked();
  EXPECT_TRUE(body->isVisibleTo(empty));
  EXPECT_EQ(body->text(), QStringLiteral("(no log entries yet)"));
}

TEST_F(ReportIssueTest, FailuresAreWordedAndNeverCounted) {
  ScopedClockOverride clock(reportMs(2026, 12, 16, 10, 0));
  struct Case {
    std::exception_ptr error;
    QString expected;
  };
  // The size limit is shown in whole KB, rounded down: 1048576 / 1024 = 1024 and 1500 / 1024 gives
  // 1. The last case, an error with no wording of its own, falls back to the general text.
  const std::vector<Case> cases = {
      {std::make_exception_ptr(PayloadTooLarge(1'048'576)),
       QStringLiteral("Report is too large to send (limit 1024 KB).")},
      {std::make_exception_ptr(PayloadTooLarge(1'500)), QStringLiteral("Report is too large to send (limit 1 KB).")},
      {std::make_exception_ptr(EndpointUnavailable(QStringLiteral("HTTP 503"))), ReportIssueScreen::kEndpointText},
      {std::make_exception_ptr(FormatError(QStringLiteral("not json"))), ReportIssueScreen::kSendFailedText},
  };
  // One screen serves all the cases, so each send after the first is also a retry after a failure.
  ReportIssueScreen* screen = open();
  typeTitle(screen, QStringLiteral("  Sync stuck  "));
  part<QPlainTextEdit>(screen, "reportDescription")->setPlainText(QStringLiteral("  steps  "));
  screen->addScreenshot(pngBytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    screen->send();
    // The upload starts before send returns, so no events need pumping here.
    ASSERT_FALSE(uploads.empty());
    EXPECT_TRUE(screen->isSending());
    EXPECT_FALSE(part<QPushButton>(screen, "reportCancel")->isVisibleTo(screen));
    // The cross does nothing while sending.
    screen->removeScreenshot(0);
    EXPECT_EQ(screen->screenshotCount(), 1);
    // Failing the promise ends the send; the events pumped next let the screen react before the
    // checks.
    uploads.back().promise.fail(c.error);
    pumpEvents();
    EXPECT_FALSE(screen->isSending());
    EXPECT_EQ(message(screen), c.expected);
    EXPECT_EQ(ReportRateLimiter(prefs).counts().daily, 0);
  }
  // Title and description are trimmed for the upload only; the field itself keeps its spaces, as
  // checked at the end.
  EXPECT_EQ(uploads.back().title, QStringLiteral("Sync stuck"));
  EXPECT_EQ(uploads.back().description, QStringLiteral("steps"));
  ASSERT_EQ(uploads.back().screenshots.size(), 1);
  // The form keeps everything for a retry, the screenshot file included.
  EXPECT_TRUE(QFile::exists(uploads.back().screenshots.front()));
  EXPECT_EQ(part<QLineEdit>(screen, "reportTitle")->text(), QStringLiteral("  Sync stuck  "));
}

TEST_F(ReportIssueTest, SuccessClosesAndCountsEvenAfterTheScreenWentAway) {
  ScopedClockOverride clock(reportMs(2026, 12, 16, 10, 0));
  ReportIssueScreen* screen = open();
  typeTitle(screen, QStringLiteral("Wrong total"));
  screen->addScreenshot(pngBytes());
  screen->send();
  ASSERT_EQ(uploads.size(), 1u);
  uploads[0].promise.resolve({true, QStringLiteral("R-77")});
  pumpEvents();
  EXPECT_EQ(snackbarText(), QStringLiteral("Report sent -- reference R-77"));
  // A send is counted when its upload succeeds, not when it starts.
  EXPECT_EQ(ReportRateLimiter(prefs).counts().daily, 1);
  // The private copies go once the upload is over.
  EXPECT_FALSE(QFile::exists(uploads[0].screenshots.front()));
  EXPECT_FALSE(QFile::exists(uploads[0].reportFile));

  // QPointer becomes null when the screen is deleted, which is how the test proves below that it
  // is really gone.
  QPointer<ReportIssueScreen> second = open();
  typeTitle(second, QStringLiteral("Another"));
  second->addScreenshot(pngBytes());
  second->send();
  ASSERT_EQ(uploads.size(), 2u);
  const QString shot = uploads[1].screenshots.front();
  // Destroys the navigator and the screen while the second upload is still waiting for its result.
  nav.reset();
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(second);
  // Still streaming: the file stays until the upload ends.
  EXPECT_TRUE(QFile::exists(shot));
  // The result arrives with no screen left. It must still raise the count to 2 and delete the
  // screenshot, so that work cannot depend on the screen being alive.
  uploads[1].promise.resolve({true, QString()});
  pumpEvents();
  EXPECT_EQ(ReportRateLimiter(prefs).counts().daily, 2);
  EXPECT_FALSE(QFile::exists(shot));
}

TEST_F(ReportIssueTest, Gallery) {
  for (int width : {420, 1100}) {
    ReportIssueScreen* screen = open(width);
    typeTitle(screen, QStringLiteral("Chart labels overlap"));
    part<QPlainTextEdit>(screen, "reportDescription")
        ->setPlainText(QStringLiteral("Open Analytics, pick a year with long category names."));
    screen->addScreenshot(pngBytes());
    screen->addScreenshot(pngBytes());
    // Unfolds the log, so the pictures show its entries along with the filled form and two
    // screenshots.
    Q_EMIT part<SettingsTile>(screen, "reportLogHeader")->clicked();
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("settings_report_issue_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
