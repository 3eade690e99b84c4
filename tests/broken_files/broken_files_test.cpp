// Every kept broken file (tests/data/broken/<reader>-<what>) goes through the
// reader the app uses for it: each is refused with a message or read without
// harm, never crashes, and the file itself stays as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <map>

#include "core/database/app_database.h"
#include "core/database/fidb_bundle.h"
#include "core/update/update_service.h"
#include "core/update/update_url_policy.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_provider_replies.h"
#include "features/ai/data/excel_table_extractor.h"
#include "features/export/backup_csv_importer.h"
#include "features/export/backup_dump_tables.h"
#include "features/export/backup_service.h"
#include "platform/known_folders.h"
#include "platform/xlsx_reader.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/color_parser.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// What reading one file came to.
struct Outcome {
  bool refused = false;
  QString message;  // the refusal's text
};

// Turns an exception from read into a refusal carrying its text. Error is tried first so that its
// own message() is kept; other standard exceptions give what(). Anything else thrown leaves
// attempt and fails the test.
template <class F>
Outcome attempt(F&& read) {
  try {
    read();
    return {};
  } catch (const Error& e) {
    return {true, e.message()};
  } catch (const std::exception& e) {
    return {true, QString::fromUtf8(e.what())};
  }
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BrokenFiles : public ::testing::Test {
 protected:
  BrokenFiles() : folders(dir.path()) {}

  // Opened on first use, then shared by all the files the loop reads. Rows left by one file would
  // be met by the next, so the archive and CSV importers run inside rolledBack.
  AppDatabase& db() {
    if (!db_) {
      db_ = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(test::testKey(), dir.file("restore.db")));
      db_->customSelect(QStringLiteral("SELECT 1"));
    }
    return *db_;
  }
  BackupService backups() const {
    BackupService::Options o;
    o.keyDerivationIterations = 1;
    return BackupService(folders, o);
  }
  // All the rows of the tags table, to prove a refused restore changed nothing.
  QStringList tagRows() {
    QStringList out;
    for (const QueryRow& r : db().customSelect(QStringLiteral("SELECT id, name FROM tags ORDER BY id")))
      out << r.at(0).toText() + u'|' + r.at(1).toText();
    return out;
  }
  // Runs fn inside a transaction that is not left to commit. When fn returns, the local RollBack
  // type is thrown to leave the transaction by exception and is caught below as success; an Error
  // from fn comes back as a refusal.
  template <class F>
  Outcome rolledBack(F&& fn) {
    struct RollBack {};
    try {
      db().transaction([&] {
        fn();
        throw RollBack{};
      });
    } catch (const RollBack&) {
      return {};
    } catch (const Error& e) {
      return {true, e.message()};
    }
    return {};
  }

  // Declaration order matters: folders takes its path from dir in the constructor, and db_ comes
  // last so that it is destroyed before the directory holding its file.
  test::TempDir dir;
  RootedKnownFolders folders;
  std::unique_ptr<AppDatabase> db_;
};

