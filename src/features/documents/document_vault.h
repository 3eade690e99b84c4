#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/tables/document_files_table.h"

namespace cw {

// A stored document type and the label the vault shows for it.
struct DocumentTypeOption {
  QString value;
  QString label;
};

// The seven types, in the order the forms offer them.
const std::vector<DocumentTypeOption>& documentTypeOptions();
inline const QString kDefaultDocumentType = QStringLiteral("other");
// "Other" for a stored value outside the seven.
QString documentTypeLabel(const QString& storedType);
bool isKnownDocumentType(const QString& storedType);

// The text after the last ".", lower-cased; the whole name lower-cased when
// it has no dot.
QString documentExtension(const QString& fileName);
// By the lower-cased extension; "application/octet-stream" for anything else.
QString documentMimeType(const QString& extension);
inline const QString kUnknownMimeType = QStringLiteral("application/octet-stream");

// Whole kilobytes, halves up, with "KB" and no blank (1,536 bytes: "2KB").
QString wholeKilobytesLabel(qint64 bytes);
// Trimmed; nothing when only blanks remain.
std::optional<QString> trimmedNotes(const QString& text);
// The day's local midnight in epoch milliseconds.
qint64 localMidnightMs(const QDate& day);

// The vault keeps documents up to this size: each one is read, encrypted
// and later decrypted whole in memory.
inline constexpr qint64 kMaxVaultDocumentBytes = 104'857'600;
QString vaultSizeRefusal();

// Documents grouped by their stored type text, groups in the order of their
// newest upload; each keeps the list's order (newest upload first).
using DocumentGroup = std::pair<QString, std::vector<DocumentFile>>;
std::vector<DocumentGroup> groupDocumentsByType(const std::vector<DocumentFile>& newestFirst);

}  // namespace cw
