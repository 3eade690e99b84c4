/*
 * Builds, encrypts, opens and restores backup archives. On export, dumpEntries reads the tables in
 * one transaction, and sealBackup adds the attachment files, zips everything in memory and
 * encrypts it under a key derived from the password. On restore, decryptArchive undoes this into a
 * list of entries, importRows replaces the rows in one transaction, and afterImport handles files
 * and quests once that has committed. Failures before the commit are thrown, while those of the
 * later steps are recorded in the RestoreResult. The order importRows, afterImport, runAfterCommit
 * must be kept.
 */
#include "features/export/backup_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <zip.h>

#include <algorithm>
#include <memory>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/owner_only_files.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/file_system_port.h"
#include "core/database/schema_seeds.h"
#include "core/security/crypto.h"
#include "features/export/backup_csv_writer.h"
#include "features/quests/quest_provider.h"
#include "platform/known_folders.h"
#include "shared/utils/atomic_file.h"

namespace cw {

const QString BackupService::kFileTooLarge =
    QStringLiteral("This backup file is larger than 1 GB and cannot be restored.");
const QString BackupService::kTooSmall = QStringLiteral("File is too small to be a valid backup");
const QString BackupService::kNotABackup = QStringLiteral("Not a valid Coinwren backup file");
const QString BackupService::kWrongPassword = QStringLiteral("Wrong password or corrupted file");
const QString BackupService::kNewerVersion =
    QStringLiteral("This backup was made by a newer version of Coinwren. Update the app, then restore again.");

namespace {

// Both marks are four bytes long. The decrypt methods count on that: the salt starts at 4, and the
// nonce or IV at 4 + 16 = 20.
const QByteArray kMagicV2 = QByteArrayLiteral("CWB2");
const QByteArray kMagicLegacy = QByteArrayLiteral("CWBK");
constexpr int kSaltBytes = 16;
constexpr int kLegacyIvBytes = 16;
const QString kManifestName = QStringLiteral("manifest.json");

// Copies the message, which belongs to the error object, so call this before zip_error_fini.
QString zipError(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

// Discarding closes the archive without writing anything, which is all a read-only archive needs.
struct BackupZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString manifestText(qint64 nowMsValue) {
  // Written by hand: the member order is part of the format.
  return QStringLiteral("{\"schemaVersion\":%1,\"createdAt\":\"%2\"}")
      .arg(BackupService::kSchemaVersion)
      .arg(BackupService::localTimestamp(nowMsValue));
}

// The first entry with the manifest's name decides. A missing, wrongly encoded or malformed
// manifest gives an empty object, not an error, and importRows then goes on without a version
// check.
QJsonObject readManifest(const std::vector<ArchiveEntry>& entries) {
  for (const ArchiveEntry& e : entries) {
    if (e.isDir || e.name != kManifestName) continue;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so hasError has to be asked
    // after this line.
    const QString text = decoder.decode(e.bytes);
    if (decoder.hasError()) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
  }
  return {};
}

// JSON numbers arrive as doubles: 24 and 24.0 pass, while 24.5 and the string "24" do not.
bool isIntegral(const QJsonValue& v) {
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  return d == static_cast<double>(static_cast<qint64>(d));
}

QString manifestValueText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  // Whole numbers are printed before the general case, which keeps six significant digits: 1234567
  // would otherwise read 1.23457e+06.
  if (isIntegral(v)) return QString::number(static_cast<qint64>(v.toDouble()));
  if (v.isDouble()) return QString::number(v.toDouble());
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.isNull()) return QStringLiteral("null");
  // Objects and arrays can be written as JSON only inside a document, so each is wrapped in one
  // first.
  return QString::fromUtf8(QJsonDocument(v.isObject() ? QJsonDocument(v.toObject()) : QJsonDocument(v.toArray()))
                               .toJson(QJsonDocument::Compact));
}

// Puts the header, the totals and the importer's own lines together. Lines about the manifest are
// left out when it lacks the member, as with an empty manifest.
QStringList restoreLogLines(const QJsonObject& manifest, const QStringList& importLog, int inserted, int errors) {
  QStringList lines;
  lines << QStringLiteral("Coinwren Restore Log  [CLEAN RESTORE]")
        << QStringLiteral("Generated: ") + BackupService::localTimestamp(nowMs());
  if (manifest.contains(QStringLiteral("createdAt")))
    lines << QStringLiteral("Backup created: ") + manifestValueText(manifest.value(QStringLiteral("createdAt")));
  if (manifest.contains(QStringLiteral("schemaVersion")))
    lines << QStringLiteral("Backup schema: v%1  (current: v%2)")
                 .arg(manifestValueText(manifest.value(QStringLiteral("schemaVersion"))))
                 .arg(BackupService::kSchemaVersion);
  lines << QString() << QStringLiteral("All existing data was wiped before this restore.") << QString()
        << QStringLiteral("STATUS KEY:") << QStringLiteral("  INSERTED = row written to database")
        << QStringLiteral("  ERROR    = row could not be parsed or inserted (see reason)") << QString()
        << QStringLiteral("OVERALL: inserted=%1  errors=%2").arg(inserted).arg(errors) << QString()
        << QStringLiteral("---") << QString();
  lines << importLog;
  return lines;
}

void writeRestoreLogLines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  // Row numbers and error texts of the user's data: the owner's alone, as every saved file.
  writeFileAtomically(path, bytes);
}

}  // namespace