TEST_F(BrokenFiles, EachIsRefusedClearlyOrReadHarmlesslyAndStaysUnchanged) {
  struct Reader {
    bool mustRefuse;  // a broken file of this kind is never data
    std::function<Outcome(const QString& path, const QByteArray& bytes)> read;
  };
  const UpdateUrlPolicy policy([] {
    ServiceEndpoints e;
    e.releaseHost = QStringLiteral("releases.example.test");
    e.storageFileHost = QStringLiteral("files.example.test");
    e.releaseBucket = QStringLiteral("cw-releases");
    return e;
  }());
  // Keyed by the part of a file's name before its first dash, so a key may hold underscores but no
  // dash. A new kind of kept file needs an entry here.
  const std::map<QString, Reader> readers = {
      {"fidb_bundle",
       {true,
        [&](const QString& path, const QByteArray&) {
          // Removed before each read, so a file found here afterwards can only come from this one.
          const QString out = dir.file("extracted.db");
          QFile::remove(out);
          (void)FidbBundle().readRecoverySalt(path);
          // The salt read above stands outside attempt: it has to cope with a broken bundle
          // without throwing, or the test fails.
          Outcome o = attempt([&] { (void)FidbBundle().extractDbAndMeta(path, out); });
          EXPECT_FALSE(o.refused && QFile::exists(out)) << "a refused bundle leaves no extracted file";
          EXPECT_EQ(FidbBundle().isCompleteBundle(path), !o.refused) << "the start-up check and the reader agree";
          return o;
        }}},
      {"cwbackup",
       {true,
        [&](const QString&, const QByteArray& bytes) {
          const QStringList before = tagRows();
          Outcome o = attempt([&] { (void)backups().importBackup(db(), bytes, QStringLiteral("fuzz")); });
          EXPECT_EQ(tagRows(), before) << "a refused restore changes nothing";
          return o;
        }}},
      {"backup_archive",
       {false,
        [&](const QString&, const QByteArray& bytes) {
          std::vector<ArchiveEntry> entries;
          Outcome o = attempt([&] { entries = BackupService::decodeZip(bytes); });
          // Refusing the container is a valid end. Only entries that decoded go on to the import,
          // whose own refusal counts the same.
          if (o.refused) return o;
          return rolledBack([&] { (void)importArchive(db(), entries); });
        }}},
      {"backup_csv",
       {false,
        [&](const QString&, const QByteArray& bytes) {
          // The first byte picks which dump file the rest is read as, so a kept file needs at
          // least one byte. With 5 dump files, a first byte of 12 gives index 2; the uchar cast
          // keeps bytes from 0x80 up from turning negative.
          const QString text = QString::fromUtf8(bytes.mid(1));
          const DumpFile& file = financialDumpFiles().at(static_cast<uchar>(bytes.at(0)) % financialDumpFiles().size());
          return rolledBack([&] { (void)importCsvFile(db(), file.fileName, text); });
        }}},
      {"xlsx",
       {false,
        [&](const QString&, const QByteArray& bytes) {
          Outcome o = attempt([&] {
            const XlsxWorkbook book = XlsxWorkbook::decode(bytes);
            for (const QString& name : book.sheetNames()) (void)book.sheet(name);
          });
          // The table extractor reads the same bytes on its own. Its refusal is not part of the
          // returned outcome, so its message has to be checked here rather than in the loop.
          const Outcome tables = attempt([&] { (void)extractTablesFromBytes(bytes); });
          if (tables.refused) EXPECT_FALSE(tables.message.isEmpty());
          return o;
        }}},
      {"release_manifest",
       {true,
        [&](const QString&, const QByteArray& bytes) {
          const ManifestReading r = UpdateService::readManifest(bytes, QStringLiteral("1.0.0"), policy);
          // A failure arrives as a value in the result, not as an exception, so it is turned into
          // an Outcome by hand with the failure's name as the message.
          if (!std::holds_alternative<UpdateFailure>(r.result)) return Outcome{};
          return Outcome{true, updateFailureName(std::get<UpdateFailure>(r.result))};
        }}},
      {"ai_replies",
       {false,
        [&](const QString&, const QByteArray& bytes) {
          AiHttpReply reply{200, bytes.mid(1)};
          const Outcome o = attempt([&] { (void)readOpenAiReply(reply); });
          // The plan parser gets the body directly, even when the reply reader refused it. Exactly
          // one half of its pair must be set, never both and never neither.
          const ActionPlanParse plan = parseAndValidateActionPlan(QString::fromUtf8(reply.body));
          EXPECT_NE(plan.first.has_value(), plan.second.has_value());
          if (plan.first) EXPECT_FALSE(plan.first->isEmpty());
          return o;
        }}},
      {"text_values",
       {false,
        [&](const QString&, const QByteArray& bytes) {
          const QString text = QString::fromUtf8(bytes);
          (void)parseCategoryColor(text);
          return attempt([&] { (void)parseAmount(text); });
        }}},
  };

  const QDir broken(QStringLiteral(COINWREN_TEST_DATA_DIR "/broken"));
  const QStringList names = broken.entryList(QDir::Files, QDir::Name);
  // An empty folder would let the loop pass without checking a thing.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const auto reader = readers.find(name.section(u'-', 0, 0));
    ASSERT_NE(reader, readers.end()) << "no reader for this kept file";
    // The reader gets a copy, so a write beside the file cannot reach the source tree.
    const QString path = dir.file(name);
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(broken.filePath(name), path));
    const QByteArray before = readBytes(path);
    const Outcome o = reader->second.read(path, before);
    // A "-readable-" file is damaged only where the reader may do without.
    if (reader->second.mustRefuse && !name.contains(QLatin1String("-readable-")))
      EXPECT_TRUE(o.refused) << "a broken file was taken for data";
    if (o.refused) EXPECT_FALSE(o.message.trimmed().isEmpty()) << "a refusal says why";
    EXPECT_EQ(readBytes(path), before) << "the reader changed the file";
    // A name with ../ followed from the temporary folder would put a file here, one level above
    // it.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/../escape.txt")));
  }
}

}  // namespace
