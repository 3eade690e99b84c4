/*
 * Runs a PDF export as a chain of asynchronous steps that settle one shared promise: consent, a
 * background job, the save dialog and the write. The monthly and annual entry points differ in the
 * gather function and the file name they hand to the common chain. That function reads the figures
 * and returns a closure that owns them and draws the pages. A refusal or cancel ends the chain
 * with false, and errors caught on the way become the future's exception.
 */
#include "features/export/ui/pdf_export_provider.h"

#include <QDir>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include "core/app_session.h"
#include "core/database/snapshot_reads.h"
#include "base/errors.h"
#include "features/export/pdf_summary_figures.h"
#include "features/export/ui/pdf_summary_builder.h"
#include "platform/gui/file_dialogs.h"
#include "shared/utils/atomic_file.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/widget_services.h"

namespace cw {
namespace {

using PdfSavePromise = std::shared_ptr<QPromise<bool>>;
using Layout = std::function<QByteArray()>;

// The result has to be added before finish(), because a finished promise takes no more results.
// Each path through the chain should settle the promise once.
void succeed(const PdfSavePromise& p, bool value) {
  p->addResult(value);
  p->finish();
}

void fail(const PdfSavePromise& p, std::exception_ptr error) {
  p->setException(error);
  p->finish();
}

AppDatabase& pdfExportDatabase() {
  AppSession* s = AppSession::current();
  if (!s) throw StateError(QStringLiteral("No unlocked session"));
  return s->database();
}

// Offers the save dialog for the finished bytes and writes the chosen file.
void savePdfBytes(QPointer<QWidget> context, FileDialogs* dialogs, const PdfSavePromise& p, const QByteArray& bytes,
                  const QString& fileName) {
  SaveFileRequest request{
      QStringLiteral("Save PDF Summary"), fileName, {{QStringLiteral("PDF files"), {QStringLiteral("*.pdf")}}}, {}};
  dialogs->saveFile(context, request, [p, bytes](std::optional<QString> path) {
    if (!path) return succeed(p, false);
    try {
      writeFileAtomically(*path, bytes);
      succeed(p, true);
    } catch (...) {
      fail(p, std::current_exception());
    }
  });
}

// Consent, then the figures and the layout on a worker (over a copy of the
// file), the save dialog and the write.
QFuture<bool> runExport(QPointer<QWidget> context, FileDialogs* dialogs, std::function<Layout(AppDatabase&)> gather,
                        QString fileName) {
  // The promise is shared because the copyable callbacks below must all hold it, while QPromise
  // itself can only be moved. The caller gets the future without waiting for the export to end.
  auto p = std::make_shared<QPromise<bool>>();
  p->start();
  QFuture<bool> future = p->future();
  if (!context || !dialogs) {
    fail(p, std::make_exception_ptr(StateError(QStringLiteral("No window to export from"))));
    return future;
  }
  showExportConsentDialog(context, QStringLiteral("PDF"), [=](bool accepted) {
    if (!accepted) return succeed(p, false);
    QFuture<QByteArray> job;
    try {
      // Gathering and layout both run inside the job, so gather must not touch widgets. The
      // session lookup happens here on the calling side, and its StateError for a missing session
      // is caught below.
      job = readOnSnapshotInBackground<QByteArray>(pdfExportDatabase(), QDir::tempPath(),
                                                   [gather](AppDatabase& db) { return gather(db)(); });
    } catch (...) {
      return fail(p, std::current_exception());
    }
    thenWhileAlive(job, context.data(), [=](QFuture<QByteArray> done) {
      QByteArray bytes;
      try {
        // result() rethrows what the job threw, so a failed read or layout is passed on here.
        bytes = done.result();
      } catch (...) {
        return fail(p, std::current_exception());
      }
      if (!context) return succeed(p, false);
      savePdfBytes(context, dialogs, p, bytes, fileName);
    });
  });
  return future;
}

}  // namespace

PdfExportProvider::PdfExportProvider(QWidget* context, FileDialogs* dialogs)
    : context_(context), dialogs_(dialogs ? dialogs : widgetServices().fileDialogs) {}

QFuture<bool> PdfExportProvider::exportMonthlyPdf(int month, int year, const PdfExportOptions& options) {
  return runExport(
      context_, dialogs_,
      [month, year, options](AppDatabase& db) -> Layout {
        PdfSummaryInput in = gatherMonthlySummary(db, month, year, options.includeTransactionTable);
        // The figures move into the closure, so the layout no longer needs the database. Note that
        // the file name helper below takes the year first, unlike this method.
        return [in = std::move(in), options] { return layoutMonthlySummaryPdf(in, options); };
      },
      monthlyPdfFileName(year, month));
}

QFuture<bool> PdfExportProvider::exportAnnualPdf(int year, const PdfExportOptions& options) {
  return runExport(
      context_, dialogs_,
      [year, options](AppDatabase& db) -> Layout {
        PdfSummaryInput in = gatherAnnualSummary(db, year, options.includeTransactionTable);
        return [in = std::move(in), options] { return layoutAnnualSummaryPdf(in, options); };
      },
      annualPdfFileName(year));
}

}  // namespace cw
