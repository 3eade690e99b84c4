/*
 * Turns a transaction into text, colours and painted cells, and draws the ledger's header,
 * captions and snapshot divider. The painting functions take a painter and a rectangle, so the
 * list's delegate and the small widgets here share them. Header and rows get their cells from the
 * same column calculation, which keeps headings above their values. The text helpers serve both
 * the painted cells and the spoken text, so the two agree on wording.
 */
#include "shared/widgets/tx_ledger_row.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

const QColor kTxRowPendingOrange(0xFB, 0x8C, 0x00);

// Elision measures with the painter's current font, so the font must be set before the call or the
// text is cut at the wrong width.
void drawElided(QPainter& p, const QRect& r, const QString& text, int flags) {
  p.drawText(r, flags | Qt::AlignVCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace

QString heldBySnapshotText(qint64 snapshotMs) {
  return QStringLiteral("In the ") + formatShortDate(snapshotMs) + QStringLiteral(" snapshot");
}

// The first match wins. A pending row held by a snapshot names that snapshot even if it has a
// category, and a pending card payment reads "Pending" rather than its label. Other pending rows
// keep their category; an empty result means there is nothing to show.
QString txCategoryText(const TxRowData& row) {
  if (row.isPending && row.heldBySnapshotMs) return heldBySnapshotText(*row.heldBySnapshotMs);
  if (row.isPending && row.isCcPayment) return QStringLiteral("Pending");
  if (row.categoryLabel) return *row.categoryLabel;
  if (row.isCcPayment) return QStringLiteral("CC Payment");
  return {};
}

// The sign is added by hand and the formatter gets the absolute value, so a negative amount can't
// end up with two signs. Zero counts as positive and reads with "+".
QString txAmountText(double amount) {
  return (amount >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::fabs(amount));
}

// Repeats the headings in the order paintEvent draws them; a heading changed there must be changed
// here too.
QString TxLedgerHeader::spokenName() const {
  QStringList headings{QStringLiteral("DATE"), title_, category_};
  if (showAccount_) headings << QStringLiteral("ACCOUNT");
  headings << QStringLiteral("AMOUNT");
  return headings.join(QStringLiteral(", "));
}

QString snapshotDividerText(qint64 snapshotMs) { return QStringLiteral("Snapshot \u00B7 ") + formatDate(snapshotMs); }

QString txRowSpokenText(const TxRowData& row, bool showAccount) {
  QStringList cells{formatDate(row.dateMs), row.title};
  const QString category = txCategoryText(row);
  if (!category.isEmpty()) cells << category;
  if (showAccount && row.accountLabel) cells << *row.accountLabel;
  cells << txAmountText(row.amount);
  // Adds the state only if the category cell hasn't said it: a pending card payment already reads
  // "Pending", while one held by a snapshot needs the extra word.
  if (row.isPending && category != QLatin1String("Pending")) cells << QStringLiteral("pending");
  return cells.join(QStringLiteral(", "));
}

QColor txAmountColor(double amount) { return amount >= 0 ? QColor(0x4C, 0xAF, 0x50) : QColor(0xF4, 0x43, 0x36); }

// Selection overrides both tint and stripe. A tinted row keeps its striping: even rows take the
// plain tint, odd ones the tint with 2.5% of the text colour over it.
QColor txRowBackground(const TxRowLook& look) {
  const ColorScheme& c = appColors();
  if (look.selected) return colorOver(c.primaryContainer, 0.45, c.surface);
  if (!look.tint) return look.even ? c.surfaceContainerLowest : c.surface;
  return look.even ? *look.tint : colorOver(c.onSurface, 0.025, *look.tint);
}

// Date and amount have fixed widths; the rest is shared 3:2 between title and category, or 3:2:2
// with the account. With 500 pixels to share, that is 300 and 200, or 213, 142 and 142 with 3 left
// over.
TxColumns txColumns(const QRect& rect, bool showAccount) {
  const QRect inner = rect.adjusted(kTxRowPadding, 0, -kTxRowPadding, 0);
  // Clamped so that a very narrow row gives the flexible columns zero width rather than a negative
  // one.
  const int flex = std::max(0, inner.width() - kTxDateColumn - kTxAmountColumn);
  const int shares = showAccount ? 7 : 5;
  const int unit = flex / shares;
  TxColumns cols;
  int x = inner.left();
  cols.date = QRect(x, inner.top(), kTxDateColumn, inner.height());
  x += kTxDateColumn;
  cols.title = QRect(x, inner.top(), unit * 3, inner.height());
  x += unit * 3;
  cols.category = QRect(x, inner.top(), unit * 2, inner.height());
  x += unit * 2;
  if (showAccount) {
    cols.account = QRect(x, inner.top(), unit * 2, inner.height());
    x += unit * 2;
  }
  // Anchored to the right edge, so rounding leftovers fall before the amount and the figures stay
  // aligned. The +1 is needed because QRect::right() is left + width - 1.
  cols.amount = QRect(inner.right() - kTxAmountColumn + 1, inner.top(), kTxAmountColumn, inner.height());
  return cols;
}

void paintTxLedgerRow(QPainter& p, const QRect& rect, const TxRowData& row, const TxRowLook& look) {
  const ColorScheme& c = appColors();
  p.save();
  p.fillRect(rect, txRowBackground(look));
  const TxColumns cols = txColumns(rect, look.showAccount);

  p.setFont(textFont(TextRole::BodySmall));
  p.setPen(c.onSurfaceVariant);
  drawElided(p, cols.date, formatDate(row.dateMs), Qt::AlignLeft);

  QRect title = cols.title;
  // A nested row gets a 2-pixel bar 8 pixels in, and its content starts 24 pixels in (8 + 2 + 14).
  // Only the title cell shifts; the other columns stay aligned with the header.
  if (look.nested) {
    QColor bar = c.outline;
    bar.setAlphaF(0.45);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    p.drawRoundedRect(QRectF(title.left() + 8, title.center().y() - 11, 2, 22), 1, 1);
    title.setLeft(title.left() + 8 + 2 + 14);
  }
  // QRect::center() names a whole pixel, and the added 0.5 aims at its middle: with a centre of
  // 23, the icon box spans 15.5 to 31.5.
  paintTxLeadingIcon(p, QPointF(title.left(), title.center().y() - kTxLeadingIconSize / 2.0 + 0.5),
                     chooseTxLeadingIcon(row.leadingIcon()));
  title.setLeft(title.left() + kTxLeadingIconSize + 10);
  QFont tf = textFont(TextRole::BodyMedium);
  tf.setWeight(QFont::Medium);
  p.setFont(tf);
  p.setPen(c.onSurface);
  // The 8 pixels cut from the right keep elided text from touching the next column.
  drawElided(p, title.adjusted(0, 0, -8, 0), row.title, Qt::AlignLeft);

  QFont cf = textFont(TextRole::BodyMedium);
  if (row.isPending) cf.setWeight(QFont::DemiBold);
  p.setFont(cf);
  p.setPen(row.isPending ? kTxRowPendingOrange : c.onSurfaceVariant);
  drawElided(p, cols.category.adjusted(0, 0, -8, 0), txCategoryText(row), Qt::AlignLeft);

  if (look.showAccount) {
    p.setFont(textFont(TextRole::BodyMedium));
    p.setPen(c.onSurfaceVariant);
    drawElided(p, cols.account.adjusted(0, 0, -8, 0), row.accountLabel.value_or(QStringLiteral("--")), Qt::AlignLeft);
  }

  QFont af = textFont(TextRole::BodyMedium);
  af.setWeight(QFont::DemiBold);
  p.setFont(af);
  p.setPen(txAmountColor(row.amount));
  drawElided(p, cols.amount, txAmountText(row.amount), Qt::AlignRight);
  // Drawn last so that neither the background nor the cells cover it.
  if (look.focused) paintRowFocusRing(p, rect);
  p.restore();
}

void paintRowFocusRing(QPainter& p, const QRect& rect) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(appColors().onSurface, 2));
  p.setBrush(Qt::NoBrush);
  // The 2-pixel pen reaches 1 pixel to each side of its path, so an inset of 2 keeps the ring
  // inside the row, clear of its neighbours' painting.
  p.drawRoundedRect(QRectF(rect).adjusted(2, 2, -2, -2), 8, 8);
  p.restore();
}

