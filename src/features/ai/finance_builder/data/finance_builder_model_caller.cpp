/*
 * Sends each model request through a new AiProviderService and turns PDFs into page images with
 * one process-wide renderer. That renderer has to be set before the first renderPdf call, which
 * otherwise answers with a failed future.
 */
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"

#include <QCoreApplication>
#include <stdexcept>

#include "core/future_delivery.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/ai_provider_service.h"

namespace cw {

namespace {

// A function-local static is built on first use, so the setter and renderPdf share one slot
// whatever the order of static initialisation.
PdfPagesRenderer& installedPdfRenderer() {
  static PdfPagesRenderer renderer;
  return renderer;
}

}  // namespace

void setFinanceBuilderPdfRenderer(PdfPagesRenderer renderer) { installedPdfRenderer() = std::move(renderer); }

bool hasFinanceBuilderPdfRenderer() { return static_cast<bool>(installedPdfRenderer()); }

QFuture<QString> AiServiceModelCaller::callText(const QString& prompt) { return AiProviderService().callText(prompt); }

QFuture<QString> AiServiceModelCaller::callVision(const QByteArray& image, const QString& prompt) {
  return AiProviderService().callVision(image, prompt);
}

QFuture<QString> AiServiceModelCaller::callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) {
  return AiProviderService().callVisionMultiPage(pages, prompt);
}

QFuture<QList<QByteArray>> AiServiceModelCaller::renderPdf(const QByteArray& pdf) {
  const PdfPagesRenderer& renderer = installedPdfRenderer();
  // Calling an empty std::function would throw std::bad_function_call out of this method; a failed
  // future reports the missing renderer through the same channel as other results.
  if (!renderer)
    return failedAiFuture<QList<QByteArray>>(std::make_exception_ptr(std::runtime_error("No PDF support")));
  // Rendering runs on a worker; its pages are handed on where the queue runs.
  return finishedOn(QCoreApplication::instance(), renderer(pdf));
}

}  // namespace cw
