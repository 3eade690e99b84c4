/*
 * Chooses what a ledger entry's leading icon shows and paints it into a 16-pixel box. The choice
 * turns a spec's flags and optional colours into a kind and a colour; painting then needs only
 * that pair. A painted ledger row calls both steps directly on its own painter, while the widget
 * makes the choice once in its constructor and repaints from the stored result. The income emoji
 * takes a separate path through the shared pixmap cache.
 */
#include "shared/widgets/tx_leading_icon.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <cmath>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

MaterialIcon glyphOf(TxLeadingKind kind) {
  switch (kind) {
    case TxLeadingKind::Interest: return MaterialIcon::MonetizationOn;
    case TxLeadingKind::Transfer: return MaterialIcon::SwapHoriz;
    case TxLeadingKind::CcPayment: return MaterialIcon::CreditCard;
    case TxLeadingKind::Investment: return MaterialIcon::TrendingUp;
    case TxLeadingKind::LoanPayment: return MaterialIcon::AccountBalance;
    default: return MaterialIcon::Savings;
  }
}

// The income emoji drawn once per font, scale and sub-pixel offset: a colour
// emoji costs far more to draw than the pixmap it is kept as.
void drawIncomeEmoji(QPainter& p, const QRectF& box) {
  QFont f = p.font();
  f.setPixelSize(16);
  const QTransform& t = p.worldTransform();
  QPaintDevice* device = p.device();
  // A cached pixmap fits only a painter that is at most translated; under scaling or rotation the
  // text is drawn directly. The font set here is undone by the caller's restore().
  if (!device || t.type() > QTransform::TxTranslate) {
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("\U0001F4B0"));
    return;
  }
  const qreal dpr = device->devicePixelRatioF();
  // Splits the position into a whole pixel and a remainder: (10, 15.5) gives whole (10, 15) and
  // frac (0, 0.5). The remainder goes into the key and the pixmap, so the pixmap itself lands on
  // whole coordinates.
  const QPointF at = t.map(box.topLeft());
  const QPointF whole(std::floor(at.x()), std::floor(at.y()));
  const QPointF frac = at - whole;
  // In the application's pixmap cache, which is bounded: offsets and
  // scales are not.
  const QString key = QStringLiteral("cw-income-emoji|") + f.key() + QLatin1Char('|') + QString::number(dpr) +
                      QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('|') +
                      QString::number(frac.x()) + QLatin1Char('|') + QString::number(frac.y());
  QPixmap pm;
  if (!QPixmapCache::find(key, &pm)) {
    // The extra pixel leaves room for the remainder, which is below 1: a 16-wide box gives side
    // 17, or 34 device pixels at a ratio of 2.
    const int side = int(std::ceil(box.width())) + 1;
    pm = QPixmap(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter q(&pm);
    q.setRenderHints(p.renderHints());
    q.setFont(f);
    q.drawText(QRectF(frac, box.size()), Qt::AlignCenter, QStringLiteral("\U0001F4B0"));
    q.end();
    QPixmapCache::insert(key, pm);
  }
  p.save();
  // `whole` already includes the translation, so leaving the transform on would apply it twice.
  p.resetTransform();
  p.drawPixmap(whole, pm);
  p.restore();
}

}  // namespace

// The order of the tests is the priority: a card payment also marked as an investment shows as a
// card payment. A transfer marked both internal and savings passes the second test by and can
// still end as Savings.
TxLeadingChoice chooseTxLeadingIcon(const TxLeadingIconSpec& s) {
  const ColorScheme& c = appColors();
  if (s.isInterest) return {TxLeadingKind::Interest, QColor(0xFF, 0xB3, 0x00)};
  if (s.isInternalTransfer && !s.isSavingsTransfer) return {TxLeadingKind::Transfer, QColor(0x78, 0x90, 0x9C)};
  if (s.isCcPayment) return {TxLeadingKind::CcPayment, storedColorOr(s.cardColor, c.primary)};
  if (s.isInvestment) return {TxLeadingKind::Investment, QColor(0x21, 0x96, 0xF3)};
  if (s.isLoanPayment) return {TxLeadingKind::LoanPayment, storedColorOr(s.loanColor, QColor(0xF5, 0x7C, 0x00))};
  if (s.isSavingsTransfer) return {TxLeadingKind::Savings, QColor(0x4C, 0xAF, 0x50)};
  if (s.isIncome) return {TxLeadingKind::Income, QColor()};
  if (s.categoryColor) return {TxLeadingKind::Dot, storedColorOr(s.categoryColor, s.color.value_or(c.outline))};
  if (s.color) return {TxLeadingKind::Dot, *s.color};
  return {TxLeadingKind::Empty, c.outline};
}

void paintTxLeadingIcon(QPainter& p, const QPointF& topLeft, const TxLeadingChoice& choice) {
  const QRectF box(topLeft, QSizeF(kTxLeadingIconSize, kTxLeadingIconSize));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  switch (choice.kind) {
    case TxLeadingKind::Income:
      drawIncomeEmoji(p, box);
      break;
    case TxLeadingKind::Dot:
      p.setPen(Qt::NoPen);
      p.setBrush(choice.color);
      p.drawEllipse(box.center(), 7, 7);
      break;
    case TxLeadingKind::Empty:
      p.setPen(QPen(choice.color, 1.5));
      p.setBrush(Qt::NoBrush);
      // The 12.5-pixel ring with a 1.5-pixel pen reaches 14 pixels across, the same as the dot of
      // radius 7.
      p.drawEllipse(box.adjusted(1.75, 1.75, -1.75, -1.75));
      break;
    default:
      paintGlyph(p, box, glyphOf(choice.kind), choice.color);
  }
  p.restore();
}

TxLeadingIcon::TxLeadingIcon(const TxLeadingIconSpec& spec, QWidget* parent)
    : QWidget(parent), choice_(chooseTxLeadingIcon(spec)) {
  setFixedSize(sizeHint());
}

void TxLeadingIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTxLeadingIcon(p, QPointF(0, 0), choice_);
}

}  // namespace cw
