#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "features/export/pdf_export_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace cw {

class BusySpinner;
class SegmentedButton;

// The PDF part of the export screen: the period, the month or year, the
// options and the save button. It keeps the period, the year and the options
// itself; the month, `busy` and `generating` come from the page, which runs
// the export through the callbacks.
class PdfSection : public QWidget {
 public:
  struct Callbacks {
    std::function<void(qint64 monthStartMs)> onMonthChanged;
    std::function<void(const PdfExportOptions&)> onGenerateMonthly;
    std::function<void(int year, const PdfExportOptions&)> onGenerateAnnual;
  };
  enum class Period { Monthly, Annual };

  // `months`: first days of months at local midnight, newest first.
  PdfSection(std::vector<qint64> months, qint64 selectedMonth, Callbacks callbacks, QWidget* parent = nullptr);

  // The page's values; the section's own choices are kept.
  void setMonths(std::vector<qint64> months, qint64 selectedMonth);
  void setBusy(bool busy);
  void setGenerating(bool generating);

  bool eventFilter(QObject* watched, QEvent* event) override;

  Period period() const { return period_; }
  int year() const { return year_; }
  const PdfExportOptions& options() const { return options_; }

 private:
  QWidget* optionTile(const QString& title, const QString& subtitle, QCheckBox*& box,
                      std::function<PdfExportOptions(bool)> change);
  void refresh();
  void placeSpinner();
  void handleGenerate();

  std::vector<qint64> months_;
  qint64 selectedMonth_ = 0;
  Callbacks callbacks_;
  bool busy_ = false;
  bool generating_ = false;
  Period period_ = Period::Monthly;
  int year_;
  PdfExportOptions options_;
  bool filling_ = false;

  SegmentedButton* periods_;
  QWidget* monthRow_;
  QWidget* yearRow_;
  QComboBox* monthList_;
  QComboBox* yearList_;
  QCheckBox* transactionsBox_ = nullptr;
  QCheckBox* accountsBox_ = nullptr;
  QCheckBox* institutionsBox_ = nullptr;
  std::vector<QWidget*> tiles_;
  QPushButton* save_;
  BusySpinner* spinner_;
};

}  // namespace cw
