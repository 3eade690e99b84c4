#include "features/ai/ui/picked_document.h"

#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/gui/image_picker.h"
#include "platform/picked_file.h"
#include "platform/pdf_page_renderer.h"

namespace cw {

namespace {

const QString kPickedUnreadable = QStringLiteral("Could not read this file. Check that it still exists and try again.");
const QString kPickedEmpty = QStringLiteral("This file is empty. Choose the statement again or add a screenshot.");
const QString kPickedTooLarge =
    QStringLiteral("This file is larger than 25 MB. Add fewer pages or a screenshot instead.");
const QString kPickedNotPdf = QStringLiteral("This file is not a PDF. Choose a PDF file or add a screenshot.");
const QString kPickedNotImage =
    QStringLiteral("This file is not a picture that can be read. Choose a PNG or JPEG image, or a PDF.");

PickedDocument refusedDocument(const QString& why) { return {{}, {}, why, false}; }

}  // namespace

PickedDocument readPickedDocument(const QString& path, PickedDocumentKind kind) {
  PickedFileRead read = readPickedFile(path, kMaxPickedDocumentBytes);
  switch (read.problem) {
    case PickedFileProblem::unreadable: return {{}, {}, kPickedUnreadable, true};
    case PickedFileProblem::empty: return refusedDocument(kPickedEmpty);
    case PickedFileProblem::tooLarge: return refusedDocument(kPickedTooLarge);
    case PickedFileProblem::none: break;
  }
  const bool pdf = isPdfBytes(read.bytes);
  if (kind == PickedDocumentKind::pdf) {
    // Not sent as a picture either.
    if (!pdf) return refusedDocument(kPickedNotPdf);
    return {std::move(read.bytes), QStringLiteral("application/pdf"), {}, false};
  }
  QImage image;
  if (image.loadFromData(read.bytes)) {
    if (kind == PickedDocumentKind::image) return {std::move(read.bytes), {}, {}, false};
    return {encodePickedImage(image, kPickedImageMaxWidth, kPickedImageQuality), QStringLiteral("image/jpeg"), {}, false};
  }
  // A PDF named in a picture dialog: the engine renders it by its bytes.
  if (kind == PickedDocumentKind::imageOrPdf && pdf)
    return {std::move(read.bytes), QStringLiteral("application/pdf"), {}, false};
  // A text file or a picture the toolkit cannot decode is never sent.
  return refusedDocument(kPickedNotImage);
}

QFuture<PickedDocument> readPickedDocumentInBackground(const QString& path, PickedDocumentKind kind) {
  return QtConcurrent::run([path, kind] {
    try {
      return readPickedDocument(path, kind);
    } catch (const std::exception&) {
      // Out of memory for the picture, say: the file is refused, never left waiting.
      return PickedDocument{{}, {}, kPickedUnreadable, true};
    }
  });
}

}  // namespace cw
