/*
 * Turns loaded export rows into file contents and then writes them where the user chooses. The
 * work has two halves: prepareExport builds everything in memory without touching a widget, and
 * saveExport opens the dialog that fits the format and writes the prepared bytes or texts. The
 * dialogs answer through callbacks, so the contents are moved into the lambdas and outlive the
 * call. Each path through those lambdas ends in finishExportWrite.
 */
#include "features/settings/ui/components/export_writers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "base/errors.h"
#include "features/settings/export/export_texts.h"
#include "features/settings/export/export_workbook.h"
#include "platform/gui/file_dialogs.h"
#include "shared/utils/atomic_file.h"

namespace cw {

void writeExportFile(const QString& path, const QString& text) { writeExportBytes(path, text.toUtf8()); }

void writeExportBytes(const QString& path, const QByteArray& bytes) { writeFileAtomically(path, bytes); }

QString exportFileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

namespace {

void finishExportWrite(const ExportWriteCallbacks& cb) {
  if (cb.finished) cb.finished();
}

}  // namespace

// Any format other than "json" or "excel" is treated as csv, here and again in saveExport, so a
// new format needs a branch in both.
PreparedExport prepareExport(const QString& format, const ExportLoadResult& result, const QString& stamp,
                             const std::optional<QDate>& start, const std::optional<QDate>& end) {
  PreparedExport out;
  out.format = format;
  out.stamp = stamp;
  if (format == QLatin1String("json")) {
    // Local time with milliseconds, taken when the text is built; it is separate from the stamp
    // used in file names.
    const QString exportDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    out.file = exportJsonText(result.data, start, end, exportDate).toUtf8();
  } else if (format == QLatin1String("excel")) {
    out.file = buildExportWorkbook(result, stamp, start, end);
  } else {
    // Built before the dialog, so the folder gets every file at once.
    for (const ExportModuleRows& rows : result.data)
      out.csvFiles.emplace_back(exportCsvFileName(rows.module, stamp), exportCsvText(rows));
  }
  return out;
}

namespace {

void saveCsvFiles(QWidget* parent, FileDialogs& dialogs, std::vector<std::pair<QString, QString>> files,
                  ExportWriteCallbacks callbacks) {
  dialogs.chooseFolder(parent, {QStringLiteral("Choose folder to save CSV files"), {}},
                       [files = std::move(files), callbacks](std::optional<QString> folder) {
                         // No folder means the dialog was cancelled: neither done nor failed runs,
                         // only finished.
                         if (!folder) return finishExportWrite(callbacks);
                         // One try covers the whole loop, so the first error ends it. If the third
                         // of five files fails, the first two stay in the folder, failed runs once
                         // and done does not.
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

// One file where the user saves it; `saved` is the snack bar's line.
void saveOneFile(QWidget* parent, FileDialogs& dialogs, SaveFileRequest request, QByteArray bytes,
                 const QString& saved, ExportWriteCallbacks callbacks) {
  dialogs.saveFile(parent, request, [bytes = std::move(bytes), saved, callbacks](std::optional<QString> path) {
    if (!path) return finishExportWrite(callbacks);
    try {
      // The write throws on failure, so the success line below is reached only after the file is
      // in place.
      writeExportBytes(*path, bytes);
    } catch (const std::exception& e) {
      if (callbacks.failed) callbacks.failed(errorMessage(e));
      return finishExportWrite(callbacks);
    }
    if (callbacks.done) callbacks.done(saved + exportFileNameOf(*path));
    finishExportWrite(callbacks);
  });
}

}  // namespace

void saveExport(QWidget* parent, FileDialogs& dialogs, PreparedExport prepared, ExportWriteCallbacks callbacks) {
  // A reference into `prepared` stays valid here because the branches move out only `file` or
  // `csvFiles`, never `stamp`.
  const QString& stamp = prepared.stamp;
  SaveFileRequest request;
  if (prepared.format == QLatin1String("json")) {
    request.title = QStringLiteral("Save JSON Export");
    request.suggestedName = QStringLiteral("coinwren_export_") + stamp + QStringLiteral(".json");
    request.filters = {{QStringLiteral("JSON files"), {QStringLiteral("*.json")}}};
    saveOneFile(parent, dialogs, request, std::move(prepared.file), QStringLiteral("JSON saved: "), callbacks);
  } else if (prepared.format == QLatin1String("excel")) {
    // An empty workbook means it could not be built, so no dialog opens; the caller hears only
    // finished.
    if (prepared.file.isEmpty()) return finishExportWrite(callbacks);
    request.title = QStringLiteral("Save Excel Export");
    request.suggestedName = QStringLiteral("coinwren_export_") + stamp + QStringLiteral(".xlsx");
    request.filters = {{QStringLiteral("Excel workbooks"), {QStringLiteral("*.xlsx")}}};
    saveOneFile(parent, dialogs, request, std::move(prepared.file), QStringLiteral("Excel saved: "), callbacks);
  } else {
    saveCsvFiles(parent, dialogs, std::move(prepared.csvFiles), callbacks);
  }
}

}  // namespace cw