// The backslash is refused on every platform, so a name is judged the same wherever the backup is
// restored.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
         !name.contains(u'\\') && !name.contains(QChar(0));
}

// Keeps a pointer to the folders, not a copy, so they must outlive this service and its copies.
BackupService::BackupService(const KnownFolders& folders, Options options)
    : folders_(&folders), options_(std::move(options)) {}

QString BackupService::localTimestamp(qint64 epochMs) {
  return QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Looks at the first four bytes alone; a match does not mean that the file can be decrypted.
bool BackupService::hasBackupMagic(const QByteArray& head) {
  return head.startsWith(kMagicV2) || head.startsWith(kMagicLegacy);
}

QString BackupService::attachmentsDir() const {
  return QDir(folders_->applicationSupport()).filePath(QStringLiteral("attachments"));
}

// Writes the archive into a growing memory buffer and then reads that buffer back. Any libzip
// failure that is checked here ends in a FormatError.
QByteArray BackupService::encodeZip(const std::vector<ArchiveEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) throw FormatError(QStringLiteral("zip encoding failed: ") + zipError(&error));
  // On success the archive takes over the target. On failure it still belongs to this method and
  // is freed here.
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(target);
    const QString why = zipError(&error);
    zip_error_fini(&error);
    throw FormatError(QStringLiteral("zip encoding failed: ") + why);
  }
  zip_error_fini(&error);
  // Holds a second reference, because zip_close releases the archive's own and the finished bytes
  // are read from the target afterwards.
  zip_source_keep(target);
  // Drops the archive and the extra reference, then throws. It never returns, so the code after
  // each call can rely on the checked step having worked.
  auto fail = [&](const QString& why) {
    zip_discard(archive);
    zip_source_free(target);
    throw FormatError(QStringLiteral("zip encoding failed: ") + why);
  };
  for (const ArchiveEntry& e : entries) {
    const QByteArray name = e.name.toUtf8();
    if (e.isDir) {
      if (zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) < 0) fail(QString::fromUtf8(zip_strerror(archive)));
      continue;
    }
    // The archive borrows the bytes until zip_close; `entries` outlives it.
    zip_source_t* src = zip_source_buffer(archive, e.bytes.constData(), static_cast<zip_uint64_t>(e.bytes.size()), 0);
    if (!src) fail(QString::fromUtf8(zip_strerror(archive)));
    // Once added, the source belongs to the archive; after a failure it must be freed here. With
    // the overwrite flag, a later entry of the same name replaces the earlier one.
    const zip_int64_t index = zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      fail(QString::fromUtf8(zip_strerror(archive)));
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  }
  // The compression happens here, so this is where the borrowed bytes are read. A failed close
  // leaves the archive open, which is why fail may still discard it.
  if (zip_close(archive) != 0) fail(QString::fromUtf8(zip_strerror(archive)));
  QByteArray out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > 0 &&
      zip_source_open(target) == 0) {
    out.resize(static_cast<qsizetype>(st.size));
    const zip_int64_t n = zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    // A short read is treated like no output, so the check below refuses it and no cut-off archive
    // is returned.
    if (n != static_cast<zip_int64_t>(st.size)) out.clear();
  }
  zip_source_free(target);
  // An empty entry list ends here too, since libzip writes no file for an archive without entries.
  if (out.isEmpty()) throw FormatError(QStringLiteral("zip encoding failed"));
  return out;
}

