/*
 * Collects the texts a widget paints by rendering it once into a device that produces no pixels.
 * drawnTexts sets up the device, whose engine ignores shapes and pictures and stores each text
 * item with its box and font. During such a paint a widget can call paintsForReading to tell it
 * from an ordinary one.
 */
#include "shared/widgets/drawn_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace cw {

namespace {

// Keeps the texts drawn on it and nothing else.
class TextKeepingEngine : public QPaintEngine {
 public:
  // Claiming all features keeps QPainter from emulating some of them through other drawing calls.
  TextKeepingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& changed) override {
    // Text items arrive in the painter's untransformed coordinates, so the latest transform is
    // kept for drawTextItem.
    if (changed.state() & QPaintEngine::DirtyTransform) transform_ = changed.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    // `at` lies on the baseline, so the box starts one ascent higher. At (10, 30) with ascent 12,
    // descent 4 and width 50 it is 50 by 16 from (10, 18); a translation by 5 to the right moves
    // it to x = 15.
    const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    texts.push_back({text, transform_.mapRect(box), item.font()});
  }
  Type type() const override { return QPaintEngine::User; }

  QList<DrawnText> texts;

 private:
  QTransform transform_;
};

// A device of the widget's size and resolution that paints nothing.
class TextKeepingDevice : public QPaintDevice {
 public:
  explicit TextKeepingDevice(const QWidget* widget)
      : size_(widget->size()), dpiX_(widget->logicalDpiX()), dpiY_(widget->logicalDpiY()),
        ratio_(widget->devicePixelRatioF()) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  TextKeepingEngine& engine() const { return engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      // Pixels to millimetres: 960 pixels at 96 dpi give 254.
      case PdmWidthMM: return qRound(size_.width() * 25.4 / dpiX_);
      case PdmHeightMM: return qRound(size_.height() * 25.4 / dpiY_);
      case PdmNumColors: return 0;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmPhysicalDpiX: return dpiX_;
      case PdmDpiY:
      case PdmPhysicalDpiY: return dpiY_;
      // This metric holds whole numbers only, so 1.5 becomes 2; the scaled one below carries the
      // fraction.
      case PdmDevicePixelRatio: return qMax(1, qRound(ratio_));
      case PdmDevicePixelRatioScaled: return qRound(ratio_ * devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSize size_;
  int dpiX_;
  int dpiY_;
  qreal ratio_;
  // Mutable because paintEngine() is const but must return a pointer that allows changes.
  mutable TextKeepingEngine engine_;
};

}  // namespace

QList<DrawnText> drawnTexts(QWidget* widget) {
  if (!widget || widget->width() <= 0 || widget->height() <= 0) return {};
  TextKeepingDevice device(widget);
  // The empty region means the whole widget. The empty flags replace a default that includes
  // DrawChildren, which is what leaves the children out.
  widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
  return std::move(device.engine().texts);
}

QString readableText(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Surrogates lie below 0xE000, so characters stored as pairs, such as emoji, stay whole.
  for (const QChar c : text)
    if (c.unicode() < 0xE000 || c.unicode() > 0xF8FF) out += c;
  return out.trimmed();
}

bool paintsForReading(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  // Other custom engines may report User as well, so the cast decides.
  return engine && engine->type() == QPaintEngine::User && dynamic_cast<const TextKeepingEngine*>(engine);
}

}  // namespace cw
