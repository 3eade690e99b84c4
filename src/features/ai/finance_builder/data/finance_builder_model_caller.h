#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace cw {

// Everything the finance builder sends to a language model, and the PDF
// page rendering that comes before a PDF is sent. The provider calls only
// this, so tests script the answers without a network.
class FinanceBuilderModelCaller {
 public:
  virtual ~FinanceBuilderModelCaller() = default;
  virtual QFuture<QString> callText(const QString& prompt) = 0;
  virtual QFuture<QString> callVision(const QByteArray& image, const QString& prompt) = 0;
  virtual QFuture<QString> callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) = 0;
  // JPEG page images; fails when the bytes cannot be rendered.
  virtual QFuture<QList<QByteArray>> renderPdf(const QByteArray& pdf) = 0;
};

using PdfPagesRenderer = std::function<QFuture<QList<QByteArray>>(const QByteArray& pdf)>;

// The platform's PDF renderer, installed by the composition root (the core
// links no GUI library). Without one every PDF fails to render.
void setFinanceBuilderPdfRenderer(PdfPagesRenderer renderer);
bool hasFinanceBuilderPdfRenderer();

// The real caller: a fresh AiProviderService for every request and the
// installed PDF renderer, its pages delivered on the application's thread.
class AiServiceModelCaller : public FinanceBuilderModelCaller {
 public:
  QFuture<QString> callText(const QString& prompt) override;
  QFuture<QString> callVision(const QByteArray& image, const QString& prompt) override;
  QFuture<QString> callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) override;
  QFuture<QList<QByteArray>> renderPdf(const QByteArray& pdf) override;
};

}  // namespace cw
