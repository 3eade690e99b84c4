#include "features/settings/ui/components/export_writers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/database/file_system_port.h"
#include "core/errors.h"
#include "features/settings/export/export_texts.h"
#include "features/settings/export/export_workbook.h"
#include "platform/gui/file_dialogs.h"

namespace cw {

void writeExportFile(const QString& path, const QString& text) { writeExportBytes(path, text.toUtf8()); }

void writeExportBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw FileSystemError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw FileSystemError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
  syncParentFolder(path);
}

QString exportFileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

namespace {

void finishExportWrite(const ExportWriteCallbacks& cb) {
  if (cb.finished) cb.finished();
}

}  // namespace

void exportCsv(QWidget* parent, FileDialogs& dialogs, std::vector<ExportModuleRows> data, const QString& stamp,
               ExportWriteCallbacks callbacks) {
  // Built before the dialog, so the folder gets every file at once.
  std::vector<std::pair<QString, QString>> files;
  for (const ExportModuleRows& rows : data) files.emplace_back(exportCsvFileName(rows.module, stamp), exportCsvText(rows));
  dialogs.chooseFolder(parent, {QStringLiteral("Choose folder to save CSV files"), {}},
                       [files = std::move(files), callbacks](std::optional<QString> folder) {
                         if (!folder) return finishExportWrite(callbacks);
                         try {
                           for (const auto& [name, text] : files)
                             writeExportFile(QDir(*folder).filePath(name), text);
                         } catch (const std::exception& e) {
                           if (callbacks.failed) callbacks.failed(errorMessage(e));
                           return finishExportWrite(callbacks);
                         }
                         if (callbacks.done)
                           callbacks.done(QString::number(files.size()) + QStringLiteral(" CSV file(s) saved to ") +
                                          QDir::toNativeSeparators(*folder));
                         finishExportWrite(callbacks);
                       });
}

void exportJson(QWidget* parent, FileDialogs& dialogs, std::vector<ExportModuleRows> data, const QString& stamp,
                const std::optional<QDate>& start, const std::optional<QDate>& end, ExportWriteCallbacks callbacks) {
  const QString exportDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  const QString text = exportJsonText(data, start, end, exportDate);
  SaveFileRequest request;
  request.title = QStringLiteral("Save JSON Export");
  request.suggestedName = QStringLiteral("coinwren_export_") + stamp + QStringLiteral(".json");
  request.filters = {{QStringLiteral("JSON files"), {QStringLiteral("*.json")}}};
  dialogs.saveFile(parent, request, [text, callbacks](std::optional<QString> path) {
    if (!path) return finishExportWrite(callbacks);
    try {
      writeExportFile(*path, text);
    } catch (const std::exception& e) {
      if (callbacks.failed) callbacks.failed(errorMessage(e));
      return finishExportWrite(callbacks);
    }
    if (callbacks.done) callbacks.done(QStringLiteral("JSON saved: ") + exportFileNameOf(*path));
    finishExportWrite(callbacks);
  });
}

void exportExcel(QWidget* parent, FileDialogs& dialogs, const ExportLoadResult& result, const QString& stamp,
                 const std::optional<QDate>& start, const std::optional<QDate>& end, ExportWriteCallbacks callbacks) {
  const QByteArray bytes = buildExportWorkbook(result, stamp, start, end);
  if (bytes.isEmpty()) return finishExportWrite(callbacks);
  SaveFileRequest request;
  request.title = QStringLiteral("Save Excel Export");
  request.suggestedName = QStringLiteral("coinwren_export_") + stamp + QStringLiteral(".xlsx");
  request.filters = {{QStringLiteral("Excel workbooks"), {QStringLiteral("*.xlsx")}}};
  dialogs.saveFile(parent, request, [bytes, callbacks](std::optional<QString> path) {
    if (!path) return finishExportWrite(callbacks);
    try {
      writeExportBytes(*path, bytes);
    } catch (const std::exception& e) {
      if (callbacks.failed) callbacks.failed(errorMessage(e));
      return finishExportWrite(callbacks);
    }
    if (callbacks.done) callbacks.done(QStringLiteral("Excel saved: ") + exportFileNameOf(*path));
    finishExportWrite(callbacks);
  });
}

}  // namespace cw
