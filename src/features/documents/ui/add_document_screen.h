#pragma once

#include <QByteArray>
#include <QDate>
#include <QWidget>
#include <optional>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FormSubmitButton;
class ModalOverlay;
class NotesEdit;

// Puts one file or photo into the vault with its type, date and notes;
// closes itself after a successful save.
class AddDocumentScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNotesMaxLength = 500;
  static constexpr int kPhotoQuality = 85;

  explicit AddDocumentScreen(QWidget* parent = nullptr);

  void pickFile();
  void takePhoto();
  void clearFile();
  ModalOverlay* pickDate();
  void save();

  bool hasFile() const { return content_.has_value() && fileName_.has_value(); }
  const std::optional<QString>& fileName() const { return fileName_; }
  const std::optional<QString>& fileExtension() const { return extension_; }
  const QString& mimeType() const { return mime_; }
  const QString& documentType() const { return type_; }
  const std::optional<QDate>& documentDate() const { return date_; }
  bool isSaving() const { return saving_; }
  // A picked file is being read (off the window's thread).
  bool isReadingFile() const { return awaitedRead_ != 0; }

 private:
  void setFile(QByteArray content, QString name, QString extension, QString mime);
  void renderFileArea();
  QWidget* buildPicker();
  QWidget* buildPreview();

  QVBoxLayout* fileSlot_ = nullptr;
  QWidget* fileArea_ = nullptr;
  QComboBox* type_box_ = nullptr;
  QPushButton* dateButton_ = nullptr;
  NotesEdit* notes_ = nullptr;
  FormSubmitButton* submit_ = nullptr;

  QString type_;
  std::optional<QDate> date_;
  bool saving_ = false;
  std::optional<QByteArray> content_;
  int readCount_ = 0;
  int awaitedRead_ = 0;  // the read of a picked file still awaited; 0 for none
  std::optional<QString> fileName_;
  std::optional<QString> extension_;
  QString mime_;
};

}  // namespace cw
