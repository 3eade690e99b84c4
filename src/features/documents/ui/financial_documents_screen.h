#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/documents_dao.h"
#include "core/database/tables/document_files_table.h"
#include "shared/widgets/list_page_parts.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// The vault: every document grouped by its type, newest first, following the
// live list; rows open the detail and offer export and delete.
class FinancialDocumentsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit FinancialDocumentsScreen(QWidget* parent = nullptr);

  // A row menu's choice: "export" or "delete".
  ModalOverlay* handleAction(const DocumentFile& document, const QString& action);
  bool hasLoaded() const { return frame_.hasLoaded(); }

 private:
  void render(const std::vector<DocumentFile>& documents);
  QWidget* buildTile(const DocumentFile& document);

  ListScreenFrame frame_;
  // The live query runs through this object, so it lives as long as the watch.
  std::optional<DocumentsDao> dao_;
  Subscription watch_;
};

// The vault's list, add and detail screens on their named routes.
void registerDocumentScreens();

}  // namespace cw
