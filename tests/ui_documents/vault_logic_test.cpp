/*
 * Checks the vault's pure helpers on fixed inputs, without a database: names to extension and MIME
 * type, sizes to labels, notes, document types, local midnight and grouping. The table-driven
 * tests stream the input into the failure message, so a failing case names itself. The midnight
 * figures hold only while the local time zone is New York.
 */
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "features/documents/document_vault.h"
#include "shared/widgets/pending_attachments.h"

using namespace cw;

TEST(VaultNames, ExtensionAndMimeFromTheFileName) {
  struct Case {
    QString name, ext, mime;
  };
  // The extension is the lower-cased text after the last dot, so archive.tar.gz gives gz. Without
  // a dot the whole name is taken, and a trailing dot leaves it empty.
  const std::vector<Case> cases = {
      {"Report.PDF", "pdf", "application/pdf"},
      {"archive.tar.gz", "gz", "application/octet-stream"},
      {"README", "readme", "application/octet-stream"},
      {"scan.HEIC", "heic", "application/octet-stream"},
      {"photo.JPEG", "jpeg", "image/jpeg"},
      {"budget.xlsx", "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"export.csv", "csv", "text/csv"},
      {"trailing.", "", "application/octet-stream"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(documentExtension(k.name), k.ext) << k.name.toStdString();
    EXPECT_EQ(documentMimeType(documentExtension(k.name)), k.mime) << k.name.toStdString();
  }
}

TEST(VaultSizes, PreviewLabelAndWholeKilobytes) {
  // One byte short of a mebibyte still prints in KB: 1048575 / 1024 = 1023.999, which rounds to
  // 1024.0.
  const std::vector<std::pair<qint64, QString>> preview = {
      {1023, "1023 B"}, {1024, "1.0 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
  for (const auto& [bytes, text] : preview) EXPECT_EQ(attachmentSizeText(bytes), text) << bytes;
  // Halves round up: 512 / 1024 = 0.5 gives 1KB and 1536 / 1024 = 1.5 gives 2KB, while 511 falls
  // to 0KB.
  const std::vector<std::pair<qint64, QString>> whole = {
      {300, "0KB"}, {511, "0KB"}, {512, "1KB"}, {1536, "2KB"}, {0, "0KB"}, {5'242'880, "5120KB"}};
  for (const auto& [bytes, text] : whole) EXPECT_EQ(wholeKilobytesLabel(bytes), text) << bytes;
}

TEST(VaultFields, NotesTypesAndLocalMidnight) {
  EXPECT_EQ(trimmedNotes("   \n\t "), std::nullopt);
  EXPECT_EQ(trimmedNotes(""), std::nullopt);
  EXPECT_EQ(trimmedNotes("  paid in full \n"), QString("paid in full"));

  EXPECT_EQ(documentTypeLabel("cc_statement"), "CC Statement");
  EXPECT_EQ(documentTypeLabel("warranty"), "Other");
  EXPECT_FALSE(isKnownDocumentType("warranty"));
  ASSERT_EQ(documentTypeOptions().size(), 7u);
  EXPECT_EQ(documentTypeOptions().back().value, kDefaultDocumentType);

  // New York: 5 March 2025 is before the change to summer time, 10 March after it.
  EXPECT_EQ(localMidnightMs(QDate(2025, 3, 5)), QDateTime::fromString("2025-03-05T05:00:00Z", Qt::ISODate).toMSecsSinceEpoch());
  // The offset must be that of the given date, not of today: midnight is 05:00Z at UTC-5 and
  // 04:00Z at UTC-4.
  EXPECT_EQ(localMidnightMs(QDate(2025, 3, 10)), QDateTime::fromString("2025-03-10T04:00:00Z", Qt::ISODate).toMSecsSinceEpoch());
}

TEST(VaultGroups, GroupsFollowTheirNewestUploadAndKeepTheListOrder) {
  auto doc = [](const QString& id, const QString& type) {
    DocumentFile d{};
    d.id = id;
    d.documentType = type;
    return d;
  };
  // Newest first, as the live list delivers.
  const std::vector<DocumentFile> docs = {doc("r2", "receipt"), doc("w", "warranty"), doc("b", "bank_statement"),
                                          doc("o", "other"), doc("r1", "receipt")};
  // r1 comes last in the list yet joins r2 in the first group. The unknown type warranty keeps a
  // group of its own and is not merged into other.
  const auto groups = groupDocumentsByType(docs);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].first, "receipt");
  ASSERT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(groups[0].second[0].id, "r2");
  EXPECT_EQ(groups[0].second[1].id, "r1");
  EXPECT_EQ(groups[1].first, "warranty");
  EXPECT_EQ(groups[2].first, "bank_statement");
  EXPECT_EQ(groups[3].first, "other");
  EXPECT_TRUE(groupDocumentsByType({}).empty());
}
