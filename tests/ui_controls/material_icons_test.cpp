/*
 * Compares the pixmaps and icons handed out by the shared helpers with the same glyph painted
 * directly by paintGlyph. drawn() makes the reference image and asImage() brings a pixmap into the
 * same format, so that the two can be compared whole. The first test asks for exact equality over
 * repeated and slightly changed requests; the second grabs an IconView on a coloured host and
 * allows a small difference per channel.
 */
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <gtest/gtest.h>

#include "shared/widgets/material_icons.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

// The glyph as drawn afresh, without any kept pixmap.
QImage drawn(MaterialIcon glyph, const QColor& color, int px, qreal dpr = 1) {
  // The image is sized in device pixels but painted in logical ones: 22 at ratio 2 gives 44 by 44
  // pixels, still covered by a 22 by 22 rectangle.
  QImage img(QSize(px, px) * dpr, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  // A new QImage holds uninitialised pixels, so without the fill the comparisons would be
  // meaningless.
  img.fill(Qt::transparent);
  QPainter p(&img);
  paintGlyph(p, QRectF(0, 0, px, px), glyph, color);
  return img;
}

QImage asImage(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// Icons and glyph pixmaps asked for again are the ones drawn the first time,
// and any other glyph, colour, size, ratio or mode is drawn for itself.
TEST(MaterialIcons, KeptPixmapsMatchFreshDrawings) {
  test::ensureTheme();
  // Starting empty means the first request cannot be met by a pixmap some earlier test left in the
  // cache.
  QPixmapCache::clear();
  const QColor ink(0x20, 0x40, 0x80);
  QColor veiled = ink;
  veiled.setAlphaF(0.5f);
  struct Case {
    MaterialIcon glyph;
    QColor color;
    int px;
    qreal dpr;
  };
  // The repeated entries ask for something already drawn. The others differ from the first in one
  // respect each (alpha, size, ratio or glyph), so a lookup that ignored that respect would return
  // the wrong pixmap.
  const Case cases[] = {{MaterialIcon::Add, ink, 22, 1},     {MaterialIcon::Add, ink, 22, 1},
                        {MaterialIcon::Add, veiled, 22, 1},  {MaterialIcon::Add, ink, 18, 1},
                        {MaterialIcon::Add, ink, 22, 2},     {MaterialIcon::ChevronRight, ink, 22, 1},
                        {MaterialIcon::ChevronRight, ink, 22, 1}};
  for (const Case& c : cases) {
    const QImage fresh = drawn(c.glyph, c.color, c.px, c.dpr);
    const QPixmap kept = materialPixmap(c.glyph, c.px, c.color, c.dpr);
    // Comparing QImages does not cover the device pixel ratio, so it is checked separately.
    EXPECT_EQ(kept.devicePixelRatio(), c.dpr);
    EXPECT_EQ(asImage(kept), fresh) << int(c.glyph) << " " << c.px << " " << c.dpr;
    const QIcon icon = materialIcon(c.glyph, c.color);
    // The second round asks for the normal pixmap after the disabled one was made, so neither mode
    // may stand in for the other.
    for (int round = 0; round < 2; ++round) {
      const QImage normal = asImage(icon.pixmap(QSize(c.px, c.px), 1.0));
      EXPECT_EQ(normal, drawn(c.glyph, c.color, c.px));
      QColor disabledInk = c.color;
      // The factor applies to the colour's own alpha: opaque ink goes to 0.38, the
      // half-transparent one to about 0.19.
      disabledInk.setAlphaF(disabledInk.alphaF() * 0.38f);
      EXPECT_EQ(asImage(icon.pixmap(QSize(c.px, c.px), 1.0, QIcon::Disabled)), drawn(c.glyph, disabledInk, c.px));
    }
  }
}

// An icon view draws its kept pixmap: on its background it looks as the
// glyph drawn there in place.
TEST(MaterialIcons, AnIconViewLooksAsTheGlyphDrawnInPlace) {
  test::ensureTheme();
  const QColor paper(0xF4, 0xF1, 0xEA);
  for (const auto& [glyph, px, ink] : {std::tuple{MaterialIcon::Add, 24, QColor(0x20, 0x40, 0x80)},
                                       std::tuple{MaterialIcon::ChevronRight, 18, QColor(0xB0, 0x30, 0x20)}}) {
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, paper);
    host.setPalette(pal);
    host.resize(px, px);
    auto* view = new IconView(glyph, px, ink, &host);
    view->move(0, 0);
    QImage inPlace(QSize(px, px), QImage::Format_ARGB32_Premultiplied);
    inPlace.fill(paper);
    {
      QPainter p(&inPlace);
      paintGlyph(p, QRectF(0, 0, px, px), glyph, ink);
    }
    const QImage shown = host.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // `worst` is the largest difference in any colour channel; `inked` counts reference pixels
    // that are not plain paper.
    int worst = 0, inked = 0;
    for (int y = 0; y < px; ++y)
      for (int x = 0; x < px; ++x) {
        const QRgb a = shown.pixel(x, y), b = inPlace.pixel(x, y);
        inked += b != paper.rgb();
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    // Two blank images would agree perfectly, so the glyph must have marked more than px pixels,
    // over 24 of 576 at size 24.
    EXPECT_GT(inked, px) << int(glyph);
    EXPECT_LE(worst, 1) << int(glyph);
  }
}

}  // namespace
}  // namespace cw
