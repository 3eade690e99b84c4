#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "features/settings/export/export_data_loader.h"

class QWidget;

namespace cw {

class FileDialogs;

// How a writer ends: `done` with its one line after a successful save,
// `failed` with the error, and `finished` once in every case (also when the
// user cancelled a dialog).
struct ExportWriteCallbacks {
  std::function<void(const QString& message)> done;
  std::function<void(const QString& error)> failed;
  std::function<void()> finished;
};

// What an export writes, built from the loaded rows. Ten years of rows make
// texts and workbooks that take a while: built on the worker that read them.
struct PreparedExport {
  QString format;  // "csv", "json" or "excel"
  QString stamp;   // the day in the file names
  std::vector<std::pair<QString, QString>> csvFiles;  // csv: file name and text per module
  QByteArray file;  // json: the UTF-8 text; excel: the workbook, empty when it cannot be built
};
PreparedExport prepareExport(const QString& format, const ExportLoadResult& result, const QString& stamp,
                             const std::optional<QDate>& start, const std::optional<QDate>& end);

// Asks where to save and writes: csv, one file per module in a folder the
// user picks; json and excel, one file where the user saves it (nothing when
// the workbook could not be built).
void saveExport(QWidget* parent, FileDialogs& dialogs, PreparedExport prepared, ExportWriteCallbacks callbacks);

// Writes UTF-8 text under a temporary name and renames it into place, owner-only; throws on failure.
void writeExportFile(const QString& path, const QString& text);
void writeExportBytes(const QString& path, const QByteArray& bytes);
// The file name of a path (after its last separator).
QString exportFileNameOf(const QString& path);

}  // namespace cw
