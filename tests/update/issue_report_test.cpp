/*
 * Checks the path of an issue report: building the text file from the log, uploading it over HTTP
 * with its screenshots, and limiting how often one may be sent. The builder and limiter tests pin
 * the clock, because timestamps, file ages and day or week borders are compared exactly. The
 * upload tests share a fixture whose loopback server gives back whatever response the test has
 * set, and they read the recorded request or the failure held in the future.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "core/clock.h"
#include "core/diagnostics/issue_report_service.h"
#include "core/diagnostics/log_buffer.h"
#include "core/diagnostics/report_builder.h"
#include "core/diagnostics/report_rate_limiter.h"
#include "platform/preferences.h"
#include "core/utils/app_version.h"
#include "support/temp_dir.h"
#include "update/update_test_support.h"

using namespace cw;
using cw::test::HttpTestRequest;
using cw::test::HttpTestResponse;

namespace {

// Reads the date and time in the machine's own time zone, so results that are written in UTC
// depend on the zone the tests run in.
qint64 localMs(int y, int m, int d, int h, int min) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

DeviceInfo fakeDevice() {
  DeviceInfo d;
  d.platform = QStringLiteral("linux");
  d.osVersion = QStringLiteral("6.1.0");
  d.productName = QStringLiteral("Debian 12");
  return d;
}

}  // namespace

TEST(ReportBuilderTest, FileLayout) {
  // With the clock pinned, the header and both log entries carry the same time. 14:02 local is
  // expected as 19:02Z below, which holds in a zone five hours behind UTC on that date.
  ScopedClockOverride clock(localMs(2026, 3, 5, 14, 2));
  test::TempDir tmp;
  LogBuffer log;
  log.log(QStringLiteral("INFO"), QStringLiteral("report"), QStringLiteral("form opened"));
  log.log(QStringLiteral("ERROR"), QStringLiteral("report"), QStringLiteral("card 4111111111111111"));

  ReportBuilder builder(tmp.path(), log, [] { return std::optional(fakeDevice()); });
  const QString path = builder.build();
  const QFileInfo info(path);
  EXPECT_EQ(info.absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());
  ASSERT_TRUE(info.fileName().startsWith(QStringLiteral("cw-report-")));
  ASSERT_TRUE(info.fileName().endsWith(QStringLiteral(".txt")));
  // The prefix "cw-report-" is 10 characters long and a UUID without braces is 36, so mid(10, 36)
  // cuts out just the UUID.
  EXPECT_FALSE(QUuid::fromString(info.fileName().mid(10, 36)).isNull());
  // The report holds log lines, so group and others must have no read permission on it.
  EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString expected = QStringLiteral("=== Coinwren Issue Report ===\n") + QStringLiteral("Version:  ") +
                           AppVersion::version() + u'+' + AppVersion::buildNumber() + u'\n' +
                           QStringLiteral(
                               "Platform: linux\nOS:       6.1.0\nDevice:   Debian 12\n"
                               "Generated: 2026-03-05T19:02:00.000Z\n\n"
                               "=== Log Tail (last 100 entries) ===\n"
                               "2026-03-05T19:02:00.000Z [INFO] report: form opened\n"
                               "2026-03-05T19:02:00.000Z [ERROR] report: card **** **** **** ****\n");
  EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);

  // No entries and no readable device details.
  LogBuffer empty;
  // Without device details the platform reads "unknown", while the OS and device lines stay in
  // place with empty values.
  ReportBuilder bare(tmp.path(), empty, [] { return std::optional<DeviceInfo>(); });
  const QString text = bare.reportText();
  EXPECT_TRUE(text.contains(QStringLiteral("\nPlatform: unknown\nOS:       \nDevice:   \n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("=== Log Tail (last 100 entries) ===\n(no entries)\n")));
}

// Building a report also sweeps its folder. Of the three files, the 25-hour-old report goes, the
// 23-hour-old one stays, and the notes file stays despite its 48 hours because its name is not
// that of a report.
TEST(ReportBuilderTest, SweepsReportsOlderThanADay) {
  const qint64 now = localMs(2026, 3, 5, 12, 0);
  ScopedClockOverride clock(now);
  test::TempDir tmp;
  auto aged = [&](const QString& name, qint64 ageMs) {
    const QString p = test::writeFileBytes(tmp.file(name), "x");
    QFile f(p);
    // setFileTime works only on an open file. The age is counted back from the pinned time, not
    // from the real one.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::fromMSecsSinceEpoch(now - ageMs), QFileDevice::FileModificationTime);
  };
  const qint64 hour = 3600 * 1000;
  aged(QStringLiteral("cw-report-old.txt"), 25 * hour);
  aged(QStringLiteral("cw-report-recent.txt"), 23 * hour);
  aged(QStringLiteral("notes-old.txt"), 48 * hour);

  LogBuffer log;
  (void)ReportBuilder(tmp.path(), log, [] { return std::optional(fakeDevice()); }).build();
  EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("cw-report-old.txt"))));
  EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("cw-report-recent.txt"))));
  EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("notes-old.txt"))));
}

// The server is declared before the transport because the transport takes its port on
// construction. Tests steer the next reply by assigning `answer` and the service by changing
// `settings` before they call service().
class IssueUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppVersion::setForTesting(QStringLiteral("1.0.0.1"));
    report = test::writeFileBytes(tmp.file(QStringLiteral("cw-report-1.txt")), "=== Coinwren Issue Report ===\nlog\n");
    // The handler reads `answer` at each request, so a test can change it between uploads without
    // setting a new handler.
    server.setHandler([this](const HttpTestRequest&) { return answer; });
  }
  void TearDown() override { AppVersion::init(); }

  // Returns a new service by value. In service().uploadReport(...) that temporary is gone before
  // the test waits on the future, so an upload must be able to finish without the service object.
  IssueReportService service(ServiceEndpoints endpoints = test::testEndpoints()) {
    return IssueReportService(transport, std::move(endpoints), settings, QStringLiteral("Linux 6.1.0 (Debian 12)"));
  }

  test::TempDir tmp;
  test::LoopbackHttpServer server;
  test::LoopbackTransport transport{server.port()};
  ReportSettings settings;
  HttpTestResponse answer = HttpTestResponse::json(R"({"received":true,"reference":"CW-42"})");
  QString report;
};

TEST_F(IssueUploadTest, HeadersAndMultipartParts) {
  const QString png = test::writeFileBytes(tmp.file(QStringLiteral("a.png")), "PNGDATA");
  const QString jpg = test::writeFileBytes(tmp.file(QStringLiteral("b.JPEG")), "JPGDATA");
  const QString upperPng = test::writeFileBytes(tmp.file(QStringLiteral("C.PNG")), "PNG2");
  const QString title = QString(140, u't') + QStringLiteral("0123456789");  // 150 characters
  const QString description = QStringLiteral("It broke: a b/ü!*'()~ & more");

  // The second path does not exist. The upload must leave it out and still go through, and the
  // files after it keep their place in the list.
  auto future =
      service().uploadReport(report, description, {png, tmp.file(QStringLiteral("missing.png")), jpg, upperPng}, title);
  ASSERT_TRUE(test::waitFor(future));
  EXPECT_TRUE(future.result().received);
  EXPECT_EQ(future.result().reference, QStringLiteral("CW-42"));

  ASSERT_EQ(server.requests().size(), 1u);
  const HttpTestRequest& r = server.requests().front();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/report");
  // This header shows the host the service asked for, although the request itself arrives at the
  // loopback server.
  EXPECT_EQ(r.header("x-test-host"), "releases.example.test");
  EXPECT_EQ(r.header("x-cw-app-version"), "1.0.0.1");
  EXPECT_EQ(r.header("x-cw-platform"), "linux");
  EXPECT_EQ(r.header("x-cw-os-version"), "Linux 6.1.0 (Debian 12)");
  // The hash covers the report file's bytes, the same ones that arrive as the first part below.
  EXPECT_EQ(r.header("x-cw-log-hash"),
            QCryptographicHash::hash("=== Coinwren Issue Report ===\nlog\n", QCryptographicHash::Sha256).toHex());
  // The title of 140 t's and 10 digits is cut to its first 100 characters, so no digit is left.
  EXPECT_EQ(r.header("x-cw-title"), QByteArray(100, 't'));
  // The text is percent-encoded as UTF-8, which turns ü into %C3%BC. The characters !*'()~ stay as
  // they are.
  EXPECT_EQ(r.header("x-cw-description"), "It%20broke%3A%20a%20b%2F%C3%BC!*'()~%20%26%20more");
  const QByteArray id = r.header("x-cw-report-id");
  EXPECT_FALSE(QUuid::fromString(QString::fromLatin1(id)).isNull());

  const auto parts = test::parseMultipart(r.header("content-type"), r.body);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].name, "body");
  EXPECT_EQ(parts[0].fileName, "report.txt");
  EXPECT_EQ(parts[0].headers.value("content-type"), "text/plain");
  EXPECT_EQ(parts[0].body, "=== Coinwren Issue Report ===\nlog\n");
  // Names are the report id plus the position in the list passed in, so the missing file at
  // position 1 leaves a gap: _0, _2, _3. The extension is matched without regard to case and
  // written in one form, so b.JPEG becomes .jpg and C.PNG becomes .png.
  const struct {
    QByteArray file;
    QByteArray type;
    QByteArray body;
  } shots[] = {{id + "_0.png", "image/png", "PNGDATA"},
               {id + "_2.jpg", "image/jpeg", "JPGDATA"},
               {id + "_3.png", "image/png", "PNG2"}};
  // Part 0 is the report, so screenshot i is part i + 1.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i + 1].name, "screenshot");
    EXPECT_EQ(parts[i + 1].fileName, shots[i].file);
    EXPECT_EQ(parts[i + 1].headers.value("content-type"), shots[i].type);
    EXPECT_EQ(parts[i + 1].body, shots[i].body);
  }
}

TEST_F(IssueUploadTest, ServerAnswers) {
  // Well above the 34 bytes of the report, so every case reaches the server. It is also the limit
  // expected when a 413 answer names none.
  settings.reportMaxBytes = 10'000;
  // Each case fills in exactly one outcome: a result, a size limit, an unavailable text or a
  // format error. The others stay empty, so an upload that ends in the wrong way fails its
  // comparison.
  struct Case {
    const char* name;
    HttpTestResponse response;
    std::optional<ReportResult> result;
    std::optional<qint64> tooLarge;
    QString unavailable;
    bool formatError = false;
  };
  const Case cases[] = {
      {"200 empty object", HttpTestResponse::json("{}"), ReportResult{false, QString()}, {}, {}},
      {"200 received",
       HttpTestResponse::json(R"({"received":true,"reference":"R-1"})"),
       ReportResult{true, QStringLiteral("R-1")},
       {},
       {}},
      {"413 with limit", HttpTestResponse::json(R"({"limit_bytes":500})", 413), {}, 500, {}},
      {"413 without limit", HttpTestResponse::json("{}", 413), {}, 10'000, {}},
      {"500", HttpTestResponse::json("{}", 500), {}, {}, QStringLiteral("EndpointUnavailable: HTTP 500")},
      {"302",
       HttpTestResponse::redirect(302, "https://x.test/"),
       {},
       {},
       QStringLiteral("EndpointUnavailable: HTTP 302")},
      {"200 not json", HttpTestResponse::json("<html>"), {}, {}, {}, true},
      {"200 wrong type", HttpTestResponse::json(R"({"received":"yes"})"), {}, {}, {}, true},
      {"413 not json", HttpTestResponse::json("too big", 413), {}, {}, {}, true},
  };
  for (const Case& c : cases) {
    answer = c.response;
    auto future = service().uploadReport(report, QStringLiteral("d"), {}, QStringLiteral("t"));
    ASSERT_TRUE(test::waitFor(future)) << c.name;
    // result() rethrows the exception stored in the future, so the catch that runs shows how the
    // upload ended.
    try {
      const ReportResult r = future.result();
      ASSERT_TRUE(c.result) << c.name;
      EXPECT_EQ(r.received, c.result->received) << c.name;
      EXPECT_EQ(r.reference, c.result->reference) << c.name;
    } catch (const PayloadTooLarge& e) {
      EXPECT_EQ(std::optional(e.limitBytes()), c.tooLarge) << c.name;
    } catch (const EndpointUnavailable& e) {
      EXPECT_EQ(e.text(), c.unavailable) << c.name;
    } catch (const FormatError&) {
      EXPECT_TRUE(c.formatError) << c.name;
    }
  }
}

TEST_F(IssueUploadTest, OversizedReportIsRefusedBeforeAnyTraffic) {
  // The limit is inclusive and checked against the file size: with 34 bytes, a limit of 33 refuses
  // the report and a limit of 34 sends it. The refusal must come before the transport sees a
  // request.
  const qint64 size = QFileInfo(report).size();
  settings.reportMaxBytes = size - 1;
  auto e = test::failureOf<PayloadTooLarge>(service().uploadReport(report, {}, {}, {}));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->limitBytes(), size - 1);
  EXPECT_TRUE(transport.requested().empty());

  settings.reportMaxBytes = size;  // exactly at the limit is sent
  auto ok = service().uploadReport(report, {}, {}, {});
  ASSERT_TRUE(test::waitFor(ok));
  EXPECT_TRUE(ok.result().received);
}

TEST_F(IssueUploadTest, EndpointChoiceAndUnavailableCases) {
  // Runs while settings.reportUrl is still unset, so there is no address from either source.
  auto none = test::failureOf<EndpointUnavailable>(service(ServiceEndpoints{}).uploadReport(report, {}, {}, {}));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->text(), QStringLiteral("EndpointUnavailable: No report endpoint configured"));
  EXPECT_TRUE(transport.requested().empty());

  // The manifest's address, once accepted, wins over the built-in one.
  settings.reportUrl = QStringLiteral("https://reports.example.test/report");
  auto viaManifest = service().uploadReport(report, {}, {}, {});
  ASSERT_TRUE(test::waitFor(viaManifest));
  EXPECT_EQ(server.requests().back().header("x-test-host"), "reports.example.test");

  HttpTestResponse stalled;
  // A server that takes the request and stays silent must end as EndpointUnavailable as well, not
  // leave the future open. The service is a named variable here because its limits are set before
  // the upload.
  stalled.neverRespond = true;
  answer = stalled;
  IssueReportService slow = service();
  slow.setLimits({200});
  EXPECT_TRUE(test::failureOf<EndpointUnavailable>(slow.uploadReport(report, {}, {}, {})));
}

TEST(IssueReportText, SurrogatePairsAreNotSplit) {
  // The emoji takes two UTF-16 units, so a cut at 100 would fall between them. The whole pair is
  // dropped and 99 characters remain.
  const QString title = QString(99, u'a') + QStringLiteral("\U0001F600");  // 101 UTF-16 units
  EXPECT_EQ(IssueReportService::encodeHeaderText(title, 100), QByteArray(99, 'a'));
  EXPECT_EQ(IssueReportService::encodeHeaderText(QStringLiteral("\U0001F600"), 100), "%F0%9F%98%80");
}

TEST(ReportRateLimiterTest, DailyLimitAcrossMidnight) {
  InMemoryPreferences prefs;
  ReportRateLimiter limiter(prefs);
  ScopedClockOverride clock(localMs(2026, 3, 10, 9, 0));  // Tuesday
  EXPECT_FALSE(limiter.refusal());
  for (int i = 0; i < 3; ++i) limiter.recordSubmission();
  EXPECT_EQ(limiter.counts().daily, 3);
  EXPECT_EQ(limiter.refusal(), QStringLiteral("Daily limit reached (3 reports). Try again tomorrow."));
  EXPECT_EQ(prefs.getString(QStringLiteral("report_rl_daily_date")), QStringLiteral("2026-03-10"));
  EXPECT_EQ(prefs.getInt(QStringLiteral("report_rl_daily_count")), 3);
  // The week is stored under its Monday: Tuesday 10 March gives 9 March.
  EXPECT_EQ(prefs.getString(QStringLiteral("report_rl_weekly_start")), QStringLiteral("2026-03-09"));
  EXPECT_EQ(prefs.getInt(QStringLiteral("report_rl_weekly_count")), 3);

  clock.set(localMs(2026, 3, 10, 23, 59));
  EXPECT_EQ(limiter.counts().daily, 3);
  // One minute later the local date changes. The daily count falls to 0 while the weekly count
  // keeps its 3, since both days lie in the same week.
  clock.set(localMs(2026, 3, 11, 0, 0));
  EXPECT_EQ(limiter.counts().daily, 0);
  EXPECT_EQ(limiter.counts().weekly, 3);
  EXPECT_FALSE(limiter.refusal());
  limiter.recordSubmission();
  // The new day counts from 1 and does not go on from the 3 stored the day before.
  EXPECT_EQ(prefs.getInt(QStringLiteral("report_rl_daily_count")), 1);
  EXPECT_EQ(prefs.getInt(QStringLiteral("report_rl_weekly_count")), 4);
}

TEST(ReportRateLimiterTest, WeeklyLimitAndMondayWeeksAcrossDaylightSaving) {
  InMemoryPreferences prefs;
  ReportRateLimiter limiter(prefs);
  // 2 a day Monday to Thursday: 8 this week.
  ScopedClockOverride clock(localMs(2026, 3, 2, 10, 0));
  for (int day = 0; day < 4; ++day) {
    clock.set(localMs(2026, 3, 2 + day, 10, 0));
    limiter.recordSubmission();
    limiter.recordSubmission();
  }
  // Two today is below the daily limit of 3, so the refusal that follows can come only from the
  // weekly limit.
  EXPECT_EQ(limiter.counts().daily, 2);
  EXPECT_EQ(limiter.counts().weekly, 8);
  EXPECT_EQ(limiter.refusal(), QStringLiteral("Weekly limit reached (8 reports). Try again next week."));

  // Sunday 8 March 2026 (clocks go forward) is still this week; Monday is not.
  clock.set(localMs(2026, 3, 8, 23, 30));
  EXPECT_EQ(ReportRateLimiter::weekStartKey(), QStringLiteral("2026-03-02"));
  EXPECT_EQ(limiter.counts().weekly, 8);
  // This week lasts 167 hours where the clocks go forward. Adding 7 × 24 hours to Monday 00:00
  // would give 01:00 on the next Monday and still count 00:10 as the old week, so weeks must go by
  // calendar days.
  clock.set(localMs(2026, 3, 9, 0, 10));
  EXPECT_EQ(ReportRateLimiter::weekStartKey(), QStringLiteral("2026-03-09"));
  EXPECT_EQ(limiter.counts().weekly, 0);
  EXPECT_FALSE(limiter.refusal());

  // The week of 27 October 2025 ends on Sunday 2 November, when the clocks go
  // back: late that Sunday the week still started on the Monday.
  InMemoryPreferences fallPrefs;
  // The clock now moves back to 2025, so this part uses its own store, apart from the counts
  // recorded for March 2026.
  ReportRateLimiter fall(fallPrefs);
  clock.set(localMs(2025, 10, 27, 9, 0));
  fall.recordSubmission();
  clock.set(localMs(2025, 11, 2, 23, 30));
  // Here the week has 169 hours. Going back 6 × 24 hours from Sunday 23:30 would land on Tuesday
  // 28 October at 00:30, a day late, where six calendar days give Monday the 27th.
  EXPECT_EQ(ReportRateLimiter::weekStartKey(), QStringLiteral("2025-10-27"));
  fall.recordSubmission();
  EXPECT_EQ(fall.counts().weekly, 2);
  // Both submissions fall in one week, but Monday's does not count towards Sunday.
  EXPECT_EQ(fall.counts().daily, 1);
}
