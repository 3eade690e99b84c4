#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/documents_dao.h"
#include "core/database/tables/document_files_table.h"
#include "core/database/tables/transaction_document_links_table.h"

namespace cw {

class ModalOverlay;

// The attachments of a saved record: chips per linked file, attaching at
// once, and a sheet per file to open or unlink it.
class DocumentAttachmentSection : public QWidget {
  Q_OBJECT
 public:
  DocumentAttachmentSection(QString entityType, QString entityId, QWidget* parent = nullptr);
  void attach();
  ModalOverlay* openChip(const TransactionDocumentLink& link);
  // Writes the decrypted file to the private temporary folder and hands it
  // to the desktop; false (with its snack bar) on any failure.
  bool openDocument(const QString& documentId);
  // The private copy's name: the stored base name with the extension of the
  // row's accepted MIME type; empty for a type outside the accepted list.
  static QString openedCopyName(const DocumentFile& doc);

 private:
  void render(const std::vector<TransactionDocumentLink>& links);

  QString entityType_;
  QString entityId_;
  // The live query runs through this object, so it lives as long as the watch.
  std::optional<DocumentsDao> dao_;
  Subscription watch_;
};

}  // namespace cw