QByteArray BackupService::readBackupFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FileSystemError(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString());
  if (file.size() > kMaxBackupFileBytes) throw BackupFormatError(kFileTooLarge);
  // Read in pieces up to the limit: one read of limit + 1 bytes reserved
  // a whole gigabyte for every backup, however small.
  QByteArray bytes;
  // Reserves the size seen at the check, so the pieces do not make the buffer grow again and
  // again.
  bytes.reserve(static_cast<qsizetype>(file.size()));
  while (bytes.size() <= kMaxBackupFileBytes) {
    // Allows one byte beyond the limit to be read. That byte ends the loop and lets the check
    // below tell a file of exactly 1 GB, which is accepted, from a larger one.
    const QByteArray piece = file.read(std::min<qint64>(qint64(1) << 20, kMaxBackupFileBytes + 1 - bytes.size()));
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  // A file that grew after the check.
  if (bytes.size() > kMaxBackupFileBytes) throw BackupFormatError(kFileTooLarge);
  return bytes;
}

// Works in two passes: the first checks the declared sizes of all entries, the second inflates
// them. The archive reads straight from `zip`, which must stay unchanged until this returns; the
// entries own their bytes.
std::vector<ArchiveEntry> BackupService::decodeZip(const QByteArray& zip, qint64 maxUncompressed, qint64 maxEntry) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(zip.constData(), static_cast<zip_uint64_t>(zip.size()), 0, &error);
  // The consistency flag makes libzip compare the local headers with the central directory and
  // refuse an archive where they disagree.
  zip_t* raw = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!raw) {
    if (source) zip_source_free(source);
    const QString why = zipError(&error);
    zip_error_fini(&error);
    throw FormatError(QStringLiteral("Not a ZIP archive: ") + why);
  }
  zip_error_fini(&error);
  // From here on the archive is closed on every way out, including the throws below.
  std::unique_ptr<zip_t, BackupZipCloser> archive(raw);
  const zip_int64_t count = zip_get_num_entries(raw, 0);
  std::vector<zip_stat_t> stats(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
  qint64 total = 0;
  // The single size is compared first, so adding it to the total cannot overflow. With the default
  // limits, nine entries of 500 MB each pass the 512 MB limit, but the ninth brings the total to
  // 4500 MB, over 4096, and the archive is refused.
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t& st = stats[static_cast<size_t>(i)];
    zip_stat_init(&st);
    if (zip_stat_index(raw, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_NAME))
      throw FormatError(QStringLiteral("Unreadable ZIP entry"));
    // The declared sizes are checked before anything is inflated.
    if (st.size > static_cast<zip_uint64_t>(std::min(maxEntry, maxUncompressed)) ||
        (total += static_cast<qint64>(st.size)) > maxUncompressed)
      throw BackupFormatError(QStringLiteral("The backup archive is too large to restore"));
  }
  std::vector<ArchiveEntry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t& st = stats[static_cast<size_t>(i)];
    ArchiveEntry e;
    // The name in the stat belongs to the archive, so it is copied while the archive is still
    // open.
    e.name = QString::fromUtf8(st.name);
    e.isDir = e.name.endsWith(u'/');
    // Folders and empty files are not opened; their entries keep empty bytes.
    if (!e.isDir && st.size > 0) {
      std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(raw, static_cast<zip_uint64_t>(i), 0));
      if (!file) throw FormatError(QStringLiteral("Cannot open ZIP entry ") + e.name);
      e.bytes.resize(static_cast<qsizetype>(st.size));
      qint64 got = 0;
      while (got < e.bytes.size()) {
        // One read may return less than was asked for, so the loop goes on until the declared size
        // is reached. Zero before that means the data is shorter than declared.
        const zip_int64_t n = zip_fread(file.get(), e.bytes.data() + got, static_cast<zip_uint64_t>(e.bytes.size() - got));
        if (n <= 0) throw FormatError(QStringLiteral("Cannot inflate ZIP entry ") + e.name);
        got += n;
      }
      char extra;
      // The data has to end exactly at the declared size. One more byte, or an error on this read,
      // refuses the archive, so the limits checked above hold for the real data too.
      if (zip_fread(file.get(), &extra, 1) != 0) throw FormatError(QStringLiteral("ZIP entry larger than declared"));
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

