/*
 * Paints the rows of the income list and builds the month's summary card and the two empty states.
 * A row has no child labels: its constructor fills a table of text parts and places an item for
 * each part shown in a layout that the row drives by hand. Resizing gives those items their
 * rectangles, and painting draws the texts into them. Texts and colours are taken from the entry
 * and theme at construction, so a changed entry needs a new row.
 */
#include "features/income/ui/components/income_list_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "features/income/income_detail_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

IncomeEntryRow::IncomeEntryRow(const income::IncomeEntry& entry, const std::optional<QString>& accountName,
                               bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), selected_(selected), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("incomeRow"));
  setProperty("entryKey", income::incomeEntryKey(entry));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  const auto* period = std::get_if<income::PeriodEntry>(&entry);
  // The role's font is resolved against the row's own font, which supplies whatever attributes the
  // role leaves unset.
  const auto fontOf = [this](TextRole role, std::optional<QFont::Weight> weight = std::nullopt) {
    QFont f = textFont(role).resolve(font());
    if (weight) f.setWeight(*weight);
    return f;
  };
  badgeColor_ = period ? c.primary : c.secondary;
  // As their labels showed: the badge's sheet set its colour, padding and
  // border and dropped the bold, the sheet's font for the title's role kept
  // the title at its role's weight.
  parts_[kBadge] = {period ? income::incomeTypeBadgeLabel(period->period.incomeType) : QStringLiteral("Received"),
                    fontOf(TextRole::LabelSmall), badgeColor_, Qt::AlignCenter, QMargins(7, 3, 7, 3)};
  // An invalid colour means that paintEvent takes the palette's window text colour at that moment.
  // A null period means the entry holds a ReceivedEntry, which the std::get relies on.
  parts_[kTitle] = {period ? income::paycheckTitle(period->period.incomeSource)
                           : std::get<income::ReceivedEntry>(entry).received.source,
                    fontOf(TextRole::BodyLarge), QColor(), Qt::AlignLeft | Qt::AlignVCenter, {}};
  QString subtitle = formatDate(income::incomeEntryDate(entry));
  if (accountName) subtitle += QStringLiteral(" · ") + *accountName;
  parts_[kSubtitle] = {subtitle, fontOf(TextRole::BodySmall), c.onSurfaceVariant, Qt::AlignLeft | Qt::AlignVCenter, {}};
  parts_[kAmount] = {formatCurrency(income::incomeEntryAmount(entry)), fontOf(TextRole::BodyLarge, QFont::Bold),
                     QColor(), Qt::AlignRight, {}};
  if (period) parts_[kNet] = {QStringLiteral("net"), fontOf(TextRole::LabelSmall), c.outline, Qt::AlignRight, {}};
  // The texts are painted and not held by child widgets, so assistive technology learns title and
  // amount from this name.
  setAccessibleName(parts_[kTitle].text + QStringLiteral(", ") + parts_[kAmount].text);

  // The layout is created without a widget and is not installed on the row. Qt therefore does not
  // drive it: the size hints and resizeEvent have to pass sizes through by hand.
  layout_ = std::make_unique<QHBoxLayout>();
  layout_->setContentsMargins(16, 10, 16, 10);
  layout_->setSpacing(12);
  addPart(kBadge, layout_.get(), Qt::AlignVCenter, 64);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  addPart(kTitle, texts);
  addPart(kSubtitle, texts);
  layout_->addLayout(texts, 1);
  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(0);
  addPart(kAmount, amounts);
  if (period) addPart(kNet, amounts);
  layout_->addLayout(amounts);
}

// Deleting layout_ needs the complete QHBoxLayout type, which is known here. It also deletes the
// nested layouts and their items, so the item pointers in parts_ are valid just as long as layout_
// lives.
IncomeEntryRow::~IncomeEntryRow() = default;

