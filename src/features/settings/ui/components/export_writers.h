#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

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

// One CSV file per module in a folder the user picks.
void exportCsv(QWidget* parent, FileDialogs& dialogs, std::vector<ExportModuleRows> data, const QString& stamp,
               ExportWriteCallbacks callbacks);
// One JSON file where the user saves it.
void exportJson(QWidget* parent, FileDialogs& dialogs, std::vector<ExportModuleRows> data, const QString& stamp,
                const std::optional<QDate>& start, const std::optional<QDate>& end, ExportWriteCallbacks callbacks);

// The workbook where the user saves it; nothing when it cannot be built.
void exportExcel(QWidget* parent, FileDialogs& dialogs, const ExportLoadResult& result, const QString& stamp,
                 const std::optional<QDate>& start, const std::optional<QDate>& end, ExportWriteCallbacks callbacks);

// Writes UTF-8 text under a temporary name and renames it into place; throws on failure.
void writeExportFile(const QString& path, const QString& text);
void writeExportBytes(const QString& path, const QByteArray& bytes);
// The file name of a path (after its last separator).
QString exportFileNameOf(const QString& path);

}  // namespace cw