QString BackupService::temporaryFolder() const { return folders_->temporary(); }

QByteArray BackupService::exportBackup(AppDatabase& db, const QString& password) const {
  return sealBackup(dumpEntries(db), password);
}

std::vector<ArchiveEntry> BackupService::dumpEntries(AppDatabase& db) const {
  std::vector<ArchiveEntry> entries;
  std::optional<QString> vaultKeyHex;
  // One transaction covers both table groups and the vault key, so they show the database at the
  // same moment. The document files follow the financial ones.
  CsvMap tables = db.transaction([&] {
    CsvMap map = dumpTables(db, financialDumpFiles());
    CsvMap docs = dumpTables(db, documentDumpFiles());
    map.insert(map.end(), docs.begin(), docs.end());
    vaultKeyHex = db.dao<AppConfigDao>().getValue(QStringLiteral("vault_key"));
    return map;
  });
  // The manifest comes first in the archive. The texts are encoded after the transaction has
  // ended, which keeps it short.
  entries.push_back({kManifestName, false, manifestText(nowMs()).toUtf8()});
  for (auto& [name, text] : tables) entries.push_back({name, false, text.toUtf8()});
  // Without a stored vault key the archive simply has no such entry.
  if (vaultKeyHex) entries.push_back({QString::fromLatin1(kVaultKeyEntryName), false, vaultKeyHex->toLatin1()});
  return entries;
}

QByteArray BackupService::sealBackup(std::vector<ArchiveEntry> entries, const QString& password) const {
  const QDir dir(attachmentsDir());
  if (dir.exists()) {
    // Reads the folder itself, not its subfolders, in name order. Links are skipped, so a backup
    // holds no content from outside the folder.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : files) {
      if (!info.fileName().endsWith(QLatin1String(".enc")) || info.isSymLink()) continue;
      QFile file(info.filePath());
      // One unreadable attachment fails the whole export, so no backup is made that silently lacks
      // a file.
      if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("Cannot read attachment %1: %2").arg(info.fileName(), file.errorString()));
      entries.push_back({QString::fromLatin1(kAttachmentsPrefix) + info.fileName(), false, file.readAll()});
    }
  }
  QByteArray zip = encodeZip(entries);
  // Frees the dumps and attachments before encryption needs memory for another copy of the
  // archive.
  entries.clear();

  // A new salt and nonce for every backup mean that the same password gives a different key each
  // time and no key and nonce pair is meant to repeat.
  const QByteArray salt = crypto::randomBytes(kSaltBytes);
  KeyBytes key = deriveKey(password, salt, options_.keyDerivationIterations);
  const QByteArray nonce = crypto::randomBytes(crypto::kGcmNonceBytes);
  // The header is 4 + 16 + 12 = 32 bytes, which must equal kHeaderBytes. It stays readable but is
  // covered by the tag, so a changed byte in it makes decryption fail.
  const QByteArray header = kMagicV2 + salt + nonce;
  const crypto::GcmSealed sealed = crypto::aes256GcmEncrypt(*key, nonce, zip.constData(), zip.size(), header);
  wipeBytes(zip);
  return header + sealed.ciphertext + sealed.tag;
}