void IncomeEntryRow::addPart(Part part, QBoxLayout* into, Qt::Alignment itemAlignment, int minimumWidth) {
  // The size a plain label of this text asks for.
  Text& t = parts_[part];
  const QFontMetrics fm(t.font);
  // Centring is removed for measuring, since the size of the text is wanted and not its place in
  // the box.
  const int flags = int(t.alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
  const int marginsWidth = t.margins.left() + t.margins.right();
  // For the badge, a minimum of 64 less margins of 7 + 7 offers a box 50 wide. The flags do not
  // ask for wrapping, so a longer text is still measured in full: 30 wide gives 30 + 14 = 44,
  // raised to 64, while 70 gives 84 and stays.
  const QRect br = fm.boundingRect(0, 0, (minimumWidth > 0 ? minimumWidth : 2000) - marginsWidth, 2000, flags, t.text);
  const QSize hint = (br.size() + QSize(marginsWidth, t.margins.top() + t.margins.bottom())).expandedTo(QSize(minimumWidth, 0));
  // The layout takes ownership of the item; the part keeps a plain pointer for reading its
  // rectangle when painting.
  t.item = new PaintedPartItem(hint, itemAlignment);
  into->addItem(t.item);
}

QSize IncomeEntryRow::sizeHint() const { return layout_->sizeHint(); }

QSize IncomeEntryRow::minimumSizeHint() const { return layout_->minimumSize(); }

void IncomeEntryRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // This is where the parts get their rectangles, which paintEvent reads without laying anything
  // out itself.
  layout_->setGeometry(rect());
}

