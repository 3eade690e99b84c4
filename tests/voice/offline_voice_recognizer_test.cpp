/*
 * Drives the offline voice recogniser from model download to transcript text, using a loopback
 * server, a fake speech library and audio chunks pushed by hand. The preparation tests set a
 * VoiceRig's fields and server handler first, then make the recogniser, run prepare, and judge the
 * outcome by progress, error, the requests received and the files on disk. The archive tests call
 * the zip extractor directly with their own limits. The transcript tests prepare a recogniser,
 * start a stream and collect its signals through Capture. The last test replaces the lookup and
 * launch of the sound settings program with its own functions.
 */
#include <gtest/gtest.h>

#include <QDirIterator>

#include "features/ai/finance_builder/components/speech/safe_zip_extractor.h"
#include "features/ai/finance_builder/components/speech/voice_model_settings.h"
#include "platform/sound_settings.h"
#include "voice/voice_test_support.h"

namespace cw::test {
namespace {

// Paths come back relative to root and sorted, because the iterator promises no order and the
// tests compare whole lists. Hidden and system entries are included so that a leftover temporary
// file or dangling link shows up too. Folders are not listed, so an empty result still allows
// empty folders; tests that care about those check them separately.
QStringList filesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

// The archive written where a test can open it.
QString archiveFile(const TempDir& dir, const QByteArray& zip) {
  const QString path = dir.file(QStringLiteral("archive.zip"));
  writeFileAt(path, zip);
  return path;
}

// Bytes that do not compress, so the archive arrives in several chunks.
QByteArray noise(int size) {
  // The buffer starts with undefined contents; the loop below assigns every byte before it is
  // returned.
  QByteArray out(size, Qt::Uninitialized);
  quint32 x = 12345;
  for (char& c : out) {
    // A linear congruential step that relies on quint32 wrapping at 2^32. The fixed seed gives the
    // same bytes on every run, so archive sizes stay the same. The top byte is taken because the
    // low bits of such a generator repeat after short periods and would compress; the first byte
    // from 12345 is 0xD3.
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  return out;
}

TEST(VoicePreparation, ProgressRunsThroughDownloadCheckUnpackAndLoad) {
  for (const bool withLength : {true, false}) {
    SCOPED_TRACE(withLength ? "with a content length" : "without a content length");
    VoiceRig rig;
    // Big enough to come in several chunks.
    rig.archive = makeZip({{modelPath(QStringLiteral("am/final.mdl")), "model"},
                           {modelPath(QStringLiteral("graph/HCLr.fst")), noise(300000)}});
    rig.serve(rig.archive, withLength);
    auto r = rig.make();
    // prepare hands back the progress values and the error together, so the order of the stages
    // can be checked afterwards.
    const Prepared p = prepare(*r);
    ASSERT_TRUE(p.done);
    // The streamed text is evaluated only when the expectation fails, that is when an error is
    // present, so the dereference is not reached on success.
    EXPECT_FALSE(p.error) << p.error->toStdString();
    // Six is the least that keeps the slices below valid: one opening value and five closing ones.
    // With exactly six, begin + 1 equals end - 5 and the middle is empty, which is the expected
    // result without a content length.
    ASSERT_GE(p.progress.size(), 6u);
    EXPECT_DOUBLE_EQ(p.progress.front(), 0.02);
    const std::vector<double> tail(p.progress.end() - 5, p.progress.end());
    // These five values are the same with and without a length. With a length 0.5 therefore
    // appears twice in a row: once as the last download fraction, checked through during.back(),
    // and once as the first value of this tail.
    EXPECT_EQ(tail, (std::vector<double>{0.5, 0.55, 0.6, 0.9, 1.0}));
    const std::vector<double> during(p.progress.begin() + 1, p.progress.end() - 5);
    if (withLength) {
      ASSERT_FALSE(during.empty());
      EXPECT_DOUBLE_EQ(during.back(), 0.5);
      // Equal neighbours are allowed; only a step backwards fails.
      for (size_t i = 1; i < during.size(); ++i) EXPECT_GE(during[i], during[i - 1]);
    } else {
      EXPECT_TRUE(during.empty()) << "no fraction without a length";
    }
    EXPECT_TRUE(r->isReady());
    EXPECT_TRUE(QFileInfo::exists(rig.modelDir() + QStringLiteral("/am/final.mdl")));
    // Comparing the unpacked size with the 300000 bytes put in shows that the chunks were joined
    // completely.
    EXPECT_TRUE(QFileInfo(rig.modelDir() + QStringLiteral("/graph/HCLr.fst")).size() == 300000);
    EXPECT_FALSE(QFileInfo::exists(rig.archivePath())) << "the archive goes after unpacking";
    ASSERT_EQ(rig.server.requests().size(), 1u);
    EXPECT_EQ(rig.transport.requested().front().toString(),
              QStringLiteral("https://models.test/vosk-model-small-en-us-0.15.zip"));
  }
}

TEST(VoicePreparation, ValidFolderLoadsWithoutAnyRequest) {
  VoiceRig rig;
  rig.installModel();
  auto r = rig.make();
  const Prepared p = prepare(*r);
  EXPECT_FALSE(p.error);
  // Only the loading steps report here. The 0.02 opening and the download and unpacking values are
  // absent because the installed folder is accepted as it stands.
  EXPECT_EQ(p.progress, (std::vector<double>{0.9, 1.0}));
  EXPECT_TRUE(rig.server.requests().empty());
  EXPECT_EQ(FakeVosk::state().modelsLoaded, 1);
  EXPECT_EQ(FakeVosk::state().recognizersMade, 1);
}

TEST(VoicePreparation, FolderWithoutMarkerIsDeletedAndDownloadedAgain) {
  VoiceRig rig;
  // The folder exists but holds nothing except this file, so the presence of the folder alone must
  // not count as an installed model. The checks below also show that the old contents are removed
  // and not merged with the new ones.
  writeFileAt(rig.modelDir() + QStringLiteral("/leftover.txt"), "half an unpacking");
  auto r = rig.make();
  const Prepared p = prepare(*r);
  EXPECT_FALSE(p.error);
  EXPECT_EQ(rig.server.requests().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(rig.modelDir() + QStringLiteral("/leftover.txt")));
  EXPECT_TRUE(QFileInfo::exists(rig.modelDir() + QStringLiteral("/am/final.mdl")));
}

TEST(VoicePreparation, FailuresGiveTheirMessages) {
  struct Case {
    const char* name;
    std::function<void(VoiceRig&)> arrange;
    // Three states matter: no value leaves the digest to the rig, an empty string stands for a
    // build without one, and any other text is used as given.
    std::optional<QString> digest;
    QString message;
    bool requested;
    bool archiveLeft;
  };
  // It has the full 64 characters, so it gets past the configuration check that turns away
  // "abc123" before any request. The mismatch can then show only after the download, which is why
  // that case expects a request.
  const QString wrongDigest(64, QLatin1Char('0'));
  const Case cases[] = {
      {"digest mismatch", [](VoiceRig&) {}, wrongDigest,
       QStringLiteral("Voice model download was corrupted. Please try again."), true, false},
      {"not found",
       [](VoiceRig& rig) { rig.server.setHandler([](const HttpTestRequest&) { return HttpTestResponse::json("{}", 404); }); },
       std::nullopt, QStringLiteral("Download failed: HTTP 404"), true, false},
      {"server error",
       [](VoiceRig& rig) { rig.server.setHandler([](const HttpTestRequest&) { return HttpTestResponse::json("{}", 503); }); },
       std::nullopt, QStringLiteral("Download failed: HTTP 503"), true, false},
      {"no digest configured", [](VoiceRig&) {}, QString(),
       QStringLiteral("Voice model download is not configured in this build"), false, false},
      {"short digest", [](VoiceRig&) {}, QStringLiteral("abc123"),
       QStringLiteral("Voice model download is not configured in this build"), false, false},
      {"unloadable model", [](VoiceRig& rig) {
         // The archive must be replaced before serve and before make. This case has to pass the
         // digest check and unpack, so that the failure comes from loading the model.
         rig.archive = modelZip("broken");
         rig.serve(rig.archive);
       },
       std::nullopt, QStringLiteral("Failed to load model"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceRig rig;
    c.arrange(rig);
    auto r = rig.make(c.digest);
    const Prepared p = prepare(*r);
    ASSERT_TRUE(p.done);
    // An optional without a value compares unequal to any string, so a preparation that wrongly
    // succeeds fails here as well.
    EXPECT_EQ(p.error, c.message);
    EXPECT_EQ(!rig.server.requests().empty(), c.requested);
    // No case in the table expects the archive to remain, whether the failure came before the
    // download, during the check or at loading.
    EXPECT_EQ(QFileInfo::exists(rig.archivePath()), c.archiveLeft);
    EXPECT_FALSE(r->isReady());
  }
}

TEST(VoicePreparation, OnlyHttpsAddressesAreUsed) {
  const QString digest(64, QLatin1Char('a'));
  struct Case {
    QString url;
    bool usable;
  };
  const Case cases[] = {{QStringLiteral("https://models.test/m.zip"), true},
                        {QStringLiteral("http://models.test/m.zip"), false},
                        {QStringLiteral("file:///tmp/m.zip"), false},
                        {QStringLiteral("https://user:pw@models.test/m.zip"), false},
                        {QStringLiteral(""), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    const VoiceModelSettings settings{c.url, digest, 1000};
    // problem() gives no value for usable settings and a message otherwise, hence the negation.
    // The digest and the bound are valid in all these cases, so the address alone decides; a user
    // name and password in an https address are enough to refuse it.
    EXPECT_EQ(!settings.problem(), c.usable);
  }
  // Upper-case hex digits are accepted, while one character more than 64 is a problem.
  const VoiceModelSettings upper{QStringLiteral("https://models.test/m.zip"), digest.toUpper(), 1000};
  EXPECT_FALSE(upper.problem());
  const VoiceModelSettings tooLong{QStringLiteral("https://models.test/m.zip"), digest + QLatin1Char('a'), 1000};
  EXPECT_TRUE(tooLong.problem());
  // Without a bound nothing is downloaded; the build always gives one.
  const VoiceModelSettings unbounded{QStringLiteral("https://models.test/m.zip"), digest};
  EXPECT_EQ(unbounded.problem(), QStringLiteral("Voice model download is not configured in this build"));
  EXPECT_GT(VoiceModelSettings::fromBuild().maxBytes, 0);
}

// The bound travels with the address: a larger announced length is refused
// before a byte is taken, an unannounced body is stopped once it passes it.
TEST(VoicePreparation, DownloadsPastTheMaximumStopAndLeaveNothing) {
  struct Case {
    const char* name;
    bool withLength;
    qint64 slack;    // the maximum minus the archive's size
    bool announced;  // the length header claims more than the maximum, the body then stalls
    bool refused;
  };
  // The refused pair goes one byte over the maximum by different means: the first through a header
  // claiming maxBytes + 1, the second through a real body of maxBytes + 1 bytes. The other pair
  // has a body of exactly maxBytes, which shows that the limit is inclusive.
  const Case cases[] = {
      {"announced above the maximum", true, 0, true, true},
      {"unannounced above the maximum", false, -1, false, true},
      {"announced at the maximum", true, 0, false, false},
      {"unannounced at the maximum", false, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceRig rig;
    rig.archive = makeZip({{modelPath(QStringLiteral("am/final.mdl")), "model"},
                           {modelPath(QStringLiteral("graph/HCLr.fst")), noise(300000)}});
    rig.serve(rig.archive, c.withLength);
    // For an archive of N bytes, slack -1 sets the maximum to N - 1, so the last byte is one too
    // many; slack 0 sets it to N, which just fits. This has to happen before make, which builds
    // the recogniser from the rig's fields.
    rig.maxBytes = rig.archive.size() + c.slack;
    if (c.announced)
      rig.serveShaped(rig.archive.left(100), [claimed = rig.maxBytes + 1](HttpTestResponse& r) {
        r.announcedLength = claimed;
        // After 100 bytes the body goes silent. A download that ignored the header would end with
        // the stalled message instead, so the size message expected below shows that the announced
        // length alone was enough to refuse.
        r.stallAfterBody = true;
      });
    auto r = rig.make();
    const Prepared p = prepare(*r);
    ASSERT_TRUE(p.done);
    if (!c.refused) {
      EXPECT_FALSE(p.error) << p.error->toStdString();
      EXPECT_TRUE(r->isReady());
      continue;
    }
    EXPECT_EQ(p.error, QStringLiteral("Voice model download is larger than %1 bytes").arg(rig.maxBytes));
    EXPECT_FALSE(QFileInfo::exists(rig.archivePath()));
    // Covers the whole temporary folder, so a partial archive under another name would be found
    // too.
    EXPECT_TRUE(filesBelow(rig.dir.path()).isEmpty()) << filesBelow(rig.dir.path()).join(u',').toStdString();
    EXPECT_FALSE(r->isReady());
  }
}

// A server that keeps sending a byte now and then never meets the idle limit;
// the whole download's deadline ends it.
TEST(VoicePreparation, TricklingServerMeetsTheDeadline) {
  VoiceRig rig;
  // With 20 ms between sends, about 50 sends fit into the 1000 ms allowed. The error text differs
  // from the stalled one, so the test can tell which of the two limits ended the download.
  rig.totalMs = 1000;
  rig.serveShaped(rig.archive, [](HttpTestResponse& r) { r.trickleMs = 20; });
  auto r = rig.make();
  const Prepared p = prepare(*r);
  ASSERT_TRUE(p.done) << "a trickling download must end";
  EXPECT_EQ(p.error, QStringLiteral("Voice model download took too long. Please try again."));
  EXPECT_FALSE(r->isReady());
  EXPECT_FALSE(QFileInfo::exists(rig.modelDir()));
}

TEST(VoicePreparation, MissingLibraryFailsWithItsReasonAndDownloadsNothing) {
  VoiceRig rig;
  auto s = rig.services();
  // Replaces the library lookup with one that fails and fills in the reason, which must arrive
  // unchanged as the preparation's error. No model is installed here, so a download would
  // otherwise be due; the empty request list shows that the library is looked up first.
  s.api = [](QString& reason) -> const VoskApi* {
    reason = QStringLiteral("The speech library is not installed (libvosk.so: cannot open)");
    return nullptr;
  };
  OfflineVoiceRecognizer r(std::move(s));
  const Prepared p = prepare(r);
  EXPECT_EQ(p.error, QStringLiteral("The speech library is not installed (libvosk.so: cannot open)"));
  EXPECT_TRUE(rig.server.requests().empty());
}

TEST(VoicePreparation, StalledServerTimesOutAndTheNextTryReplacesThePartialArchive) {
  VoiceRig rig;
  rig.idleMs = 1000;
  // Half the announced body, then silence on an open connection.
  const QByteArray archive = rig.archive;
  // The handler keeps its own copy of the archive because it runs later, when the request arrives.
  // The full size is announced but only half is sent, so the client goes on waiting until the 1000
  // ms idle limit ends it.
  rig.server.setHandler([archive](const HttpTestRequest&) {
    HttpTestResponse r;
    r.body = archive.left(archive.size() / 2);
    r.announcedLength = archive.size();
    r.stallAfterBody = true;
    return r;
  });
  auto r = rig.make();
  const Prepared stalled = prepare(*r);
  ASSERT_TRUE(stalled.done) << "a stalled download must end";
  EXPECT_EQ(stalled.error, QStringLiteral("Download stalled -- no data received. Please try again."));
  EXPECT_EQ(QFileInfo(rig.archivePath()).size(), archive.size() / 2) << "the partial archive stays";

  rig.serve(archive);
  // The same recogniser is used again, so a failed preparation must not block a later one. The
  // server now sends the full archive; had those bytes been added to the half left on disk, the
  // digest would no longer match.
  const Prepared retried = prepare(*r);
  EXPECT_FALSE(retried.error);
  EXPECT_TRUE(r->isReady());
  EXPECT_FALSE(QFileInfo::exists(rig.archivePath()));
  EXPECT_EQ(rig.server.requests().size(), 2u);
}

TEST(VoicePreparation, ServerThatNeverAnswersTimesOut) {
  VoiceRig rig;
  rig.idleMs = 1000;
  rig.server.setHandler([](const HttpTestRequest&) {
    HttpTestResponse r;
    // Without even a response header, the idle limit must already count while waiting for the
    // first data, and it gives the same message as a stall in the middle of the body.
    r.neverRespond = true;
    return r;
  });
  auto r = rig.make();
  const Prepared p = prepare(*r);
  ASSERT_TRUE(p.done);
  EXPECT_EQ(p.error, QStringLiteral("Download stalled -- no data received. Please try again."));
}

TEST(VoicePreparation, UnsafeArchiveEntriesAreRejectedAndNothingIsWrittenOutside) {
  struct Case {
    const char* name;
    ZipEntry bad;
  };
  // The third field, given only in the last case, marks the entry as a symbolic link whose content
  // is its target. Backslash and drive forms are included because names that are harmless on one
  // platform are paths on another.
  const Case cases[] = {
      {"parent segment", {QStringLiteral("../x"), "escaped"}},
      {"nested parent segment", {modelPath(QStringLiteral("../../x")), "escaped"}},
      {"absolute name", {QStringLiteral("/tmp/cw-voice-absolute-x"), "escaped"}},
      {"drive prefix", {QStringLiteral("C:/x"), "escaped"}},
      {"backslash parent", {QStringLiteral("..\\x"), "escaped"}},
      {"symbolic link", {modelPath(QStringLiteral("am/link")), "/etc/passwd", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceRig rig;
    // The bad entry comes last: the good ones before it must not be written either.
    rig.archive = makeZip({{modelPath(QStringLiteral("am/final.mdl")), "model"}, c.bad});
    rig.serve(rig.archive);
    auto r = rig.make();
    const Prepared p = prepare(*r);
    ASSERT_TRUE(p.done);
    ASSERT_TRUE(p.error);
    // The rest of the message depends on what is wrong with the entry, so only the shared
    // beginning is compared.
    EXPECT_TRUE(p.error->startsWith(QStringLiteral("Voice model archive has "))) << p.error->toStdString();
    EXPECT_FALSE(QFileInfo::exists(rig.modelDir())) << "no model folder is left";
    EXPECT_TRUE(filesBelow(rig.dir.path()).isEmpty()) << filesBelow(rig.dir.path()).join(u',').toStdString();
    // This path lies outside the temporary folder, where filesBelow cannot see it, and therefore
    // needs its own check.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/cw-voice-absolute-x")));
    EXPECT_FALSE(r->isReady());
  }
}

// The archive unpacks into a fresh folder of its own: entries beside the
// model folder never touch what "voice_models" already holds, and only the
// model folder, whole, moves into place.
TEST(VoicePreparation, EntriesBesideTheModelNeverReachTheFilesAlreadyThere) {
  VoiceRig rig;
  writeFileAt(rig.modelsDir() + QStringLiteral("/notes.txt"), "mine");
  rig.archive = makeZip({{modelPath(QStringLiteral("am/final.mdl")), "model"},
                         {QStringLiteral("notes.txt"), "overwritten"},
                         {QStringLiteral("other-model/am/final.mdl"), "stray"}});
  rig.serve(rig.archive);
  auto r = rig.make();
  const Prepared p = prepare(*r);
  ASSERT_TRUE(p.done);
  EXPECT_FALSE(p.error) << p.error->toStdString();
  EXPECT_TRUE(r->isReady());
  // The list is exact: the user's file and the model remain, and the stray other-model folder from
  // the archive is gone. Folders are checked separately further down, since an empty unpacking
  // folder would not appear in this list.
  EXPECT_EQ(filesBelow(rig.modelsDir()), (QStringList{"notes.txt", "vosk-model-small-en-us-0.15/am/final.mdl"}));
  QFile notes(rig.modelsDir() + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
  EXPECT_EQ(notes.readAll(), QByteArray("mine"));
  EXPECT_TRUE(QDir(rig.modelsDir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot) ==
              QStringList{"vosk-model-small-en-us-0.15"})
      << "no unpacking folder is left";

  // An archive without the model folder leaves nothing at all.
  VoiceRig empty;
  empty.archive = makeZip({{QStringLiteral("readme.txt"), "no model here"}});
  empty.serve(empty.archive);
  auto e = empty.make();
  const Prepared q = prepare(*e);
  ASSERT_TRUE(q.done);
  // An archive that unpacks without trouble but brings no model folder ends with the same message
  // as a model the library cannot load.
  EXPECT_EQ(q.error, QStringLiteral("Failed to load model"));
  EXPECT_TRUE(filesBelow(empty.dir.path()).isEmpty()) << filesBelow(empty.dir.path()).join(u',').toStdString();
}

TEST(SafeZipArchive, EntryNamesAreJudged) {
  struct Case {
    const char* name;
    bool safe;
  };
  // A name is judged by its segments, with backslash counted as a separator. "a..b/c" passes
  // because the dots are part of a longer segment, while "a/../b" fails although it would resolve
  // to a place inside the folder. "c:relative" fails on the drive prefix even without a slash
  // after it.
  const Case cases[] = {{"model/am/final.mdl", true}, {"model/", true},     {"a/./b", true},
                        {"..", false},                {"a/../b", false},     {"/abs", false},
                        {"\\abs", false},             {"c:relative", false}, {"a\\..\\b", false},
                        {"", false},                  {"a..b/c", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!unsafeZipEntryName(QString::fromUtf8(c.name)), c.safe);
  }
}

// A link already below the folder, on the way to an entry or in its place,
// is refused before anything is made: no folder appears outside, no file
// inside, and what the link points to is untouched.
TEST(SafeZipArchive, LinkOnDiskDoesNotCarryWritesOutside) {
  struct Case {
    const char* name;
    QString link;  // below the folder
    bool toFolder;
    QString entry;
  };
  const Case cases[] = {
      {"a folder on the way", QStringLiteral("model"), true, QStringLiteral("model/sub/deeper/x")},
      {"a folder entry through it", QStringLiteral("model"), true, QStringLiteral("model/sub/")},
      {"the file's own place", QStringLiteral("model/x"), false, QStringLiteral("model/x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString root = dir.file(QStringLiteral("voice_models"));
    const QString outside = dir.file(QStringLiteral("outside"));
    writeFileAt(outside + QStringLiteral("/keep.txt"), "theirs");
    // Creates the folder that will hold the link: the root itself for "model", and root/model for
    // "model/x". Without it the link could not be made.
    QDir().mkpath(QFileInfo(root + QLatin1Char('/') + c.link).path());
    ASSERT_TRUE(QFile::link(c.toFolder ? outside : outside + QStringLiteral("/keep.txt"),
                            root + QLatin1Char('/') + c.link));
    // "first/y" is harmless and comes before the entry that meets the link. If the links were
    // checked only as each entry is written, root/first would exist by the time of the refusal,
    // which the last check in the loop rules out.
    const QString path = archiveFile(dir, makeZip({{QStringLiteral("first/y"), "inside"}, {c.entry, "escaped"}}));
    SafeZipArchive archive(path);
    try {
      archive.extractTo(root);
      ADD_FAILURE() << "no refusal";
    } catch (const ZipExtractError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Voice model folder has a link in the way: ")))
          << e.message().toStdString();
    }
    // Folders are listed as well, so a "sub" folder made through the link would show up beside
    // keep.txt.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keep.txt"});
    QFile kept(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "theirs");
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/first"))) << "nothing is made before the refusal";
  }
  TempDir dir;
  // A file that is no zip archive is refused by the constructor, before extractTo can be called.
  EXPECT_THROW(SafeZipArchive(archiveFile(dir, QByteArray("not a zip"))), ZipExtractError);
}

// The caps hold whatever the archive declares: too many entries and too many
// declared bytes are refused before writing, bytes beyond what the headers
// claim are stopped while writing, and what was written before goes again.
TEST(SafeZipArchive, EntryAndByteCapsLeaveNothingBehind) {
  const ZipExtractLimits limits{.maxEntries = 3, .maxBytes = 2 * 1024 * 1024};
  struct Case {
    const char* name;
    QByteArray zip;
    QString message;
  };
  const QByteArray big(3 * 1024 * 1024, 'a');
  // In the second case two entries declare 1.5 MB each: either fits under the 2 MB cap, but their
  // sum of 3 MB does not, although the real contents are tiny. In the third, 5 bytes are declared
  // per entry, so the headers pass and the 3 MB body has to be caught while it is being written,
  // after "m/sub/a" is already on disk.
  const Case cases[] = {
      {"four entries",
       makeZip({{"m/a", "1"}, {"m/b", "2"}, {"m/c", "3"}, {"m/d", "4"}}),
       QStringLiteral("Voice model archive has too many entries (4; at most 3)")},
      {"declared bytes over the cap",
       withDeclaredSizes(makeZip({{"m/a", "small"}, {"m/b", "small"}}), 1536 * 1024),
       QStringLiteral("Voice model archive has more than 2 MB to unpack")},
      {"more bytes than declared",
       withDeclaredSizes(makeZip({{"m/sub/a", "first"}, {"m/sub/b", big}}), 5),
       QStringLiteral("Voice model archive has more than 2 MB to unpack")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString root = dir.file(QStringLiteral("voice_models"));
    writeFileAt(root + QStringLiteral("/other.txt"), "kept");
    SafeZipArchive archive(archiveFile(dir, c.zip));
    try {
      archive.extractTo(root, limits);
      ADD_FAILURE() << "no refusal";
    } catch (const ZipExtractError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    // The listing includes folders, so "m" and "m/sub" must be removed along with the files, while
    // other.txt, which was there before, must stay.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"other.txt"});
  }
  // At the caps everything is written.
  TempDir dir;
  // Exactly three entries and exactly 1 MB of content, so both caps are reached but not passed.
  // The empty file and the folder entry add nothing to the byte total.
  SafeZipArchive exact(archiveFile(dir, makeZip({{"m/a", QByteArray(1024 * 1024, 'b')}, {"m/b", ""}, {"m/c/", ""}})));
  exact.extractTo(dir.file(QStringLiteral("out")), {.maxEntries = 3, .maxBytes = 1024 * 1024});
  EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("out/m/a"))).size(), 1024 * 1024);
  EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("out/m/c"))).isDir());
}

// The preparation unpacks with the caps in force and keeps nothing of a
// refused archive; a link in the model's own place is replaced, not emptied.
TEST(VoicePreparation, OversizedArchivesAreRefusedAndLinksInTheModelsPlaceAreNotFollowed) {
  std::vector<ZipEntry> many{{modelPath(QStringLiteral("am/final.mdl")), "model"}};
  // Together with the model file above, the loop brings the count to one more than the default
  // maximum: 1 + 1000 = 1001, the number quoted in the message.
  for (int i = 0; i < ZipExtractLimits::kDefaultMaxEntries; ++i)
    many.push_back({modelPath(QStringLiteral("graph/part%1")).arg(i), "x"});
  struct Case {
    const char* name;
    QByteArray zip;
    QString message;
  };
  // In the second case each of the two entries declares 200 MB, which is under the 256 MB cap
  // alone; the total of 400 MB is what gets refused. No limits are passed in, so these are the
  // ones preparation applies by itself.
  const Case cases[] = {
      {"too many entries", makeZip(many),
       QStringLiteral("Voice model archive has too many entries (1001; at most 1000)")},
      {"too many declared bytes",
       withDeclaredSizes(makeZip({{modelPath(QStringLiteral("am/final.mdl")), "model"},
                                  {modelPath(QStringLiteral("graph/HCLr.fst")), "fst"}}),
                         200 * 1024 * 1024),
       QStringLiteral("Voice model archive has more than 256 MB to unpack")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceRig rig;
    rig.archive = c.zip;
    rig.serve(rig.archive);
    auto r = rig.make();
    const Prepared p = prepare(*r);
    ASSERT_TRUE(p.done);
    EXPECT_EQ(p.error, c.message);
    EXPECT_TRUE(filesBelow(rig.dir.path()).isEmpty()) << filesBelow(rig.dir.path()).join(u',').toStdString();
    EXPECT_FALSE(QFileInfo::exists(rig.modelDir()));
  }

  VoiceRig rig;
  const QString elsewhere = rig.dir.file(QStringLiteral("elsewhere"));
  writeFileAt(elsewhere + QStringLiteral("/notes.txt"), "theirs");
  QDir().mkpath(rig.modelsDir());
  // The link stands where the model folder belongs and leads to a folder without a model, so
  // preparation has to clear the place and download. Deleting the contents through the link would
  // destroy notes.txt, and unpacking through it would put am/final.mdl into "elsewhere"; the
  // checks below exclude both.
  ASSERT_TRUE(QFile::link(elsewhere, rig.modelDir()));
  auto r = rig.make();
  const Prepared p = prepare(*r);
  EXPECT_FALSE(p.error) << p.error->toStdString();
  EXPECT_TRUE(r->isReady());
  EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/notes.txt"))) << "what the link pointed to stays";
  EXPECT_FALSE(QFileInfo(rig.modelDir()).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(rig.modelDir() + QStringLiteral("/am/final.mdl")));
  EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/am/final.mdl")));
}

// Pushes chunks into the capture and collects what the stream carries.
struct Capture {
  std::vector<QString> texts;
  bool closed = false;
  // Null when the capture could not start, and becomes null by itself if the stream is destroyed,
  // so a test can check it before use.
  QPointer<TranscriptStream> stream;

  explicit Capture(const OfflineVoiceRecognizer::Started& started) : stream(started.stream) {
    if (!stream) return;
    // The lambdas hold a plain pointer to this object, and the connections have no receiver that
    // would end them with it. They last until the destructor disconnects them or the stream is
    // gone.
    onText = QObject::connect(stream, &TranscriptStream::transcript, [this](const QString& t) { texts.push_back(t); });
    onClosed = QObject::connect(stream, &TranscriptStream::closed, [this] { closed = true; });
  }
  // A recogniser that outlives the capture still closes its stream.
  ~Capture() {
    QObject::disconnect(onText);
    QObject::disconnect(onClosed);
  }
  // A copy would share the connection handles while the lambdas still wrote to the first object,
  // and destroying either one would cut off both.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

 private:
  QMetaObject::Connection onText;
  QMetaObject::Connection onClosed;
};

TEST(VoiceTranscripts, UtterancesAccumulateAndPartialsFollowThem) {
  VoiceRig rig;
  rig.installModel();
  auto r = rig.make();
  ASSERT_FALSE(prepare(*r).error);
  Capture c(r->startStream());
  ASSERT_TRUE(c.stream);
  // The fake library turns "P:" chunks into partial results and "F:" chunks into finished
  // utterances; the RAW forms pass their JSON on as it is. Nine chunks give six texts, because an
  // empty partial, one that is not JSON and one without the right field emit nothing. Finished
  // text is kept and joined with a space, whereas a partial is only shown after it: "general"
  // gives "hello there general" and is then replaced by "general kenobi".
  for (const char* chunk : {"P:hello", "F:hello there", "P:", "F:", "P:general", "F:general kenobi", "PRAW:not json",
                            "FRAW:{\"text\": 5}", "PRAW:{\"other\": \"x\"}"})
    rig.audio->push(chunk);
  EXPECT_EQ(c.texts, (std::vector<QString>{QStringLiteral("hello"), QStringLiteral("hello there"),
                                           // an utterance with empty text emits the same text again
                                           QStringLiteral("hello there"), QStringLiteral("hello there general"),
                                           QStringLiteral("hello there general kenobi"),
                                           QStringLiteral("hello there general kenobi")}));
}

TEST(VoiceTranscripts, ExtractFieldAnswersOnlyTextFields) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Only a string value in an object counts. A number, null, a missing field, an array or text
  // that is not JSON gives an empty string instead of an error.
  const Case cases[] = {{"{\"text\": \"hi\"}", "hi"}, {"{\"text\": 3}", ""}, {"{}", ""},
                        {"not json", ""},            {"[\"text\"]", ""},    {"{\"text\": null}", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(OfflineVoiceRecognizer::extractField(QString::fromUtf8(c.json), QStringLiteral("text")),
              QString::fromUtf8(c.expected));
  }
}

TEST(VoiceTranscripts, CapturesReuseOneRecognizerAndStartAfresh) {
  VoiceRig rig;
  rig.installModel();
  auto r = rig.make();
  ASSERT_FALSE(prepare(*r).error);
  {
    Capture first(r->startStream());
    rig.audio->push("F:first words");
    bool stopped = false;
    r->stopStream([&] { stopped = true; });
    // The stop reports its end through the callback, possibly after stopStream has returned, so
    // the test waits for it before looking at the closed stream.
    ASSERT_TRUE(waitFor([&] { return stopped; }));
    EXPECT_TRUE(first.closed);
  }
  Capture second(r->startStream());
  rig.audio->push("F:second");
  // "first words" must not reappear: the recognizer object is reused, but the accumulated text
  // starts empty with each capture.
  EXPECT_EQ(second.texts, (std::vector<QString>{QStringLiteral("second")}));
  EXPECT_EQ(FakeVosk::state().recognizersMade, 1);
  EXPECT_EQ(FakeVosk::state().recognizersFreed, 0);
  EXPECT_EQ(rig.audioSources, 1) << "the recorder is made once";
  // Stopping a capture keeps the recognizer and the model for the next one; dispose is what
  // releases both, once each.
  r->dispose();
  EXPECT_EQ(FakeVosk::state().recognizersFreed, 1);
  EXPECT_EQ(FakeVosk::state().modelsFreed, 1);
}

TEST(VoiceTranscripts, LateStopNeverEndsANewerCapture) {
  VoiceRig rig;
  rig.installModel();
  auto r = rig.make();
  ASSERT_FALSE(prepare(*r).error);
  Capture first(r->startStream());
  // Keeps the first stop unfinished, so that the second capture starts while the first is still
  // ending. finishStops later completes it at the moment when it could close the wrong stream.
  rig.audio->holdStops = true;
  r->stopStream();
  Capture second(r->startStream());
  ASSERT_TRUE(second.stream);
  rig.audio->finishStops();  // the first stop ends now
  pumpEvents();
  EXPECT_TRUE(first.closed);
  EXPECT_FALSE(second.closed);
  rig.audio->push("F:still listening");
  EXPECT_EQ(second.texts, (std::vector<QString>{QStringLiteral("still listening")}));
  // Two starts give generation 2; the stop in between does not change the number.
  EXPECT_EQ(r->captureGeneration(), 2);
}

TEST(VoiceTranscripts, FailedStartAndAudioErrorEndTheStream) {
  VoiceRig rig;
  rig.installModel();
  auto r = rig.make();
  ASSERT_FALSE(prepare(*r).error);
  Capture ok(r->startStream());
  // An error from the device in the middle of a capture closes the stream without any call to
  // stopStream. A failure at the start is reported differently: no stream is returned, and the
  // reason is in the error field.
  rig.audio->fail(QStringLiteral("device gone"));
  EXPECT_TRUE(ok.closed);
  rig.audio->failStart = QStringLiteral("busy");
  const OfflineVoiceRecognizer::Started failed = r->startStream();
  EXPECT_FALSE(failed.stream);
  EXPECT_EQ(failed.error, QStringLiteral("busy"));
}

TEST(SoundSettings, FirstInstalledProgramStartsWithFixedArguments) {
  struct Case {
    SoundSettingsPage page;
    QStringList installed;
    QString program;
    QStringList arguments;
  };
  // The first case has two candidates installed and expects gnome-control-center, which fixes the
  // order of preference; pavucontrol is used only when it is the one available. The arguments
  // depend on both the program and the page, and with nothing installed no launch may be
  // attempted.
  const Case cases[] = {
      {SoundSettingsPage::sound, {QStringLiteral("gnome-control-center"), QStringLiteral("pavucontrol")},
       QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("sound")}},
      {SoundSettingsPage::microphonePrivacy, {QStringLiteral("gnome-control-center")},
       QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("microphone")}},
      {SoundSettingsPage::sound, {QStringLiteral("pavucontrol")}, QStringLiteral("/usr/bin/pavucontrol"),
       {QStringLiteral("--tab=4")}},
      {SoundSettingsPage::microphonePrivacy, {QStringLiteral("systemsettings")},
       QStringLiteral("/usr/bin/systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
      {SoundSettingsPage::sound, {}, QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    std::vector<std::pair<QString, QStringList>> started;
    // Stands in for the search for an installed program: a known name gives a path under /usr/bin,
    // an unknown one an empty string, which means not found.
    SoundSettingsSeams seams{[&](const QString& name) {
                               return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
                             },
                             [&](const QString& path, const QStringList& args) {
                               started.emplace_back(path, args);
                               return true;
                             }};
    // The launch function reports success whenever it is called, so a false result can only come
    // from finding no program.
    EXPECT_EQ(openSoundSettings(c.page, seams), !c.program.isEmpty());
    if (c.program.isEmpty()) {
      EXPECT_TRUE(started.empty());
      continue;
    }
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, c.program);
    EXPECT_EQ(started[0].second, c.arguments);
  }
}

}  // namespace
}  // namespace cw::test
