/*
 * Loads the embedded icon font on first use and draws its glyphs as text. Icons, pixmaps and the
 * widget all end in paintGlyph, which asks for the font family and so triggers the loading itself.
 * Drawn pixmaps are kept in the application-wide QPixmapCache under a key made of everything that
 * affects their look, so a new drawing parameter has to join that key.
 */
#include "shared/widgets/material_icons.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>

// Resources of the widget library live in a static library; their
// registration has to be pulled in explicitly.
static void initWidgetResources() {
  // Q_INIT_RESOURCE must be used outside any namespace, which is why this function stands before
  // cw opens.
  Q_INIT_RESOURCE(icon_font);
  Q_INIT_RESOURCE(widget_resources);
  Q_INIT_RESOURCE(app_resources);
}

namespace cw {
namespace {

// An empty family means the font has not been loaded yet.
QString& familyStore() {
  static QString family;
  return family;
}

// A glyph drawn into a pixmap is the same pixmap each time: drawn once, then
// found by what it was drawn from.
QString glyphPixmapKey(MaterialIcon glyph, const QColor& color, const QSize& size, qreal dpr, int mode) {
  return QStringLiteral("cw.glyph/%1/%2/%3x%4/%5/%6")
      .arg(int(glyph))
      .arg(quint64(color.rgba64()))
      .arg(size.width())
      .arg(size.height())
      .arg(dpr)
      .arg(mode);
}

class GlyphEngine : public QIconEngine {
 public:
  GlyphEngine(MaterialIcon glyph, QColor color) : glyph_(glyph), color_(std::move(color)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QColor c = color_;
    // Scales the colour's own alpha, so a half transparent glyph goes from 0.5 to 0.19.
    if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.38f);
    paintGlyph(*painter, rect, glyph_, c);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The state is left out because paint ignores it. Ratio 0 here and mode -1 in materialPixmap
    // keep the two kinds of entry apart.
    const QString key = glyphPixmapKey(glyph_, color_, size, 0, int(mode));
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    pm = QPixmap(size);
    pm.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is cached and returned.
      QPainter p(&pm);
      paint(&p, QRect(QPoint(0, 0), size), mode, state);
    }
    QPixmapCache::insert(key, pm);
    return pm;
  }
  QIconEngine* clone() const override { return new GlyphEngine(glyph_, color_); }

 private:
  MaterialIcon glyph_;
  QColor color_;
};

}  // namespace

void ensureIconFont() {
  if (!familyStore().isEmpty()) return;
  initWidgetResources();
  const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/cw/fonts/MaterialIcons-Regular.ttf"));
  const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  // A failed load stores the usual family name, so the store is filled either way and loading is
  // not tried again.
  familyStore() = families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
}

QString iconFontFamily() {
  ensureIconFont();
  return familyStore();
}

void paintGlyph(QPainter& p, const QRectF& rect, MaterialIcon glyph, const QColor& color) {
  QFont f(iconFontFamily());
  // The shorter side, cut to whole pixels, sets the size: a 24 by 20 rect gives a 20 pixel glyph,
  // centred in the longer direction.
  f.setPixelSize(int(std::min(rect.width(), rect.height())));
  f.setStyleStrategy(QFont::PreferAntialias);
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(f);
  p.setPen(color);
  p.drawText(rect, Qt::AlignCenter, QString(QChar(char16_t(glyph))));
  p.restore();
}

QIcon materialIcon(MaterialIcon glyph, const QColor& color) {
  ensureIconFont();
  return QIcon(new GlyphEngine(glyph, color));
}

QPixmap materialPixmap(MaterialIcon glyph, int px, const QColor& color, qreal dpr) {
  const QString key = glyphPixmapKey(glyph, color, QSize(px, px), dpr, -1);
  QPixmap pm;
  if (QPixmapCache::find(key, &pm)) return pm;
  // Allocated in device pixels, painted in logical ones: px 24 at ratio 1.5 makes a 36 pixel
  // image, still drawn through a 24 by 24 rect because the ratio is set before the painter opens.
  pm = QPixmap(QSize(px, px) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    paintGlyph(p, QRectF(0, 0, px, px), glyph, color);
  }
  QPixmapCache::insert(key, pm);
  return pm;
}

IconView::IconView(MaterialIcon glyph, int px, const QColor& color, QWidget* parent)
    : QWidget(parent), glyph_(glyph), px_(px), color_(color) {
  setFixedSize(px, px);
  // Presses pass through to the widget beneath, so an icon on a row does not block the row's
  // click.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void IconView::setGlyph(MaterialIcon glyph) {
  if (glyph == glyph_) return;
  glyph_ = glyph;
  update();
}

// The ratio is read at each paint, so a move to a screen with another scale picks or draws a
// matching pixmap. At any size other than px_ squared the glyph is drawn directly to fit.
void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The kept pixmap: laying the glyph out again at every paint cost more
  // than the rest of a row's paint.
  if (size() == QSize(px_, px_)) p.drawPixmap(0, 0, materialPixmap(glyph_, px_, color_, devicePixelRatioF()));
  else paintGlyph(p, rect(), glyph_, color_);
}

}  // namespace cw
