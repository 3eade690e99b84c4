/*
 * Checks the path from a published release manifest to the decision to offer an update. The first
 * tests run its parts without a network: the version comparison, the URL allow-lists and the
 * manifest reader, which uses both. The fixture tests then run the whole service against a
 * loopback HTTP server, with a transport that is asked for the real https addresses but connects
 * to that server. The report settings take a side path: they are read from the same manifest but
 * reach a separate object that the service holds by reference.
 */
#include <gtest/gtest.h>

#include "core/update/update_service.h"
#include "core/utils/app_version.h"
#include "update/update_test_support.h"

using namespace cw;
using cw::test::HttpTestResponse;

namespace {

UpdateUrlPolicy testPolicy() { return UpdateUrlPolicy(test::testEndpoints()); }

UpdateFailure failureOf(const ReleaseCheckResult& r) {
  return std::holds_alternative<UpdateFailure>(r) ? std::get<UpdateFailure>(r) : UpdateFailure::network;
}

}  // namespace

TEST(UpdateVersions, IsNewerTable) {
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  const Case cases[] = {
      {"1.10", "1.9", true},
      {"1.9", "1.10", false},
      {"1.4.1", "1.4.0.12", true},
      {"1.4.0", "1.4.0.12", false},
      {"1.4.0-beta", "1.4.0", true},
      {"1.4.0", "1.4.0-beta", false},
      {"1.0.0", "", true},
      {"", "", false},
      {"1.2.3", "1.2.3", false},
      {"2", "1.99.99", true},
      {"1.b", "1.a", true},
      {"1.B", "1.a", false},  // code units: B < a
      {"1.10", "1.x", false},
      {"1.0.0+7", "1.0.0.6", true},
      {"1.02", "1.2", false},
      {"1.2.", "1.2", false},
      {"99999999999999999999", "1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateService::isNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.newer)
        << c.candidate << " vs " << c.current;
  }
  // Period, hyphen and plus all separate segments, and the empty pieces between or before them are
  // dropped. That is why "1.2." is not newer than "1.2" in the table above.
  EXPECT_EQ(UpdateService::segments(QStringLiteral("1.4.0-beta+7")), (QStringList{"1", "4", "0", "beta", "7"}));
  EXPECT_EQ(UpdateService::segments(QStringLiteral("..1--2")), (QStringList{"1", "2"}));
}

TEST(UpdateUrlPolicyTest, DownloadAllowList) {
  const UpdateUrlPolicy policy = testPolicy();
  struct Case {
    const char* url;
    bool allowed;
  };
  // The three accepted hosts differ in the path they demand: two need the cw-releases prefix
  // followed by a file, and the bucket host takes a file directly under its root. Past the host,
  // the path is held to its exact spelling, so dot segments, empty segments and encoded separators
  // are refused even on a listed host.
  const Case cases[] = {
      {"https://store.region.example.test/cw-releases/1.2.0/Coinwren-linux.tar.gz", true},
      {"https://files.example.test/file/cw-releases/Coinwren-setup.exe", true},
      {"https://bucket.example.test/Coinwren-setup.exe", true},
      {"https://bucket.example.test/a/b/c.exe?sig=1&x=2", true},        // query allowed
      {"https://FILES.Example.TEST/file/cw-releases/x.exe", true},      // host case does not matter
      {"https://files.example.test:443/file/cw-releases/x.exe", true},  // explicit 443
      {"https://files.example.test/file/cw-releases", false},           // only the prefix
      {"https://files.example.test/file/cw-releases/", false},          // empty file segment
      {"https://files.example.test/file/other-bucket/x.exe", false},
      {"https://files.example.test/File/cw-releases/x.exe", false},  // prefix is case-sensitive
      {"https://store.region.example.test/x.exe", false},
      {"https://files.example.test:8443/file/cw-releases/x.exe", false},
      {"https://user@files.example.test/file/cw-releases/x.exe", false},
      {"https://user:pw@bucket.example.test/x.exe", false},
      {"https://bucket.example.test/x.exe#frag", false},
      {"http://bucket.example.test/x.exe", false},
      {"https://bucket.example.test/a%2Fb.exe", false},  // encoded slash
      {"https://bucket.example.test/a%5Cb.exe", false},  // encoded backslash
      {"https://bucket.example.test/a/../x.exe", false},
      {"https://bucket.example.test/a/%2E%2E/x.exe", false},
      {"https://bucket.example.test/a//x.exe", false},
      {"https://bucket.example.test/", false},
      {"https://evil.example.test/cw-releases/x.exe", false},
      {"https://bucket.example.test.evil.test/x.exe", false},
  };
  for (const Case& c : cases) {
    // Strict parsing keeps QUrl from repairing malformed text, so the policy judges the address as
    // the table spells it.
    EXPECT_EQ(policy.isAllowedDownload(QUrl(QString::fromUtf8(c.url), QUrl::StrictMode)), c.allowed) << c.url;
  }

  // Without configured hosts nothing is allowed.
  const UpdateUrlPolicy empty{ServiceEndpoints{}};
  EXPECT_FALSE(empty.isAllowedDownload(QUrl(QStringLiteral("https://bucket.example.test/x.exe"))));
}

TEST(UpdateUrlPolicyTest, ReportUrlAllowList) {
  const UpdateUrlPolicy policy = testPolicy();
  struct Case {
    const char* url;
    bool allowed;
  };
  // The report address is held to one exact path, with less freedom than a download. A query is
  // refused even when it is empty, as in "/report?", and so is a trailing slash. Host case and an
  // explicit port 443 make no difference.
  const Case cases[] = {
      {"https://releases.example.test/report", true},
      {"https://RELEASES.example.test/report", true},
      {"https://releases.example.test:443/report", true},
      {"https://releases.example.test/report?x=1", false},
      {"https://releases.example.test/report?", false},
      {"https://releases.example.test/report/", false},
      {"https://releases.example.test/Report", false},
      {"https://other.example.test/report", false},
      {"http://releases.example.test/report", false},
      {"https://releases.example.test:8443/report", false},
      {"https://u@releases.example.test/report", false},
      {"https://releases.example.test/report#x", false},
      {"not a url", false},
  };
  for (const Case& c : cases) EXPECT_EQ(policy.isAllowedReportUrl(QString::fromUtf8(c.url)), c.allowed) << c.url;

  // A configured report host replaces the release host for reports and is not added to it: the
  // release address that passed in the table is refused by this policy.
  ServiceEndpoints separate = test::testEndpoints();
  separate.reportHost = QStringLiteral("reports.example.test");
  const UpdateUrlPolicy own(separate);
  EXPECT_TRUE(own.isAllowedReportUrl(QStringLiteral("https://reports.example.test/report")));
  EXPECT_FALSE(own.isAllowedReportUrl(QStringLiteral("https://releases.example.test/report")));
  EXPECT_FALSE(UpdateUrlPolicy(ServiceEndpoints{}).isAllowedReportUrl(QStringLiteral("https://x.test/report")));
}

TEST(UpdateManifest, MemberTypeRules) {
  const UpdateUrlPolicy policy = testPolicy();
  struct Case {
    const char* json;
    std::optional<UpdateFailure> failure;  // nullopt: an UpdateInfo
  };
  const Case cases[] = {
      {R"({"version":"2.0"})", std::nullopt},
      {R"({"platforms":{"linux":{"version":"2.0"}}})", std::nullopt},
      {R"({"version":"2.0","report_url":5})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","platforms":[]})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","platforms":{"linux":"2.0"}})", UpdateFailure::invalidManifest},
      {R"({"platforms":{"linux":{"version":2}}})", UpdateFailure::invalidManifest},
      {R"({"version":2.0})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","description":["x"]})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","released_at":1})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","released_at":"yesterday"})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","released_at":"2026-03-05T14:02:09Z"})", std::nullopt},
      {R"({"version":"2.0","release_page":{}})", UpdateFailure::invalidManifest},
      {R"({"version":"2.0","report_max_bytes":"big"})", std::nullopt},         // ignored
      {R"({"version":"2.0","platforms":{"linux":{"url":7}}})", std::nullopt},  // ignored
      {R"({"version":"2.0","description":null})", std::nullopt},
      {R"({"platforms":{"windows":{"version":"9.0"}}})", UpdateFailure::notNewer},  // other platform
      {R"({"platforms":{"linux":{"version":"   "}},"version":"2.0"})", UpdateFailure::notNewer},
      {R"({"platforms":{"linux":{"version":""}},"version":" 2.0 "})", std::nullopt},
      {R"({"version":"1.0.0.1"})", UpdateFailure::notNewer},
      {R"({})", UpdateFailure::notNewer},
      {R"([])", UpdateFailure::invalidManifest},
      {R"({"version":)", UpdateFailure::invalidManifest},
  };
  for (const Case& c : cases) {
    const ManifestReading r = UpdateService::readManifest(QByteArray(c.json), QStringLiteral("1.0.0.1"), policy);
    if (c.failure) {
      // This has to be an ASSERT, because std::get on the next line throws if the variant holds an
      // UpdateInfo.
      ASSERT_TRUE(std::holds_alternative<UpdateFailure>(r.result)) << c.json;
      EXPECT_EQ(std::get<UpdateFailure>(r.result), *c.failure) << c.json;
    } else {
      EXPECT_TRUE(std::holds_alternative<UpdateInfo>(r.result)) << c.json;
    }
  }
}