QByteArray BackupService::decryptV2(const QByteArray& file, const QString& password) const {
  // The least size here is 32 + 16 = 48 bytes, stricter than the 36 that decryptArchive asks of
  // both formats.
  if (file.size() < kHeaderBytes + kTagBytes) throw BackupFormatError(kTooSmall);
  const QByteArray salt = file.mid(4, kSaltBytes);
  const QByteArray nonce = file.mid(20, crypto::kGcmNonceBytes);
  // Takes what lies between header and tag: in a file of 1000 bytes, 952 bytes starting at 32,
  // with the tag at 984.
  const QByteArray ciphertext = file.mid(kHeaderBytes, file.size() - kHeaderBytes - kTagBytes);
  const QByteArray tag = file.right(kTagBytes);
  KeyBytes key = deriveKey(password, salt, options_.keyDerivationIterations);
  auto plain = crypto::aes256GcmDecryptBytes(*key, nonce, ciphertext, tag, file.left(kHeaderBytes));
  // A wrong password and a damaged file both show up as a tag that does not match, so one message
  // has to cover both.
  if (!plain) throw BackupFormatError(kWrongPassword);
  return *plain;
}

// Expects at least 36 bytes, which decryptArchive has checked: mark, salt and IV, then the
// ciphertext to the end of the file. This format has no tag, so wrong bytes may be noticed only
// when decodeZip fails.
QByteArray BackupService::decryptLegacy(const QByteArray& file, const QString& password) const {
  const QByteArray salt = file.mid(4, kSaltBytes);
  const QByteArray iv = file.mid(20, kLegacyIvBytes);
  KeyBytes key = deriveKey(password, salt, options_.keyDerivationIterations);
  auto plain = crypto::aes256CbcDecrypt(*key, iv, file.mid(20 + kLegacyIvBytes));
  if (!plain) throw BackupFormatError(kWrongPassword);
  return *plain;
}

std::vector<ArchiveEntry> BackupService::decryptArchive(const QByteArray& file, const QString& password) const {
  if (file.size() < 36) throw BackupFormatError(kTooSmall);
  QByteArray zip;
  if (file.startsWith(kMagicV2))
    zip = decryptV2(file, password);
  else if (file.startsWith(kMagicLegacy))
    zip = decryptLegacy(file, password);
  else
    throw BackupFormatError(kNotABackup);
  try {
    auto entries = decodeZip(zip);
    wipeBytes(zip);
    return entries;
  } catch (const BackupFormatError&) {
    throw;
  } catch (const std::exception&) {
    // Bytes that decrypted but are no readable ZIP are reported as a wrong password or a damaged
    // file.
    throw BackupFormatError(kWrongPassword);
  }
}

// Writes the archive's attachments over files of the same name and leaves other files in the
// folder alone. A failure stops at that file; those already written stay.
void BackupService::restoreAttachments(const std::vector<ArchiveEntry>& entries) const {
  const QString dir = attachmentsDir();
  const QString prefix = QString::fromLatin1(kAttachmentsPrefix);
  for (const ArchiveEntry& e : entries) {
    if (e.isDir || !e.name.startsWith(prefix) || !e.name.endsWith(QLatin1String(".enc"))) continue;
    const QString name = e.name.mid(prefix.size());
    // Archive names are outside input: only a plain name lands in the folder.
    if (!isPlainFileName(name)) continue;
    // The folder is made only once there is an attachment to write, so a backup without any
    // creates nothing.
    if (!makeOwnerOnlyPath(dir)) throw FileSystemError(QStringLiteral("Cannot create the folder ") + dir);
    const QString path = QDir(dir).filePath(name);
    // A link in the folder is replaced, never followed.
    if (QFileInfo(path).isSymLink()) QFile::remove(path);
    // QSaveFile writes to a temporary file and replaces the old one at commit, so a failed write
    // leaves the earlier attachment whole. The permissions are set before any bytes are written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnlyFile) || out.write(e.bytes) != e.bytes.size() ||
        !out.commit())
      throw FileSystemError(QStringLiteral("Cannot write attachment %1: %2").arg(name, out.errorString()));
    syncFolder(dir);
  }
}

RestoreResult BackupService::importBackup(AppDatabase& db, const QByteArray& file, const QString& password,
                                          const std::optional<QString>& logFilePath) const {
  return importEntries(db, decryptArchive(file, password), logFilePath);
}

RestoreResult BackupService::importEntries(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                                           const std::optional<QString>& logFilePath) const {
  const ImportedRows rows = importRows(db, entries);
  // Passes no log path, because the log is written below, after the checkpoint has run.
  RestoreResult result = afterImport(db, entries, rows, std::nullopt, options_.hasWrappedMasterKey);
  // The rows are committed whatever a later step did: the checkpoint runs.
  runAfterCommit(result);
  if (logFilePath) writeRestoreLog(*logFilePath, rows, result);
  return result;
}

