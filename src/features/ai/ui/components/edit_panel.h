#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/all_tables.h"
#include "features/ai/data/vision_parse_result.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cw {

// The six record types, in the order the type choice offers them.
const std::vector<QString>& visionRecordTypes();

// Corrects one record. "Apply" hands a new record to onSave once; the
// panel writes nothing and leaves closing to its caller.
class EditPanel : public QWidget {
  Q_OBJECT
 public:
  using OnSave = std::function<void(const VisionRecord&)>;
  EditPanel(VisionRecord record, std::vector<Category> categories, OnSave onSave, QWidget* parent = nullptr);

  QDateTime date() const { return date_; }
  void setDate(const QDateTime& date);
  // The record "Apply" would hand over now.
  VisionRecord editedRecord() const;
  void openDatePicker();

 private:
  void save();

  VisionRecord record_;
  std::vector<Category> categories_;
  OnSave onSave_;
  bool saved_ = false;
  QString type_;
  std::optional<QString> categoryId_;
  QDateTime date_;
  QComboBox* typeBox_ = nullptr;
  QLineEdit* merchant_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QComboBox* categoryBox_ = nullptr;
  QPushButton* dateButton_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
};

}  // namespace cw
