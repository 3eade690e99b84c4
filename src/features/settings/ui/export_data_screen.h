#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QToolButton;

namespace cw {

class IconView;
class ModalOverlay;

// A date bound: "Any" or the day, a calendar icon or a clear button, and the
// date picker on a tap (cancelling it clears the bound).
class ExportDatePickerField : public QWidget {
  Q_OBJECT
 public:
  ExportDatePickerField(const QString& label, std::function<void(std::optional<QDate>)> onChanged,
                        QWidget* parent = nullptr);
  void setValue(const std::optional<QDate>& value);
  std::optional<QDate> value() const { return value_; }
  QString valueText() const;
  QToolButton* clearButton() const { return clear_; }
  // Opens the picker (what a tap does).
  ModalOverlay* openPicker();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void(std::optional<QDate>)> onChanged_;
  std::optional<QDate> value_;
  QLabel* text_ = nullptr;
  IconView* calendar_ = nullptr;
  QToolButton* clear_ = nullptr;
};

// Writes a readable copy of chosen modules to CSV, XLSX or JSON files.
class ExportDataScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ExportDataScreen(QWidget* parent = nullptr);

  bool exporting() const { return exporting_; }
  QString format() const { return format_; }
  std::optional<QDate> start() const { return start_; }
  std::optional<QDate> end() const { return end_; }
  bool anyModuleSelected() const;
  QStringList selectedModules() const;
  QCheckBox* moduleBox(const QString& module) const;
  QRadioButton* formatButton(const QString& format) const;
  QPushButton* exportButton() const { return export_; }
  ExportDatePickerField* startField() const { return startField_; }
  ExportDatePickerField* endField() const { return endField_; }

  void onExportPressed();
  // Stops waiting for the rows being read; nothing is written.
  void cancelExport();

 private:
  void doExport();
  void setExporting(bool on);
  void refresh();

  std::optional<QDate> start_;
  std::optional<QDate> end_;
  std::vector<std::pair<QString, bool>> modules_;
  QString format_ = QStringLiteral("csv");
  bool exporting_ = false;
  int exportRun_ = 0;
  QStackedLayout* stack_ = nullptr;
  ExportDatePickerField* startField_ = nullptr;
  ExportDatePickerField* endField_ = nullptr;
  std::vector<QCheckBox*> boxes_;
  std::vector<std::pair<QString, QRadioButton*>> formats_;
  QPushButton* export_ = nullptr;
};

}  // namespace cw