BackupService::ImportedRows BackupService::importRows(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                                                      const std::function<void(int, int)>& progress) const {
  ImportedRows rows;
  rows.manifest = readManifest(entries);
  const QJsonValue schema = rows.manifest.value(QStringLiteral("schemaVersion"));
  // Checked before the transaction, so a refused backup deletes nothing. Version 24 passes and 25
  // is refused; a missing or non-integral version is let through.
  if (isIntegral(schema) && schema.toDouble() > kSchemaVersion) throw BackupFormatError(kNewerVersion);

  // The first document file stands for the whole group. A backup without it leaves the present
  // vault rows untouched, where an unconditional purge would lose them.
  bool carriesDocuments = false;
  for (const ArchiveEntry& e : entries)
    if (!e.isDir && e.name == documentDumpFiles().front().fileName) carriesDocuments = true;

  // The purge, the import and the adjustments after it succeed or fail together: an exception from
  // any of them, or from `progress`, brings back the old rows.
  rows.log = db.transaction([&] {
    // The condition "1" is true for every row, so each table is emptied. The order comes from
    // restorePurgeOrder, with referring rows going first.
    for (const TableInfo* table : restorePurgeOrder()) db.deleteWhere(*table, QStringLiteral("1"));
    if (carriesDocuments) {
      // The vault's rows travel whole; links first, then blobs and files.
      for (auto it = documentDumpFiles().rbegin(); it != documentDumpFiles().rend(); ++it)
        db.deleteWhere(*it->table, QStringLiteral("1"));
    }
    QStringList log = importArchive(db, entries, progress);
    // A backup of an earlier build holds paid amounts only.
    CreditCardsDao(db).carryOverPaidAmounts();
    // and kept snapshot figures that name no snapshot replacing them.
    BankAccountsDao(db).linkReplacedFigures();
    // A crafted backup must not pre-trust a look-alike portal.
    db.dao<InstitutionsDao>().distrustAllPortals();
    return log;
  });
  return rows;
}

RestoreResult BackupService::afterImport(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                                         const ImportedRows& rows, const std::optional<QString>& logFilePath,
                                         const std::function<bool()>& hasWrappedMasterKey) const {
  RestoreResult result;
  // The rows are already committed, so a failure here is recorded in the result and not thrown.
  // The steps run in order, and a failed attachment also skips the quest steps after it.
  try {
    restoreAttachments(entries);
    seedBaseQuests(db);
    seedTrackQuests(db);
    QuestProvider::initializeOnAppLaunch(db, hasWrappedMasterKey);
  } catch (const std::exception& e) {
    result.laterStepFailure = errorMessage(e);
  }
  // Errors are counted by the word in the log lines, so the importer's wording and this search
  // have to change together.
  for (const QString& line : rows.log)
    if (line.contains(QLatin1String("ERROR"))) ++result.errorCount;
  if (logFilePath) writeRestoreLog(*logFilePath, rows, result);
  return result;
}

// Does nothing without a callback. An exception from it is recorded, because the restored rows
// stay whatever happens here.
void BackupService::runAfterCommit(RestoreResult& result) const {
  if (!options_.afterCommit) return;
  try {
    options_.afterCommit();
  } catch (const std::exception& e) {
    // The first failure is kept: a message already set by afterImport is not replaced by the one
    // from the callback.
    if (!result.laterStepFailure) result.laterStepFailure = errorMessage(e);
  }
}

void BackupService::writeRestoreLog(const QString& path, const ImportedRows& rows, const RestoreResult& result) {
  // Inserted rows are counted from the log lines, as afterImport does for errors, and the error
  // count is taken from the result.
  int inserted = 0;
  for (const QString& line : rows.log)
    if (line.contains(QLatin1String("INSERTED"))) ++inserted;
  try {
    writeRestoreLogLines(path, restoreLogLines(rows.manifest, rows.log, inserted, result.errorCount));
  } catch (const std::exception&) {
    // A log that cannot be written never fails the restore.
  }
}

}  // namespace cw