void IncomeEntryRow::mouseReleaseEvent(QMouseEvent* e) {
  // A tap counts on release, so pressing and then dragging off the row cancels it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

void IncomeEntryRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (selected_) {
    QColor tint = appColors().primaryContainer;
    tint.setAlphaF(0.45f);
    p.fillRect(rect(), tint);
  }
  // The badges of a list are alike: their outline is drawn once and copied.
  const QRect badge = parts_[kBadge].item->geometry();
  const qreal dpr = p.device()->devicePixelRatio();
  // The key holds what makes one badge picture differ from another: width, height, pixel ratio and
  // colour. Anything else that varies between badges must join the key, or a row would get another
  // row's picture.
  const QString key = QStringLiteral("cw.incomeBadge:%1x%2@%3:%4")
                          .arg(badge.width())
                          .arg(badge.height())
                          .arg(dpr)
                          .arg(badgeColor_.rgba64(), 0, 16);
  p.drawPixmap(badge.topLeft(), cachedPicture(key, badge.size(), dpr, [&](QPainter& into) {
    into.setRenderHint(QPainter::Antialiasing);
    into.setPen(QPen(withAlpha(badgeColor_, 0.4), 1));
    into.setBrush(withAlpha(badgeColor_, 0.15));
    // The half-pixel inset keeps the one-pixel outline inside the picture: for a width of 64 it
    // runs from 0.5 to 63.5 and its stroke covers 0 to 64. Without it the outer half would be cut
    // off.
    into.drawRoundedRect(QRectF(0, 0, badge.width(), badge.height()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }));
  const QColor ink = palette().color(QPalette::WindowText);
  for (Text& t : parts_) {
    if (!t.item) continue;
    p.setFont(t.font);
    p.setPen(t.ink.isValid() ? t.ink : ink);
    // The text is laid out at the first paint and kept. Changing t.text or t.font later would have
    // no effect on a layout that already exists.
    if (t.laidOut.text().isEmpty() && !t.text.isEmpty()) {
      t.laidOut = QStaticText(t.text);
      // Plain text keeps a title that contains something like "<b>" from being read as markup.
      t.laidOut.setTextFormat(Qt::PlainText);
      t.laidOut.prepare(QTransform(), t.font);
      // The text's advance, as the label's drawing placed it (the laid-out
      // size is rounded up).
      t.advance = QFontMetricsF(t.font).horizontalAdvance(t.text);
    }
    // Placed as the label placed its text in its rectangle.
    const QRectF r = t.item->geometry().marginsRemoved(t.margins);
    const QSizeF size = t.laidOut.size();
    // With r starting at 200 and 80 wide, a right-aligned text with an advance of 50 starts at 200
    // + 80 - 50 = 230. An advance of 100 starts at 180, and the clip then cuts its beginning;
    // left-aligned text loses its end instead.
    qreal x = r.x();
    if (t.alignment & Qt::AlignRight) x = r.x() + r.width() - t.advance;
    else if (t.alignment & Qt::AlignHCenter) x = r.x() + (r.width() - t.advance) / 2;
    qreal y = r.y();
    if (t.alignment & Qt::AlignVCenter) y = r.y() + (r.height() - size.height()) / 2;
    // Clips are intersected, so without save and restore the next part would be limited to this
    // part's rectangle as well and mostly vanish.
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawStaticText(QPointF(x, y), t.laidOut);
    p.restore();
  }
}

// The interest line is left out when there is no value or it is zero; a negative amount still
// shows.
QWidget* makeIncomeMonthSummaryCard(double total, const std::optional<YearInterest>& yearInterest) {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("incomeSummaryCard"));
  card->setRadius(12);
  card->setFill(c.primaryContainer);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(6);
  // The labels lie on a primaryContainer fill, so they get the matching ink and a transparent
  // background that lets the card show through.
  const QString ink = QStringLiteral("color: %1; background: transparent;").arg(cssColor(c.onPrimaryContainer));
  auto* row = new QHBoxLayout;
  QLabel* caption = makeLabel(QStringLiteral("Total Money In"), TextRole::TitleSmall);
  caption->setStyleSheet(ink);
  row->addWidget(caption, 1);
  QLabel* value = makeBoldLabel(formatCurrency(total), TextRole::TitleMedium);
  value->setObjectName(QStringLiteral("incomeTotal"));
  value->setStyleSheet(ink);
  row->addWidget(value);
  column->addLayout(row);
  // A year of monthly credits adds up here, without adding rows by hand.
  if (yearInterest && yearInterest->amount != 0) {
    auto* interest = new QHBoxLayout;
    QLabel* label =
        makeLabel(QStringLiteral("Interest earned in ") + QString::number(yearInterest->year), TextRole::BodyMedium);
    label->setObjectName(QStringLiteral("incomeYearInterestLabel"));
    label->setStyleSheet(ink);
    interest->addWidget(label, 1);
    QLabel* amount = makeLabel(formatCurrency(yearInterest->amount), TextRole::BodyMedium);
    amount->setObjectName(QStringLiteral("incomeYearInterest"));
    amount->setStyleSheet(ink);
    interest->addWidget(amount);
    column->addLayout(interest);
  }
  return card;
}

QWidget* makeEmptyIncomeState(const income::IncomeMonth& month) {
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyIncomeState"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(8);
  column->addStretch();
  column->addWidget(new IconView(MaterialIcon::AttachMoney, 64, c.outline), 0, Qt::AlignHCenter);
  QLabel* text = makeWrappedLabel(QStringLiteral("No income logged for ") + month.label() + QStringLiteral("."),
                                  TextRole::BodyLarge);
  text->setObjectName(QStringLiteral("emptyIncomeText"));
  // The label was given no layout alignment when added below, so it gets the full width to wrap
  // in, and its lines have to be centred within it. The icon is centred by the layout instead.
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  QLabel* hint = makeWrappedLabel(QStringLiteral("Tap + or use the FAB to log a paycheck or money received."),
                                  TextRole::BodyMedium);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  column->addStretch(2);
  return box;
}

QWidget* makeEmptyIncomePanel() {
  const ColorScheme& c = appColors();
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyIncomePanel"));
  auto* column = new QVBoxLayout(box);
  column->addStretch();
  column->addWidget(new IconView(MaterialIcon::AttachMoney, 40, c.outline), 0, Qt::AlignHCenter);
  QLabel* text = makeLabel(QStringLiteral("Select an entry"), TextRole::BodyMedium);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  column->addWidget(text, 0, Qt::AlignHCenter);
  // Equal stretches above and below keep the icon and text in the vertical middle.
  column->addStretch();
  return box;
}

}  // namespace cw
