#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include "features/export/pdf_export_options.h"

namespace cw {

class FileDialogs;

// Saves a monthly or annual PDF summary where the user chooses. The figures
// are read on the UI thread, the pages are laid out on a worker, the file is
// written atomically. Asks for the plain-file export consent first. Answers
// true when written, false when the user declined or cancelled (nothing
// written); every other failure arrives as the future's error.
class PdfExportProvider {
 public:
  // `dialogs` defaults to the program's file dialogs.
  explicit PdfExportProvider(QWidget* context, FileDialogs* dialogs = nullptr);

  QFuture<bool> exportMonthlyPdf(int month, int year, const PdfExportOptions& options);
  QFuture<bool> exportAnnualPdf(int year, const PdfExportOptions& options);

 private:
  QPointer<QWidget> context_;
  FileDialogs* dialogs_;
};

}  // namespace cw
