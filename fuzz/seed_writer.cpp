// Writes the binary seeds of the fuzz corpora with the real writers: a data
// bundle, a backup file (password "fuzz", one iteration), its archive, its
// CSV dumps and a small workbook.
//
//   fuzz_seed_writer <corpus root>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/database/app_database.h"
#include "core/database/fidb_bundle.h"
#include "core/security/key_manager.h"
#include "features/export/backup_dump_tables.h"
#include "features/export/backup_service.h"
#include "platform/known_folders.h"
#include "platform/secure_storage.h"

using namespace cw;

namespace {

// Creates the folder with its parents and replaces a file of that name. A failed open or short
// write aborts, so the program doesn't go on with an incomplete seed.
void put(const QString& dir, const QString& name, const QByteArray& bytes) {
  QDir().mkpath(dir);
  QFile f(dir + QLatin1Char('/') + name);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

QByteArray workbook(const QString& path) {
  // Held in a local because constData() points into this array, which must outlive the call that
  // takes the pointer.
  const QByteArray name = QFile::encodeName(path);
  lxw_workbook* book = workbook_new(name.constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Transactions");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  worksheet_write_string(sheet, 0, 0, "Date", nullptr);
  worksheet_write_string(sheet, 0, 1, "Merchant", nullptr);
  worksheet_write_string(sheet, 0, 2, "Amount", nullptr);
  // Row 0 holds the headings, so data rows 1 to 4 get 1 to 4 January 2024 and the amounts -12.5,
  // -25, -37.5 and -50. Even rows carry a merchant with a comma and quotes.
  for (int r = 1; r <= 4; ++r) {
    lxw_datetime when = {2024, 1, r, 0, 0, 0};
    worksheet_write_datetime(sheet, r, 0, &when, date);
    worksheet_write_string(sheet, r, 1, r % 2 ? "Grocer" : "Cafe, \"Main\"", nullptr);
    worksheet_write_number(sheet, r, 2, -12.5 * r, nullptr);
  }
  // The formula counts rows from one: C2:C5 are the amounts written at rows 1 to 4 above.
  worksheet_write_formula(sheet, 5, 2, "=SUM(C2:C5)", nullptr);
  worksheet_write_boolean(sheet, 6, 0, 1, nullptr);
  // The second sheet's one cell is D3, so the rows and columns before it are empty.
  lxw_worksheet* other = workbook_add_worksheet(book, "Notes");
  worksheet_write_string(other, 2, 3, "far cell", nullptr);
  // Closing is what writes the file and frees the book, so it has to come before the read.
  if (workbook_close(book) != LXW_NO_ERROR) std::abort();
  return readAll(path);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString out = QFile::decodeName(argv[1]);
  // Working files go here and vanish when main returns; just what put() writes under the corpus
  // root stays.
  QTemporaryDir temp;
  const RootedKnownFolders folders(temp.path());
  const QString dbPath = temp.filePath(QStringLiteral("seed.db"));
  const QByteArray key(32, '\x21');
  {
    // The inner block closes this database before its file is read as plain bytes further down.
    AppDatabase db(openEncryptedDatabaseAtPath(key, dbPath));
    // The names hold a comma, quotes and a line break, so their CSV cells need quoting. For i = 1
    // the row is seed-1 with colour #FF8801.
    for (int i = 0; i < 3; ++i)
      db.customStatement(QStringLiteral("INSERT INTO tags (id, name, color, last_modified) VALUES (?, ?, ?, ?)"),
                         {QStringLiteral("seed-%1").arg(i), QStringLiteral("Tag, \"%1\"\nline").arg(i),
                          QStringLiteral("#FF880%1").arg(i), qint64(1'700'000'000'000 + i)},
                         {QStringLiteral("tags")});
    BackupService::Options o;
    o.keyDerivationIterations = 1;
    const BackupService service(folders, o);
    const QByteArray backup = service.exportBackup(db, QStringLiteral("fuzz"));
    put(out + QStringLiteral("/cwbackup"), QStringLiteral("backup"), backup);
    // A file that stops right after the header, with nothing behind it to decrypt.
    put(out + QStringLiteral("/cwbackup"), QStringLiteral("header-only"), backup.left(BackupService::kHeaderBytes));
    // Decrypting the backup just made gives the entries, which are zipped again without encryption
    // as the archive seed.
    const std::vector<ArchiveEntry> entries = service.decryptArchive(backup, QStringLiteral("fuzz"));
    put(out + QStringLiteral("/backup_archive"), QStringLiteral("archive"), BackupService::encodeZip(entries));
    // One CSV seed per dump file with rows: its index, then the text.
    std::vector<const DumpFile*> files;
    // The lists must be walked in the same order as in fuzz_backup_csv.cpp, since the index
    // written before each text picks the file there.
    for (const auto* list : {&financialDumpFiles(), &documentDumpFiles()})
      for (const DumpFile& f : *list) files.push_back(&f);
    // More than one newline is required, which passes over a dump that has just its heading line.
    // The index is stored in a single byte.
    for (size_t i = 0; i < files.size(); ++i)
      for (const ArchiveEntry& e : entries)
        if (e.name == files[i]->fileName && e.bytes.count('\n') > 1)
          put(out + QStringLiteral("/backup_csv"), e.name, QByteArray(1, char(i)) + e.bytes);
    // The zero byte picks the first dump file. The text mixes a doubled quote, a comma and newline
    // inside quotes, a row of empty cells, a bare line feed and a quote left open.
    put(out + QStringLiteral("/backup_csv"), QStringLiteral("quoted"),
        QByteArray(1, '\0') + "id,name\r\n\"a\"\"b\",\"x,y\nz\"\r\n,\n\"unterminated");
  }
  InMemorySecureStorage store;
  const KeyManager keys(store, nullptr, 1);
  // The bundle stores its data entry byte for byte: a small one keeps the
  // mutations quick.
  const QString small = temp.filePath(QStringLiteral("small.db"));
  // Cut to the first 2048 bytes, so the bundle's entry is the start of a database file and not a
  // whole one.
  put(temp.path(), QStringLiteral("small.db"), readAll(dbPath).left(2048));
  FidbBundle().checkpoint(small, temp.filePath(QStringLiteral("seed.fidb")), keys);
  put(out + QStringLiteral("/fidb_bundle"), QStringLiteral("bundle"), readAll(temp.filePath(QStringLiteral("seed.fidb"))));
  put(out + QStringLiteral("/xlsx"), QStringLiteral("workbook"), workbook(temp.filePath(QStringLiteral("seed.xlsx"))));
  return 0;
}