TEST(UpdateManifest, ReportSettingsApplyEvenWithoutNewerVersion) {
  const UpdateUrlPolicy policy = testPolicy();
  // The offered version equals the running one, so there is no update, yet the report members come
  // back beside that result. A reader that returned early on notNewer would lose them.
  ManifestReading r = UpdateService::readManifest(
      R"({"platforms":{"linux":{"version":"1.0.0.1"}},"report_url":"https://releases.example.test/report",
          "report_max_bytes":4096})",
      QStringLiteral("1.0.0.1"), policy);
  EXPECT_EQ(std::get<UpdateFailure>(r.result), UpdateFailure::notNewer);
  EXPECT_EQ(r.reportUrl, QStringLiteral("https://releases.example.test/report"));
  EXPECT_EQ(r.reportMaxBytes, 4096);

  // Each manifest pairs a refused address with a refused size, so both must be dropped
  // independently. The addresses fail on the query, the host and the trailing slash; the sizes are
  // zero, negative and fractional.
  for (const char* json : {R"({"report_url":"https://releases.example.test/report?x=1","report_max_bytes":0})",
                           R"({"report_url":"https://other.example.test/report","report_max_bytes":-5})",
                           R"({"report_url":"https://releases.example.test/report/","report_max_bytes":1.5})"}) {
    r = UpdateService::readManifest(QByteArray(json), QStringLiteral("1.0"), policy);
    EXPECT_FALSE(r.reportUrl) << json;
    EXPECT_FALSE(r.reportMaxBytes) << json;
  }
}

