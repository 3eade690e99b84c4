#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "core/database/tables/document_files_table.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// One vault document: its metadata read-only or in an edit form (type, date,
// notes), export and delete. Loads once when opened and again after a save.
class DocumentDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DocumentDetailScreen(QString documentId, QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  bool isEditing() const { return editing_; }
  bool isSaving() const { return saving_; }
  const std::optional<DocumentFile>& document() const { return document_; }
  const QString& editType() const { return editType_; }
  const std::optional<QDate>& editDate() const { return editDate_; }

  void startEditing();
  void cancelEditing();
  ModalOverlay* pickDate();
  void saveEdits();
  ModalOverlay* deleteDocument();
  void exportDocument();

 private:
  void load();
  void render();
  QWidget* buildReadOnly(const DocumentFile& d);
  QWidget* buildEditForm();

  QString id_;
  bool loading_ = true;
  bool editing_ = false;
  bool saving_ = false;
  std::optional<DocumentFile> document_;
  QString editType_ = QStringLiteral("other");
  std::optional<QDate> editDate_;
  QString editNotes_;
  QVBoxLayout* page_ = nullptr;
  QWidget* content_ = nullptr;
};

}  // namespace cw
