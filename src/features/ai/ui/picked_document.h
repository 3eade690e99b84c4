#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace cw {

// A statement file the user picks for a model (the finance builder's queue,
// "Process Statement"): read within 25 MB, checked to be what it was picked
// as, and only then sent.
inline constexpr qint64 kMaxPickedDocumentBytes = 26'214'400;
// Pictures are sent at most this wide, as JPEG of this quality.
inline constexpr int kPickedImageMaxWidth = 2048;
inline constexpr int kPickedImageQuality = 85;

enum class PickedDocumentKind {
  pdf,         // a PDF, as it is
  imageOrPdf,  // a picture, scaled down and encoded as JPEG; or a PDF, as it is
  image,       // a picture, as it is
};

struct PickedDocument {
  QByteArray bytes;   // what goes to the model
  QString mimeType;   // "application/pdf" or "image/jpeg"; empty for a picture sent as it is
  QString refusal;    // why it is not sent; empty when it is
  bool unreadable = false;  // refused because the file could not be read
};

// Reads and checks on the calling thread (a picture is decoded here too).
[[nodiscard]] PickedDocument readPickedDocument(const QString& path, PickedDocumentKind kind);
// The same on a worker; it always gives an answer, a failure being a refusal.
[[nodiscard]] QFuture<PickedDocument> readPickedDocumentInBackground(const QString& path, PickedDocumentKind kind);

}  // namespace cw