TxLedgerRow::TxLedgerRow(TxRowData row, TxRowLook look, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), look_(look), onTap_(std::move(onTap)) {
  setMinimumHeight(kTxRowHeight);
  // The hand appears only if a click will do something, matching the two handlers tried in
  // mouseReleaseEvent.
  if (onTap_ || row_.onTap) setCursor(Qt::PointingHandCursor);
}

void TxLedgerRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTxLedgerRow(p, rect(), row_, look_);
}

void TxLedgerRow::mouseReleaseEvent(QMouseEvent* e) {
  // Acts on release and only inside the row, so dragging off before letting go cancels the click.
  // The widget's own handler takes precedence over the one carried by the row.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    if (onTap_)
      onTap_();
    else if (row_.onTap)
      row_.onTap();
  }
  QWidget::mouseReleaseEvent(e);
}

TxLedgerHeader::TxLedgerHeader(bool showAccount, QString titleHeading, QString categoryHeading, QWidget* parent)
    : QWidget(parent), showAccount_(showAccount), title_(std::move(titleHeading)), category_(std::move(categoryHeading)) {
  setObjectName(QStringLiteral("TxLedgerHeader"));
  setFixedHeight(36);
}

void TxLedgerHeader::paintEvent(QPaintEvent*) {
  const ColorScheme& c = appColors();
  QPainter p(this);
  p.fillRect(rect(), c.surfaceContainerLow);
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  p.setFont(f);
  p.setPen(c.outline);
  // Uses the row's calculation on the header's own rectangle, so headings line up only while
  // header and rows have the same width and showAccount value.
  const TxColumns cols = txColumns(rect(), showAccount_);
  p.drawText(cols.date, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DATE"));
  p.drawText(cols.title, Qt::AlignLeft | Qt::AlignVCenter, title_);
  p.drawText(cols.category, Qt::AlignLeft | Qt::AlignVCenter, category_);
  if (showAccount_) p.drawText(cols.account, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ACCOUNT"));
  p.drawText(cols.amount, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("AMOUNT"));
}

void TxLedgerHeader::setShowAccount(bool on) {
  if (showAccount_ == on) return;
  showAccount_ = on;
  update();
}

void paintTxSectionLabel(QPainter& p, const QRect& rect, const QString& label) {
  const ColorScheme& c = appColors();
  p.save();
  // The orange look depends on this exact caption, which flattenLedgerRows writes; changing the
  // text there alone would drop the tint and the clock.
  const bool pending = label == QLatin1String("PENDING");
  if (pending) {
    QColor bg = kTxRowPendingOrange;
    bg.setAlpha(12);
    p.fillRect(rect, bg);
  }
  QRect r = rect.adjusted(kTxRowPadding, 0, -kTxRowPadding, 0);
  if (pending) {
    paintGlyph(p, QRect(r.left(), r.top(), 14, r.height()), MaterialIcon::Schedule, kTxRowPendingOrange);
    r.setLeft(r.left() + 20);
  }
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  p.setFont(f);
  p.setPen(pending ? kTxRowPendingOrange : c.onSurfaceVariant);
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label);
  p.restore();
}

void paintTxSnapshotDivider(QPainter& p, const QRect& rect, qint64 snapshotMs) {
  p.save();
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::DemiBold);
  const QString text = snapshotDividerText(snapshotMs);
  const int textWidth = QFontMetrics(f).horizontalAdvance(text);
  // Icon, gap and text are centred as one block. With text 150 wide and the centre at 300, the
  // block is 170 wide and starts at 215; the lines stop at 207 and resume at 393, and the text
  // begins at 235.
  const int block = 14 + 6 + textWidth;
  const int mid = rect.center().y();
  const int left = rect.center().x() - block / 2;
  const QRect r = rect.adjusted(kTxRowPadding, 0, -kTxRowPadding, 0);
  p.setPen(QPen(QColor(0, 0, 0, 100), 1));
  p.drawLine(r.left(), mid, left - 8, mid);
  p.drawLine(left + block + 8, mid, r.right(), mid);
  paintGlyph(p, QRect(left, rect.top(), 14, rect.height()), MaterialIcon::Camera, Qt::black);
  p.setFont(f);
  p.setPen(Qt::black);
  // The 2 extra pixels are slack against clipping the last character.
  p.drawText(QRect(left + 20, rect.top(), textWidth + 2, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  p.restore();
}

TxSectionLabel::TxSectionLabel(QString label, QWidget* parent) : QWidget(parent), label_(std::move(label)) {
  setFixedHeight(kTxSectionLabelHeight);
}

void TxSectionLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintTxSectionLabel(p, rect(), label_);
}

}  // namespace cw
