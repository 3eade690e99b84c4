#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "shared/widgets/tx_leading_icon.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

QImage canvas(qreal dpr) {
  QImage img(QSize(60, 40) * dpr, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(QColor(0xF4, 0xF1, 0xEC));
  return img;
}

// The income emoji as the painter draws it afresh.
QImage afresh(const QPointF& at, qreal dpr, const QPointF& shift) {
  QImage img = canvas(dpr);
  QPainter p(&img);
  p.translate(shift);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = p.font();
  f.setPixelSize(16);
  p.setFont(f);
  p.drawText(QRectF(at, QSizeF(kTxLeadingIconSize, kTxLeadingIconSize)), Qt::AlignCenter,
             QStringLiteral("\U0001F4B0"));
  return img;
}

QImage viaIcon(const QPointF& at, qreal dpr, const QPointF& shift) {
  QImage img = canvas(dpr);
  QPainter p(&img);
  p.translate(shift);
  paintTxLeadingIcon(p, at, {TxLeadingKind::Income, QColor()});
  return img;
}

// The kept income emoji looks as drawn afresh, also drawn a second time
// (from what was kept), at half-pixel offsets, under a moved painter and at
// a device pixel ratio of 2.
TEST(TxLeadingIcon, TheKeptIncomeEmojiLooksAsDrawnAfresh) {
  struct Case {
    QPointF at;
    qreal dpr;
    QPointF shift;
  };
  for (const Case& c : {Case{{4, 6}, 1, {}}, Case{{4.5, 6.5}, 1, {}}, Case{{3, 2}, 1, {10, 3}},
                        Case{{4, 6.5}, 2, {}}, Case{{4.25, 6}, 2, {2, 1}}}) {
    SCOPED_TRACE(QStringLiteral("at %1,%2 ratio %3").arg(c.at.x()).arg(c.at.y()).arg(c.dpr).toStdString());
    const QImage expected = afresh(c.at, c.dpr, c.shift);
    ASSERT_NE(expected, canvas(c.dpr)) << "something is drawn";
    for (int round = 0; round < 2; ++round) EXPECT_EQ(viaIcon(c.at, c.dpr, c.shift), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace cw
