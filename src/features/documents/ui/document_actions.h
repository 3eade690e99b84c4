#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "core/database/daos/documents_dao.h"
#include "core/database/tables/document_files_table.h"
#include "shared/widgets/material_icons.h"

class QPushButton;
class QWidget;

namespace cw {

class ModalOverlay;

// A documents DAO on the open session's database, or nothing while locked.
std::optional<DocumentsDao> openDocumentsDao();

// The list's icon of a stored type; the folder for any unknown value.
MaterialIcon documentTypeIcon(const QString& storedType);

// Asks the export consent ("File"), reads the plain content and hands it to
// the share service under the document's file name. Unreadable content says
// "File not found on device"; a failed hand-off is logged and said.
void exportDocument(QWidget* context, const DocumentFile& document);

// "Delete document?" and, on "Delete", the soft delete; onDeleted runs only
// after it succeeded (a failure is logged and said).
ModalOverlay* confirmDeleteDocument(QWidget* context, const DocumentFile& document, std::function<void()> onDeleted);

// A field-like button that shows a picked day by formatDate or "Not set"
// in the muted colour, with a calendar icon at its end.
QPushButton* makeDocumentDateButton();
void showDocumentDate(QPushButton* button, const std::optional<QDate>& day);
// The shared date dialog from 1 January 2000 to today, starting at the day
// or today.
ModalOverlay* pickDocumentDate(QWidget* context, const std::optional<QDate>& day,
                               std::function<void(const QDate&)> onPicked);

}  // namespace cw
