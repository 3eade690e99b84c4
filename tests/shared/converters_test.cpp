/*
 * Table tests for small converters: colours, hex bytes, spreadsheet cells, the app version and
 * picked images. Most feed text in and compare the exact result, with round trips for colours and
 * bytes. The version test changes static state and reloads it at the end, and the image test works
 * on real files under a temporary root because deletion is part of the result.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include <QDir>
#include <QFile>

#include "base/errors.h"
#include "platform/known_folders.h"
#include "core/utils/app_version.h"
#include "shared/utils/color_parser.h"
#include "core/utils/hex_utils.h"
#include "shared/utils/picked_image.h"
#include "shared/utils/spreadsheet_csv.h"
#include "support/temp_dir.h"

using namespace cw;

TEST(ParseCategoryColor, Table) {
  // A leading # puts FF in front of the digits, and the rest is taken as hex: "#FFF" becomes
  // FFFFF, hence 0x000FFFFF, not white. Without # the digits stand as they are, so six of them
  // give alpha 0. Signs, spaces, a 0x prefix and too many digits fall back to the default.
  const std::pair<const char*, quint32> cases[] = {{"#4A90D9", 0xFF4A90D9},
                                                   {"#4a90d9", 0xFF4A90D9},
                                                   {"804A90D9", 0x804A90D9},
                                                   {"4A90D9", 0x004A90D9},
                                                   {"#80FF0000", 0x80FF0000},  // the low 32 bits of FF80FF0000
                                                   {"#FFF", 0x000FFFFF},
                                                   {"zz", kDefaultCategoryColor},
                                                   {"#GGGGGG", kDefaultCategoryColor},
                                                   {"", kDefaultCategoryColor},
                                                   {" #4A90D9", kDefaultCategoryColor},
                                                   {"-1", kDefaultCategoryColor},
                                                   {"0x4A90D9", kDefaultCategoryColor},
                                                   {"#12345678901234567", kDefaultCategoryColor}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseCategoryColor(QString::fromLatin1(text)), expected) << text;
  // Written as a number so that a change to the default colour shows up here.
  EXPECT_EQ(parseCategoryColor(std::nullopt), 0xFF9E9E9E);
  EXPECT_EQ(parseCategoryColor(std::nullopt, 0xFF123456), 0xFF123456u);
  // The caller's fallback replaces the default for unreadable text as well as for a missing value.
  EXPECT_EQ(parseCategoryColor(QStringLiteral("nope"), 0xFF123456), 0xFF123456u);
}

TEST(ColorToHex, UpperCaseWithoutAlpha) {
  EXPECT_EQ(colorToHex(0xFF4A90D9), "#4A90D9");
  // Alpha 80 is dropped, so this gives the same text as the opaque colour above.
  EXPECT_EQ(colorToHex(0x804a90d9), "#4A90D9");
  EXPECT_EQ(colorToHex(0x00000000), "#000000");
  EXPECT_EQ(colorToHex(0xFF0000FF), "#0000FF");
  EXPECT_EQ(colorToHex(parseCategoryColor(QStringLiteral("#abcdef"))), "#ABCDEF");
}

TEST(HexUtils, BytesAndBack) {
  // The length is passed because the data starts with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ(bytesToHex(QByteArray("\x00\x0a\xff\x10", 4)), "000aff10");
  EXPECT_EQ(bytesToHex({}), "");
  EXPECT_EQ(hexToBytes(u"0aFF1"), QByteArray("\x0a\xff", 2));  // odd last character ignored
  EXPECT_EQ(hexToBytes(u"DEADbeef"), QByteArray("\xde\xad\xbe\xef", 4));
  EXPECT_EQ(hexToBytes(u""), QByteArray());
  EXPECT_EQ(hexToBytes(u"a"), QByteArray());
  QByteArray all;
  // Covers bytes from 0x80 up, which are negative where char is signed and would print wrongly if
  // sign-extended.
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  EXPECT_EQ(hexToBytes(bytesToHex(all)), all);

  // The bad character stands first or second in its pair, and neither a space, a 0x prefix nor a
  // non-ASCII digit is skipped over.
  for (const char16_t* bad : {u"0g", u"zz00", u"00 1", u"0x12", u"١٢"}) {
    EXPECT_THROW((void)hexToBytes(bad), FormatError) << QString::fromUtf16(bad).toStdString();
  }
  EXPECT_NO_THROW((void)hexToBytes(u"00z"));  // the unpaired last character is never read
}

TEST(SpreadsheetCsvCell, GuardsFormulasAndQuotes) {
  // A cell starting with =, @, +, -, tab or carriage return gets an apostrophe unless the whole
  // text is a signed number, so "-12.5" stays and "-2+3" doesn't. CSV quoting comes after that:
  // "=1,2" first becomes '=1,2 and is then quoted for its comma, leaving the apostrophe inside the
  // quotes. An = further in, as in "12=3", changes nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"=SUM(A1)", "'=SUM(A1)"},
      {"-12.5", "-12.5"},
      {"+12", "+12"},
      {"-0x1F", "-0x1F"},
      {"-1e5", "-1e5"},
      {"-", "'-"},
      {"@cmd", "'@cmd"},
      {"+1+1", "'+1+1"},
      {"-2+3", "'-2+3"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"=1,2", "\"'=1,2\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"- 5", "'- 5"},
      {"-inf", "'-inf"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"", ""},
      {"plain", "plain"},
      {"12=3", "12=3"},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(spreadsheetCsvCell(QString::fromLatin1(in)), expected) << in;
}

TEST(AppVersion, VersionAndBuild) {
  AppVersion::initFrom("1.4.2", "87");
  EXPECT_EQ(AppVersion::current(), "1.4.2.87");
  AppVersion::initFrom("1.4.2", "");
  EXPECT_EQ(AppVersion::current(), "1.4.2");
  // A build number alone gives no version text.
  AppVersion::initFrom("", "87");
  EXPECT_EQ(AppVersion::current(), "");
  // The values are static, so this call replaces the made-up ones before other tests in the
  // process can read them.
  AppVersion::init();
  EXPECT_EQ(AppVersion::current(), AppVersion::buildNumber().isEmpty()
                                       ? AppVersion::version()
                                       : AppVersion::version() + "." + AppVersion::buildNumber());
  EXPECT_FALSE(AppVersion::current().isEmpty());
}

namespace {

// Creates missing parent folders. The file is flushed and closed when f goes out of scope, so the
// bytes are on disk by the time the caller reads them.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(ReadPickedImage, DeletesOnlyCopiesInTemporaryOrCacheFolders) {
  test::TempDir dir;
  const RootedKnownFolders folders(dir.path());
  // Four marker bytes and six characters of text make the length of 10. The space after \xe0 also
  // ends the hex escape.
  const QByteArray jpeg("\xff\xd8\xff\xe0 image", 10);

  // The flag tells whether the file should be gone after reading.
  const std::pair<QString, bool> cases[] = {
      {folders.temporary() + "/picked/a.jpg", true},
      {folders.cache() + "/b.jpg", true},
      {folders.documents() + "/c.jpg", false},
      // A sibling folder whose name merely starts like the temporary one is not inside it.
      {folders.temporary() + "x/d.jpg", false},
  };
  for (const auto& [path, deleted] : cases) {
    writeFile(path, jpeg);
    // The bytes must come back even where the file is deleted, so reading has to precede deletion.
    EXPECT_EQ(readPickedImage(path, folders), jpeg) << path.toStdString();
    EXPECT_EQ(QFile::exists(path), !deleted) << path.toStdString();
  }

  // A missing file raises an error; it doesn't come back as an empty image.
  EXPECT_THROW((void)readPickedImage(dir.file("missing.jpg"), folders), FileSystemError);
}
