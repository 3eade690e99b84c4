#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/picked_file.h"

namespace cw {

class FileDialogs;

struct PendingAttachment {
  QString fileName;
  QString mimeType;
  QByteArray bytes;
  bool tooLarge = false;  // past the attachment limit: its bytes were never read, and saving refuses it
};
// Shared so that removal can compare by identity.
using PendingAttachmentList = std::vector<std::shared_ptr<const PendingAttachment>>;

// The MIME type sent for a file name, by its extension in lower case;
// "application/octet-stream" (refused on save) for anything else.
QString attachmentMimeType(const QString& fileName);
// The name shown on chips: the first 20 characters and "..." when longer.
QString shortAttachmentName(const QString& fileName);
// "1023 B", "1.0 KB", "1.0 MB".
QString attachmentSizeText(qint64 bytes);

// The file dialog for one attachment (the six accepted extensions). The
// chosen file is read off the window's thread, never past the attachment
// limit, and done gets its name and what was read while `parent` remains;
// nothing comes when cancelled. False when no dialog exists.
bool pickAttachmentFile(QWidget* parent, std::function<void(const QString& fileName, PickedFileRead read)> done);

// Collects files for a record not saved yet; checks nothing (the save does).
class PendingAttachmentPicker : public QWidget {
  Q_OBJECT
 public:
  PendingAttachmentPicker(PendingAttachmentList attachments, std::function<void(PendingAttachmentList)> onChanged,
                          QString label, QWidget* parent = nullptr);
  void setAttachments(PendingAttachmentList attachments);
  void pick();

 private:
  void rebuild();

  PendingAttachmentList attachments_;
  std::function<void(PendingAttachmentList)> onChanged_;
  QString label_;
};

// What the document store would refuse among them (a file over 25 MB or of
// an unsupported type), found before anything is written; none when all pass.
std::optional<QString> pendingAttachmentRefusal(const PendingAttachmentList& attachments);

// Stores each one in order; the first failure stops the rest and throws
// (a StateError when locked or without an attachment folder).
void savePendingAttachments(const PendingAttachmentList& attachments, const QString& entityId,
                            const QString& entityType);

}  // namespace cw
