/*
 * Checks the download of an update from the first URL test to the launch of the verified file. A
 * loopback server plays the download host: the client asks for a detached signature first and then
 * for the installer, and the fixture can replace either answer to provoke a failure. The installer
 * is random data signed with a key made for the test, whose public half goes into the downloader's
 * configuration. Failures are compared by their reason, and most tests also check that no working
 * folder remains. A successful download hands over an open, locked file, which stays until it is
 * discarded or a later download sweeps its folder.
 */
#include <gtest/gtest.h>

#include <sys/file.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/update/update_downloader.h"
#include "core/update/update_service.h"
#include "core/update/update_signature.h"
#include "support/temp_dir.h"
#include "update/ed25519_test_key.h"
#include "update/update_test_support.h"

using namespace cw;
using cw::test::HttpTestRequest;
using cw::test::HttpTestResponse;

namespace {

const QString kLabel = QStringLiteral("Coinwren-release-signature-v0001");
const QString kUrl = QStringLiteral("https://files.example.test/file/cw-releases/Coinwren-linux.tar.gz");
// This must stay the path part of kUrl, since the request targets seen by the server are compared
// with it.
const QByteArray kPath = "/file/cw-releases/Coinwren-linux.tar.gz";

// The array starts uninitialised, which is fine because the loop writes each byte before it is
// returned.
QByteArray randomBytes(qsizetype n) {
  QByteArray b(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return b;
}

QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); }

// Records the paths it is given and starts nothing. An empty optional means success, and a text in
// failWith makes both calls report that failure.
class FakeLauncher : public InstallerLauncher {
 public:
  std::optional<QString> revealInFileManager(const QString& path) override {
    revealed.append(path);
    return failWith;
  }
  std::optional<QString> startDetached(const QString& path) override {
    started.append(path);
    return failWith;
  }
  QStringList revealed;
  QStringList started;
  std::optional<QString> failWith;
};

class UpdateDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installer = randomBytes(300'000);
    // The signature covers the hash and size of the installer, so it has to be made after the
    // random bytes are in place.
    signature = signFor(installer, QStringLiteral("2.0.0"));
    server.setHandler([this](const HttpTestRequest& r) { return handle(r); });
  }

  // Hash and size both come from the given bytes, so the signature always fits them. The version
  // is separate, which lets a test sign the right bytes for the wrong release.
  QByteArray signFor(const QByteArray& bytes, const QString& version) const {
    return key.sign(UpdateSignature::message(kLabel, QStringLiteral("linux"), sha256(bytes), bytes.size(), version));
  }

  // Serves the signature at <path>.sig and the installer at <path>; paths
  // starting with /rN/ (N > 0) redirect to /r(N-1)/.
  HttpTestResponse handle(const HttpTestRequest& r) {
    static const QRegularExpression hop(QStringLiteral("^/r(\\d+)(/.*)$"));
    const auto m = hop.match(QString::fromUtf8(r.path));
    // A request for /r2/x is sent on to /r1/x and then to /r0/x, where the count is 0 and the file
    // is served. The ".sig" suffix is part of the captured rest, so a signature takes the same
    // number of hops as its installer. The Location is a bare path, which the client has to
    // resolve against the current address.
    if (m.hasMatch() && m.captured(1).toInt() > 0) {
      return HttpTestResponse::redirect(
          302, QStringLiteral("/r%1%2").arg(m.captured(1).toInt() - 1).arg(m.captured(2)).toUtf8());
    }
    if (r.path.endsWith(".sig")) return signatureResponse ? *signatureResponse : body(signature);
    return installerResponse ? *installerResponse : body(installer);
  }

  static HttpTestResponse body(const QByteArray& bytes) {
    HttpTestResponse r;
    r.body = bytes;
    return r;
  }

  // The key and label are the ones signFor uses, so an unmodified configuration accepts the
  // fixture's signature. The platform is set to linux whatever the host, because it is part of the
  // signed message.
  DownloaderConfig config() const {
    DownloaderConfig c;
    c.appVersion = QStringLiteral("1.0.0.1");
    c.temporaryFolder = tmp.path();
    c.platform = QStringLiteral("linux");
    c.publicKeyBase64 = key.publicKeyBase64();
    c.releaseLabel = kLabel;
    c.requestTimeoutMs = 2000;
    c.idleTimeoutMs = 2000;
    return c;
  }

  QFuture<VerifiedInstaller> download(const QString& url = kUrl, const QString& version = QStringLiteral("2.0.0"),
                                      std::optional<DownloaderConfig> cfg = std::nullopt) {
    // This object is destroyed on return, while the future may still be running, so a transfer
    // must not depend on the downloader staying alive.
    UpdateDownloader downloader(transport, UpdateUrlPolicy(test::testEndpoints()), cfg.value_or(config()));
    return downloader.download(url, version, [this](int p) { progress.push_back(p); });
  }

  // Gives an empty optional when there is no UpdateDownloadException, so a download that succeeds
  // never equals an expected failure.
  std::optional<UpdateFailure> failure(QFuture<VerifiedInstaller> f) {
    auto e = test::failureOf<UpdateDownloadException>(std::move(f));
    return e ? std::optional(e->failure()) : std::nullopt;
  }

  // The directory filter also lists links that point to directories, which the sweep test relies
  // on, but leaves out plain files with the same prefix.
  QStringList updateDirs() const {
    return QDir(tmp.path()).entryList({QStringLiteral("cw-update-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  }
  bool installerRequested() const {
    for (const auto& r : server.requests()) {
      if (!r.path.endsWith(".sig")) return true;
    }
    return false;
  }

  test::TempDir tmp;
  test::Ed25519TestKey key;
  test::LoopbackHttpServer server;
  test::LoopbackTransport transport{server.port()};
  QByteArray installer;
  QByteArray signature;
  // While these two are empty, the handler serves the genuine signature and installer. A test that
  // sets one keeps it for its later downloads until it is reset.
  std::optional<HttpTestResponse> signatureResponse;
  std::optional<HttpTestResponse> installerResponse;
  std::vector<int> progress;
};

}  // namespace

TEST(UpdateSignatureTest, MessageLayoutAndFieldRules) {
  const QByteArray digest = sha256("abc");
  EXPECT_EQ(UpdateSignature::message(kLabel, QStringLiteral("linux"), digest, 1234, QStringLiteral("1.4.0-beta")),
            QByteArray("Coinwren-release-signature-v0001\nplatform=linux\nversion=1.4.0-beta\nsize=1234\nsha256=") +
                digest.toHex() + "\n");

  test::Ed25519TestKey k;
  // A version that breaks the field rules is treated in two ways: building the message throws,
  // while verifying returns false. The length limit is 64 characters, so 65 fails here and 64
  // passes below. A line break would add a line to a message whose fields are separated by lines.
  for (const QString& version :
       {QStringLiteral("1.0 beta"), QStringLiteral("1.0+7"), QString(), QString(65, u'1'), QStringLiteral("1.0\n")}) {
    EXPECT_THROW(UpdateSignature::message(kLabel, QStringLiteral("linux"), digest, 1, version), FormatError)
        << version.toStdString();
    EXPECT_FALSE(UpdateSignature::verify(k.publicKeyBase64(), kLabel, QStringLiteral("linux"), digest,
                                         QByteArray(64, 'x'), 1, version));
  }
  EXPECT_NO_THROW(UpdateSignature::message(kLabel, QStringLiteral("linux"), digest, 1, QString(64, u'1')));
  // The label is a fixed 32-character text; none at all fails closed.
  EXPECT_THROW(UpdateSignature::message(QString(), QStringLiteral("linux"), digest, 1, QStringLiteral("1")),
               FormatError);
  EXPECT_THROW(UpdateSignature::message(kLabel + u'x', QStringLiteral("linux"), digest, 1, QStringLiteral("1")),
               FormatError);

  const QByteArray message = UpdateSignature::message(kLabel, QStringLiteral("linux"), digest, 9, QStringLiteral("2"));
  const QByteArray good = k.sign(message);
  EXPECT_TRUE(UpdateSignature::verify(k.publicKeyBase64(), kLabel, QStringLiteral("linux"), digest, good, 9,
                                      QStringLiteral("2")));
  test::Ed25519TestKey other;
  struct Case {
    const char* name;
    QString key;
    qint64 size;
    QString version;
    QByteArray sig;
  };
  // Each row differs from the accepted call above in one respect, so that difference alone must
  // cause the refusal. The row that is not base64 has 44 characters, the encoded length of a
  // 32-byte key, so it cannot be caught by its length as text; "AAAA" decodes to just 3 bytes.
  const Case bad[] = {
      {"other key", other.publicKeyBase64(), 9, QStringLiteral("2"), good},
      {"other size", k.publicKeyBase64(), 10, QStringLiteral("2"), good},
      {"other version", k.publicKeyBase64(), 9, QStringLiteral("3"), good},
      {"short signature", k.publicKeyBase64(), 9, QStringLiteral("2"), good.left(63)},
      {"no key", QString(), 9, QStringLiteral("2"), good},
      {"short key", QStringLiteral("AAAA"), 9, QStringLiteral("2"), good},
      {"not base64", QString(44, u'!'), 9, QStringLiteral("2"), good},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(UpdateSignature::verify(c.key, kLabel, QStringLiteral("linux"), digest, c.sig, c.size, c.version))
        << c.name;
  }
}

TEST_F(UpdateDownloadTest, VerifiedDownloadIsLockedAndDiscardable) {
  auto future = download(kUrl + QStringLiteral("?token=abc"));
  ASSERT_TRUE(test::waitFor(future));
  const VerifiedInstaller v = future.result();

  // The query belongs to the request and must not end up in the name of the saved file.
  EXPECT_EQ(QFileInfo(v.path).fileName(), QStringLiteral("Coinwren-linux.tar.gz"));
  EXPECT_EQ(QFileInfo(v.directory).absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(v.directory).fileName().startsWith(QStringLiteral("cw-update-")));
  EXPECT_EQ(test::readFileBytes(v.path), installer);
  ASSERT_TRUE(v.handle && v.handle->isOpen());

  // Signature first, at the installer's path + ".sig" with the query kept.
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].target, kPath + ".sig?token=abc");
  EXPECT_EQ(server.requests()[1].target, kPath + "?token=abc");
  EXPECT_EQ(server.requests()[1].header("user-agent"), "Coinwren/1.0.0.1");

  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  // The loop stops before the last report, so 100 may appear only once, at the end, and the values
  // before it may repeat but never fall.
  for (size_t i = 0; i + 1 < progress.size(); ++i) {
    EXPECT_LE(progress[i], 99);
    EXPECT_LE(progress[i], progress[i + 1]);
  }

  // Nobody may take the file for writing while the handle is open.
  const int fd = ::open(QFile::encodeName(v.path).constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the open file description, so this second open conflicts with the
  // installer's handle even within one process. LOCK_NB makes the call fail at once instead of
  // waiting for the lock.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  v.discard();
  // Discarding closes the handle and so frees the lock. The descriptor opened earlier still refers
  // to the file after its folder is deleted, which is why the lock can be taken now.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_FALSE(QFileInfo::exists(v.directory));
}

TEST_F(UpdateDownloadTest, SignatureAnswers) {
  HttpTestResponse stalled;
  stalled.neverRespond = true;
  struct Case {
    const char* name;
    HttpTestResponse response;
    UpdateFailure expected;
  };
  // A 404, a 403 and an empty body all count as no signature, but a 500 says nothing about whether
  // one exists and counts as a network failure. A signature has exactly 64 bytes, so 63 and 65 are
  // refused by length. The row with 64 wrong bytes gets further: it can be judged only with the
  // installer's hash and size.
  const Case cases[] = {
      {"404", HttpTestResponse::json("", 404), UpdateFailure::signatureMissing},
      {"403", HttpTestResponse::json("", 403), UpdateFailure::signatureMissing},
      {"500", HttpTestResponse::json("", 500), UpdateFailure::network},
      {"empty", body(QByteArray()), UpdateFailure::signatureMissing},
      {"65 bytes", body(QByteArray(65, 's')), UpdateFailure::signatureInvalid},
      {"63 bytes", body(QByteArray(63, 's')), UpdateFailure::signatureInvalid},
      {"over 1 KiB", body(QByteArray(5000, 's')), UpdateFailure::signatureInvalid},
      {"64 wrong bytes", body(QByteArray(64, 's')), UpdateFailure::signatureInvalid},
      {"no answer", stalled, UpdateFailure::network},
  };
  for (const Case& c : cases) {
    signatureResponse = c.response;
    // Short limits only where the server stalls, so a busy machine cannot
    // turn another case into a time-out.
    DownloaderConfig cfg = config();
    if (c.response.neverRespond) cfg.requestTimeoutMs = 200;
    EXPECT_EQ(failure(download(kUrl, QStringLiteral("2.0.0"), cfg)), c.expected) << c.name;
    EXPECT_TRUE(updateDirs().isEmpty()) << c.name;
  }
  // Only the last case reached the installer: the one whose signature was wrong.
  int installerRequests = 0;
  for (const auto& r : server.requests()) installerRequests += r.path.endsWith(".sig") ? 0 : 1;
  EXPECT_EQ(installerRequests, 1);
}

TEST_F(UpdateDownloadTest, RefusedBeforeAnyRequest) {
  struct Case {
    const char* name;
    QString url;
    QString version;
    QString appVersion;
    UpdateFailure expected;
  };
  // The unparsable row uses port 99999, above the highest port, 65535. An empty running version is
  // refused here, although the plain version comparison calls any real version newer than an empty
  // one.
  const Case cases[] = {
      {"unlisted host", QStringLiteral("https://evil.example.test/Coinwren-linux.tar.gz"), "2.0", "1.0",
       UpdateFailure::untrustedUrl},
      {"unparsable", QStringLiteral("https://files.example.test:99999/x"), "2.0", "1.0", UpdateFailure::untrustedUrl},
      {"http", QStringLiteral("http://bucket.example.test/x"), "2.0", "1.0", UpdateFailure::untrustedUrl},
      {"same version", kUrl, "1.0", "1.0", UpdateFailure::notNewer},
      {"older", kUrl, "0.9", "1.0", UpdateFailure::notNewer},
      {"unknown running version", kUrl, "2.0", "", UpdateFailure::notNewer},
  };
  for (const Case& c : cases) {
    DownloaderConfig cfg = config();
    cfg.appVersion = c.appVersion;
    EXPECT_EQ(failure(download(c.url, c.version, cfg)), c.expected) << c.name;
  }
  EXPECT_TRUE(transport.requested().empty());

  ReportSettings settings;
  UpdateService service(transport, test::testEndpoints(), settings);
  // The update has a version but no download address, and that is reported as an address that is
  // not allowed.
  EXPECT_EQ(failure(service.downloadVerifiedUpdate(UpdateInfo{QStringLiteral("9.0"), {}, {}, {}}, {})),
            UpdateFailure::untrustedUrl);
}

TEST_F(UpdateDownloadTest, VersionOutsideTheFieldPatternFailsTheSignature) {
  // "2.0+7" and "2.0 b" are newer, but cannot be signed fields.
  for (const QString& version : {QStringLiteral("2.0+7"), QStringLiteral("2.0 b")}) {
    EXPECT_EQ(failure(download(kUrl, version)), UpdateFailure::signatureInvalid) << version.toStdString();
  }
  EXPECT_TRUE(updateDirs().isEmpty());
}

TEST_F(UpdateDownloadTest, BadSignaturesAreRefusedAndLeaveNothing) {
  test::Ed25519TestKey other;
  const QByteArray otherKeySig = other.sign(UpdateSignature::message(kLabel, QStringLiteral("linux"), sha256(installer),
                                                                     installer.size(), QStringLiteral("2.0.0")));
  QByteArray tampered = installer;
  // Flipping one bit keeps the size unchanged, so the hash is the one signed field that no longer
  // fits.
  tampered[100] = static_cast<char>(tampered[100] ^ 1);
  struct Case {
    const char* name;
    QByteArray sig;
    QByteArray served;
  };
  // The first two rows serve the genuine installer with a well-formed signature. They fail because
  // the key is a different one, or because the signed version is 1.9.0 while 2.0.0 is being
  // downloaded.
  const Case cases[] = {
      {"other key", otherKeySig, installer},
      {"other version", signFor(installer, QStringLiteral("1.9.0")), installer},
      {"tampered installer", signature, tampered},
  };
  for (const Case& c : cases) {
    signatureResponse = body(c.sig);
    installerResponse = body(c.served);
    EXPECT_EQ(failure(download()), UpdateFailure::signatureInvalid) << c.name;
    EXPECT_TRUE(updateDirs().isEmpty()) << c.name;
  }

  // The product's build has no key: every signature fails closed.
  signatureResponse.reset();
  installerResponse.reset();
  DownloaderConfig noKey = config();
  noKey.publicKeyBase64.clear();
  EXPECT_EQ(failure(download(kUrl, QStringLiteral("2.0.0"), noKey)), UpdateFailure::signatureInvalid);
}

TEST_F(UpdateDownloadTest, SizeAndCompletenessRules) {
  // Announced above 200 MiB: refused on the headers, nothing is read.
  HttpTestResponse huge;
  huge.announcedLength = DownloaderConfig::kSizeLimit + 1;
  // The server sends no body and keeps the connection open. A client that waited for data would
  // run into the idle limit and report network instead of tooLarge.
  huge.stallAfterBody = true;
  installerResponse = huge;
  EXPECT_EQ(failure(download()), UpdateFailure::tooLarge);
  EXPECT_TRUE(updateDirs().isEmpty());

  struct Case {
    const char* name;
    HttpTestResponse response;
    qint64 limit;
    UpdateFailure expected;
  };
  HttpTestResponse growing = body(randomBytes(5000));
  growing.withLength = false;
  HttpTestResponse shortBody = body(installer.left(1000));
  shortBody.announcedLength = installer.size();
  HttpTestResponse stalledBody = body(installer.left(1000));
  stalledBody.announcedLength = installer.size();
  stalledBody.stallAfterBody = true;
  HttpTestResponse noHeaders;
  noHeaders.neverRespond = true;
  // The size limit works on the announced length and on the bytes counted as they arrive: 5000
  // bytes against a limit of 4000 fail either way. A body that ends early is incomplete, but one
  // that stops while the connection stays open is a network failure.
  const Case cases[] = {
      {"grows past the limit without a length", growing, 4000, UpdateFailure::tooLarge},
      {"announced over a small limit", body(randomBytes(5000)), 4000, UpdateFailure::tooLarge},
      {"fewer bytes than announced", shortBody, DownloaderConfig::kSizeLimit, UpdateFailure::incomplete},
      {"empty", body(QByteArray()), DownloaderConfig::kSizeLimit, UpdateFailure::incomplete},
      {"stalls mid-body", stalledBody, DownloaderConfig::kSizeLimit, UpdateFailure::network},
      {"no headers in time", noHeaders, DownloaderConfig::kSizeLimit, UpdateFailure::network},
      {"500", HttpTestResponse::json("", 500), DownloaderConfig::kSizeLimit, UpdateFailure::network},
  };
  for (const Case& c : cases) {
    installerResponse = c.response;
    DownloaderConfig cfg = config();
    cfg.sizeLimit = c.limit;
    // The two stalls are caught by different timers: the request limit runs while no headers have
    // come, and the idle limit when a started body goes quiet. Just the timer that a case needs is
    // shortened.
    if (c.response.neverRespond) cfg.requestTimeoutMs = 300;
    if (c.response.stallAfterBody) cfg.idleTimeoutMs = 300;
    EXPECT_EQ(failure(download(kUrl, QStringLiteral("2.0.0"), cfg)), c.expected) << c.name;
    EXPECT_TRUE(updateDirs().isEmpty()) << c.name;
  }
}

TEST_F(UpdateDownloadTest, WithoutLengthDownloadsWithoutProgress) {
  HttpTestResponse unsized = body(installer);
  unsized.withLength = false;
  installerResponse = unsized;
  auto future = download();
  ASSERT_TRUE(test::waitFor(future));
  EXPECT_EQ(test::readFileBytes(future.result().path), installer);
  // Without a total size no percentage can be worked out, so the one report is the final 100.
  EXPECT_EQ(progress, std::vector<int>{100});
  future.result().discard();
}

TEST_F(UpdateDownloadTest, RedirectsAreFollowedByHandWithinTheAllowList) {
  // Five redirects (six requests) for each file still download.
  auto five = download(QStringLiteral("https://bucket.example.test/r5/Coinwren-linux.tar.gz"));
  ASSERT_TRUE(test::waitFor(five));
  EXPECT_EQ(test::readFileBytes(five.result().path), installer);
  // Each file takes the requests /r5/ down to /r0/, which makes 6 for the signature and 6 for the
  // installer.
  EXPECT_EQ(server.requests().size(), 12u);
  five.result().discard();

  // Starting at /r6/ would need a sixth redirect. Going over the limit is reported in the same way
  // as a target outside the allow-list.
  EXPECT_EQ(failure(download(QStringLiteral("https://bucket.example.test/r6/Coinwren-linux.tar.gz"))),
            UpdateFailure::untrustedUrl);

  struct Case {
    const char* name;
    QByteArray location;
    UpdateFailure expected;
  };
  const Case cases[] = {
      {"unlisted host", "https://evil.example.test/Coinwren-linux.tar.gz", UpdateFailure::untrustedUrl},
      {"other port", "https://bucket.example.test:8443/Coinwren-linux.tar.gz", UpdateFailure::untrustedUrl},
      {"plain http", "http://bucket.example.test/Coinwren-linux.tar.gz", UpdateFailure::untrustedUrl},
      {"no location", QByteArray(), UpdateFailure::network},
      {"empty location", "", UpdateFailure::network},
  };
  for (const Case& c : cases) {
    // The redirect answers the signature request, which comes first, so a refusal here ends the
    // download before the installer is asked for.
    signatureResponse = HttpTestResponse::redirect(307, c.location);
    EXPECT_EQ(failure(download()), c.expected) << c.name;
  }
  // The transport's record covers all downloads in this test, so it shows that the refused targets
  // were never contacted, not just that the downloads failed. The argument of port() is what it
  // returns for an address without an explicit port.
  for (const QUrl& url : transport.requested()) {
    EXPECT_NE(url.host(), QStringLiteral("evil.example.test"));
    EXPECT_NE(url.port(443), 8443);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
  }
}

TEST_F(UpdateDownloadTest, StaleFolderSweep) {
  const QDir root(tmp.path());
  // The stale folder has a nested folder with a file in it, so removing it takes a recursive
  // delete.
  ASSERT_TRUE(root.mkpath(QStringLiteral("cw-update-old/nested")));
  QFile(root.filePath(QStringLiteral("cw-update-old/nested/Coinwren-linux.tar.gz"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(root.mkpath(QStringLiteral("keep-me")));
  // This has the prefix of a working folder but is a plain file, and the sweep must leave it
  // alone.
  QFile plain(root.filePath(QStringLiteral("cw-update-note")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  test::TempDir outside;
  QFile precious(outside.file(QStringLiteral("precious.txt")));
  ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
  precious.write("keep");
  precious.close();
  // The link also matches the prefix, but its target lies outside the temporary folder. Both the
  // link and the file behind it must survive.
  ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("cw-update-link"))));

  auto future = download();
  ASSERT_TRUE(test::waitFor(future));
  const VerifiedInstaller v = future.result();

  EXPECT_FALSE(root.exists(QStringLiteral("cw-update-old")));
  EXPECT_TRUE(root.exists(QStringLiteral("keep-me")));
  EXPECT_TRUE(root.exists(QStringLiteral("cw-update-note")));
  EXPECT_TRUE(QFileInfo::exists(outside.file(QStringLiteral("precious.txt"))));
  QStringList expected{QFileInfo(v.directory).fileName(), QStringLiteral("cw-update-link")};
  // The new folder has a random name, so its place relative to the link is unknown. Both lists are
  // sorted before they are compared.
  expected.sort();
  QStringList dirs = updateDirs();
  dirs.sort();
  EXPECT_EQ(dirs, expected);

  // A later download sweeps this one's folder (the app ended with it open).
  auto next = download();
  ASSERT_TRUE(test::waitFor(next));
  // The first installer was not discarded and its handle is still open, so an open handle does not
  // protect a folder from the next sweep.
  EXPECT_FALSE(QFileInfo::exists(v.directory));
  EXPECT_TRUE(QFileInfo::exists(next.result().path));
  next.result().discard();
}

TEST_F(UpdateDownloadTest, LaunchRevealsOnLinuxAndDiscardsOnFailure) {
  auto future = download();
  ASSERT_TRUE(test::waitFor(future));
  const VerifiedInstaller v = future.result();
  FakeLauncher launcher;
  // A launch that succeeds leaves the file and its folder in place, because whoever opens it still
  // needs them.
  v.launch(launcher);
#if defined(Q_OS_WIN)
  EXPECT_EQ(launcher.started, QStringList{v.path});
#else
  EXPECT_EQ(launcher.revealed, QStringList{v.path});
  EXPECT_TRUE(launcher.started.isEmpty());  // never executed here
#endif
  EXPECT_TRUE(QFileInfo::exists(v.path));

  launcher.failWith = QStringLiteral("no file manager");
  // The second launch uses the same installer with a launcher that reports an error. The error
  // becomes an exception, and before it reaches the caller the folder is deleted and the handle
  // closed.
  EXPECT_THROW(v.launch(launcher), FileSystemError);
  EXPECT_FALSE(QFileInfo::exists(v.directory));
  EXPECT_FALSE(v.handle->isOpen());
}

TEST_F(UpdateDownloadTest, CancelAbortsTheTransferAndLeavesNothing) {
  // Half the announced bytes arrive, then the server goes quiet.
  HttpTestResponse stalled = body(installer.left(installer.size() / 2));
  stalled.announcedLength = installer.size();
  stalled.stallAfterBody = true;
  installerResponse = stalled;
  auto cancel = std::make_shared<DownloadCancel>();
  UpdateDownloader downloader(transport, UpdateUrlPolicy(test::testEndpoints()), config());
  auto future = downloader.download(kUrl, QStringLiteral("2.0.0"), [this](int p) { progress.push_back(p); }, cancel);
  // Waiting for both a progress report and a working folder makes sure that the cancel meets a
  // running transfer with something to clean up.
  ASSERT_TRUE(test::waitFor([&] { return !progress.empty() && !updateDirs().isEmpty(); }));
  EXPECT_FALSE(future.isFinished());

  cancel->cancel();
  // A cancelled download has no failure reason of its own and ends as network.
  EXPECT_EQ(failure(future), UpdateFailure::network);
  EXPECT_TRUE(updateDirs().isEmpty());
  // Half of the 300,000 bytes were sent, so progress stands at about 50 percent and neither the 99
  // nor the final 100 may appear.
  EXPECT_LT(progress.back(), 99);
}

TEST_F(UpdateDownloadTest, CancelBeforeTheStartSendsNothing) {
  auto cancel = std::make_shared<DownloadCancel>();
  // The cancel is set before the download is asked for, so the downloader has to look at its state
  // at the start and not just wait for a change.
  cancel->cancel();
  UpdateDownloader downloader(transport, UpdateUrlPolicy(test::testEndpoints()), config());
  auto future = downloader.download(kUrl, QStringLiteral("2.0.0"), {}, cancel);
  EXPECT_EQ(failure(future), UpdateFailure::network);
  // Running the event loop gives any request that was still queued a chance to go out before the
  // server's list is checked.
  test::pumpEvents();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(updateDirs().isEmpty());

  // A cancel after the download finished changes nothing.
  auto late = std::make_shared<DownloadCancel>();
  // The same downloader is used again with a fresh cancel object, so the earlier cancel must not
  // affect it.
  auto done = downloader.download(kUrl, QStringLiteral("2.0.0"), {}, late);
  ASSERT_TRUE(test::waitFor(done));
  const VerifiedInstaller v = done.result();
  late->cancel();
  // A reaction to the late cancel could be queued, so events are processed before the file and its
  // handle are checked.
  test::pumpEvents();
  EXPECT_TRUE(QFileInfo::exists(v.path));
  EXPECT_TRUE(v.handle->isOpen());
  v.discard();
}