TEST(UpdateManifest, DownloadUrlAndReleasePageFallbacks) {
  const UpdateUrlPolicy policy = testPolicy();
  const QString allowed = QStringLiteral("https://files.example.test/file/cw-releases/Coinwren-linux.tar.gz");
  // std::get throws when the manifest is refused, so a reading that fails ends the test here
  // instead of giving an empty UpdateInfo to the checks.
  auto read = [&](const QString& json) {
    return std::get<UpdateInfo>(UpdateService::readManifest(json.toUtf8(), QStringLiteral("1.0"), policy).result);
  };

  UpdateInfo info =
      read(QStringLiteral(R"({"version":"2.0","description":"Notes","release_page":"https://www.example.test/r",
      "platforms":{"linux":{"url":"%1"}}})")
               .arg(allowed));
  EXPECT_EQ(info.version, QStringLiteral("2.0"));
  EXPECT_EQ(info.description, QStringLiteral("Notes"));
  EXPECT_EQ(info.downloadUrl, allowed);
  EXPECT_EQ(info.releasePage, QStringLiteral("https://www.example.test/r"));

  // A release page that is not https is dropped, and the download address takes its place.
  info = read(QStringLiteral(R"({"version":"2.0","release_page":"http://www.example.test/r",
      "platforms":{"linux":{"url":"%1"}}})")
                  .arg(allowed));
  EXPECT_EQ(info.releasePage, allowed);

  // Here the download address is the bare prefix without a file, so it is refused as well. With
  // neither link usable, the release page becomes a default address that the manifest does not
  // contain.
  info = read(QStringLiteral(R"({"version":"2.0","release_page":"http://www.example.test/r",
      "platforms":{"linux":{"url":"https://files.example.test/file/cw-releases"}}})"));
  EXPECT_FALSE(info.downloadUrl);
  EXPECT_EQ(info.releasePage, QStringLiteral("https://www.example.test/"));
  EXPECT_FALSE(info.description);
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // The running version is process-wide state. It is pinned here because it decides what counts as
  // newer and appears in the User-Agent header, and TearDown initialises it again for later tests.
  void SetUp() override { AppVersion::setForTesting(QStringLiteral("1.0.0.1")); }
  void TearDown() override { AppVersion::init(); }

  test::LoopbackHttpServer server;
  // The transport needs the port of the running server, so the server must stay declared above it:
  // members are initialised in the order of their declaration.
  test::LoopbackTransport transport{server.port()};
  ReportSettings settings;
};

