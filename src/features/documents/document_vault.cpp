/*
 * Holds the rules for document types, file names, sizes and grouping that the vault's code shares.
 * The functions keep no state apart from two constant tables built on first use. For a picked
 * file, documentExtension() takes the ending from the name and documentMimeType() turns that into
 * the type to store.
 */
#include "features/documents/document_vault.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <iterator>

namespace cw {

const std::vector<DocumentTypeOption>& documentTypeOptions() {
  static const std::vector<DocumentTypeOption> options = {
      {QStringLiteral("bank_statement"), QStringLiteral("Bank Statement")},
      {QStringLiteral("cc_statement"), QStringLiteral("CC Statement")},
      {QStringLiteral("tax_return"), QStringLiteral("Tax Return")},
      {QStringLiteral("receipt"), QStringLiteral("Receipt")},
      {QStringLiteral("insurance"), QStringLiteral("Insurance")},
      {QStringLiteral("investment"), QStringLiteral("Investment")},
      {QStringLiteral("other"), QStringLiteral("Other")},
  };
  return options;
}

bool isKnownDocumentType(const QString& storedType) {
  for (const DocumentTypeOption& o : documentTypeOptions())
    if (o.value == storedType) return true;
  return false;
}

// An unknown value gets the same label as "other"; isKnownDocumentType() tells them apart.
QString documentTypeLabel(const QString& storedType) {
  for (const DocumentTypeOption& o : documentTypeOptions())
    if (o.value == storedType) return o.label;
  return QStringLiteral("Other");
}

// Only the last dot counts: "a.tar.GZ" gives "gz", "README" gives "readme", and "scan." gives an
// empty text.
QString documentExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

QString documentMimeType(const QString& extension) {
  static const std::vector<std::pair<QString, QString>> table = {
      {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
      {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
      {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
      {QStringLiteral("png"), QStringLiteral("image/png")},
      {QStringLiteral("gif"), QStringLiteral("image/gif")},
      {QStringLiteral("doc"), QStringLiteral("application/msword")},
      {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
      {QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel")},
      {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
      {QStringLiteral("csv"), QStringLiteral("text/csv")},
  };
  // Lower-cased again, so a caller may pass an extension that did not come from
  // documentExtension().
  const QString ext = extension.toLower();
  for (const auto& [e, mime] : table)
    if (e == ext) return mime;
  return kUnknownMimeType;
}

QString wholeKilobytesLabel(qint64 bytes) {
  // Integer halves-up, so 512 bytes read 1KB and 511 bytes 0KB.
  const qint64 kb = (bytes + 512) / 1024;
  return QString::number(kb) + QStringLiteral("KB");
}

std::optional<QString> trimmedNotes(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

qint64 localMidnightMs(const QDate& day) { return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(); }

// The limit is a whole number of mebibytes, 104857600 / 1048576 = 100, so the division loses
// nothing and the text follows the constant.
QString vaultSizeRefusal() {
  return QStringLiteral("File is too large for the vault (limit %1 MB)").arg(kMaxVaultDocumentBytes / 1'048'576);
}

// One pass in list order: receipt, other, receipt gives the receipt group with the first and
// third, then other. Comparison is by stored text, so an unknown type forms a group of its own
// instead of joining "other".
std::vector<DocumentGroup> groupDocumentsByType(const std::vector<DocumentFile>& newestFirst) {
  std::vector<DocumentGroup> groups;
  for (const DocumentFile& d : newestFirst) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const DocumentGroup& g) { return g.first == d.documentType; });
    if (it == groups.end()) {
      groups.push_back({d.documentType, {}});
      // push_back() may move the groups and invalidates the iterator, so the new last group is
      // looked up again.
      it = std::prev(groups.end());
    }
    it->second.push_back(d);
  }
  return groups;
}

}  // namespace cw