TEST_F(UpdateCheckTest, FetchesManifestAndAppliesReportSettings) {
  server.setHandler([](const test::HttpTestRequest&) {
    return HttpTestResponse::json(R"({"platforms":{"linux":{"version":"1.1.0",
        "url":"https://bucket.example.test/Coinwren-linux.tar.gz"}},"description":"New",
        "report_url":"https://releases.example.test/report","report_max_bytes":2048})");
  });
  // The service writes accepted report values into the settings object given here, which is why
  // the test can read them from the fixture afterwards.
  UpdateService service(transport, test::testEndpoints(), settings);
  auto future = service.checkForUpdate();
  ASSERT_TRUE(test::waitFor(future));
  ASSERT_TRUE(future.result().has_value());
  EXPECT_EQ(future.result()->version, QStringLiteral("1.1.0"));
  EXPECT_EQ(future.result()->downloadUrl, QStringLiteral("https://bucket.example.test/Coinwren-linux.tar.gz"));
  EXPECT_EQ(settings.reportUrl, QStringLiteral("https://releases.example.test/report"));
  EXPECT_EQ(settings.reportMaxBytes, 2048);

  ASSERT_EQ(server.requests().size(), 1u);
  const auto& request = server.requests().front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/release");
  EXPECT_EQ(request.query, "channel=beta");
  EXPECT_EQ(request.header("user-agent"), "Coinwren/1.0.0.1");
  // The request arrives over loopback, so the host it was meant for is read from this test header,
  // and the scheme from the transport's own record of requested addresses.
  EXPECT_EQ(request.header("x-test-host"), "releases.example.test");
  EXPECT_EQ(transport.requested().front().scheme(), QStringLiteral("https"));
}

TEST_F(UpdateCheckTest, BadAnswersGiveNoUpdate) {
  struct Case {
    const char* name;
    HttpTestResponse response;
  };
  // The description alone has 65,536 characters, and the JSON around it adds 34, so the body is
  // 65,570 bytes long and over the limit.
  HttpTestResponse oversized =
      HttpTestResponse::json("{\"version\":\"9.0\",\"description\":\"" + QByteArray(65'536, 'x') + "\"}");
  HttpTestResponse stalled;
  stalled.neverRespond = true;
  HttpTestResponse redirect = HttpTestResponse::redirect(302, "https://releases.example.test/other");
  const Case cases[] = {
      {"500", HttpTestResponse::json(R"({"version":"9.0"})", 500)},
      {"404", HttpTestResponse::json(R"({"version":"9.0"})", 404)},
      {"redirect is not followed", redirect},
      {"oversized", oversized},
      {"time-out", stalled},
  };
  for (const Case& c : cases) {
    server.setHandler([&](const test::HttpTestRequest&) { return c.response; });
    UpdateService service(transport, test::testEndpoints(), settings);
    // Just the stalled case gets a short time limit of 300 ms. The size limit stays at 65,536, so
    // nothing else changes for it.
    if (c.response.neverRespond) service.setLimits(UpdateService::Limits{300, 65'536});
    auto future = service.check();
    ASSERT_TRUE(test::waitFor(future)) << c.name;
    EXPECT_EQ(failureOf(future.result()), UpdateFailure::network) << c.name;
  }
  // The settings object is shared by all the passes above, so an address left behind by one of
  // them would show here.
  EXPECT_FALSE(settings.reportUrl);

  // A body of exactly 65,536 characters is still read.
  QByteArray exact = "{\"version\":\"9.0\",\"description\":\"\"}";
  // The empty manifest has 34 characters, so 65,502 are inserted. Position size - 2 lies between
  // the two quotes of the description, which keeps the JSON valid.
  exact.insert(exact.size() - 2, QByteArray(65'536 - exact.size(), 'y'));
  ASSERT_EQ(exact.size(), 65'536);
  server.setHandler([&](const test::HttpTestRequest&) { return HttpTestResponse::json(exact); });
  UpdateService service(transport, test::testEndpoints(), settings);
  auto future = service.check();
  ASSERT_TRUE(test::waitFor(future));
  EXPECT_TRUE(std::holds_alternative<UpdateInfo>(future.result()));
}

TEST_F(UpdateCheckTest, UnconfiguredReleaseHostIsUnavailableWithoutTraffic) {
  // Default endpoints name no release host. The result has to be unavailable and not network, and
  // the transport must not have been asked for any address.
  UpdateService service(transport, ServiceEndpoints{}, settings);
  auto future = service.check();
  ASSERT_TRUE(test::waitFor(future));
  EXPECT_EQ(failureOf(future.result()), UpdateFailure::unavailable);
  EXPECT_TRUE(transport.requested().empty());

  // The product build ships with no host.
  EXPECT_TRUE(ServiceEndpoints::fromBuild().releaseManifestUrl().isEmpty());
}
