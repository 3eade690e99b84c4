/*
 * Builds a month's summary from small widgets that paint themselves. ScheduleSummary makes an
 * empty column, then fills it by one of two routes, the overview or a single kind. Both sum the
 * items, then add tiles, a bar, a caption and the up-next list; each step appends to the column,
 * so the order of the calls is the order on screen. The row, tile and caption widgets follow one
 * pattern: the constructor sets the texts and sizes parts from them, and painting draws each text
 * at its part's place.
 */
#include "features/bills/ui/overview/components/schedule_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "features/bills/ui/overview/components/schedule_breakdown.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

ScheduleTile* makeTile(const QString& label, double amount, const QColor& color, const QString& caption) {
  // An empty caption would drop the line and shift the tile's height.
  return new ScheduleTile(label, formatCurrency(amount), color, caption.isEmpty() ? QStringLiteral(" ") : caption);
}

QString countNoun(int count, const KindWords& w) { return count == 1 ? w.singular : w.plural; }

}  // namespace

QLabel* makeScheduleHeading(const QString& title, const QColor& color) {
  auto* l = new QLabel(title.toUpper());
  l->setObjectName(QStringLiteral("summaryHeading"));
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  l->setFont(f);
  setInk(l, color);
  l->setContentsMargins(0, 22, 0, 8);
  return l;
}

// ---- bar

ScheduleBarShape::ScheduleBarShape(double total, std::vector<Segment> segs) : segments(std::move(segs)) {
  // Reads the member, since the parameter has been moved from. Only the amounts go to barParts;
  // the pairs it returns point back into segments by index, so segments must keep its order
  // afterwards.
  std::vector<double> amounts;
  for (const Segment& s : segments) amounts.push_back(s.amount);
  parts = barParts(total, amounts);
}

// Scales the parts to pixels. Parts of 300 and 200 add up to less than 1000, so at 200 px they get
// 60 and 40 and the other 100 stay empty. Parts of 800 and 400 add up to 1200, which then becomes
// the whole: at 240 px they get 160 and 80 and fill the bar. The floor of 1000 also rules out a
// division by zero.
std::vector<int> ScheduleBarShape::blockWidths(int width) const {
  int sum = 0;
  for (const auto& p : parts) sum += p.second;
  const double whole = std::max(sum, 1000);
  std::vector<int> out;
  double x = 0;
  for (const auto& p : parts) {
    const double next = x + width * p.second / whole;
    // Rounds the edges, not the widths, so that errors do not add up. Parts of 333, 333 and 334 at
    // 10 px have edges at 3.33, 6.66 and 10, which round to 3, 7 and 10 and give widths 3, 4 and
    // 3. Rounding each width alone would give 3, 3 and 3 and leave a gap.
    out.push_back(int(std::lround(next) - std::lround(x)));
    x = next;
  }
  return out;
}

void ScheduleBarShape::paint(QPainter& p, const QRect& r, int radius) const {
  const ColorScheme& c = appColors();
  // The painter belongs to the caller, so the clip and render hint set here are undone by
  // restore().
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(r), radius, radius);
  p.fillPath(shape, c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface);
  // The blocks are plain rectangles; the clip cuts them to the bar's rounded corners.
  p.setClipPath(shape);
  const std::vector<int> widths = blockWidths(r.width());
  int x = r.x();
  for (size_t i = 0; i < widths.size(); ++i) {
    // widths runs alongside parts, not segments: a segment may have no block, so its colour is
    // looked up through the index stored in the part.
    p.fillRect(QRect(x, r.y(), widths[i], r.height()), segments[size_t(parts[i].first)].color);
    x += widths[i];
  }
  p.restore();
}

ScheduleBar::ScheduleBar(double total, std::vector<Segment> segments, int height, int radius, QWidget* parent)
    : QWidget(parent), shape_(total, std::move(segments)), height_(height), radius_(radius) {
  setObjectName(QStringLiteral("scheduleBar"));
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ScheduleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  shape_.paint(p, rect(), radius_);
}

// ---- up next

ScheduleUpNextRow::ScheduleUpNextRow(const ScheduleItem& item, const QDateTime& now, bool nameKind, QWidget* parent)
    : PaintedLayoutWidget(parent) {
  setObjectName(QStringLiteral("upNextRow"));
  const ColorScheme& c = appColors();
  const UpNextWhen w = upNextWhen(item, now);
  tone_ = toneColor(w.tone, item.kind);
  QFont dayFont = textFont(TextRole::BodyMedium);
  dayFont.setPixelSize(11);
  dayFont.setWeight(QFont::Bold);
  // The day is taken in local time: 23:30 UTC on the 4th shows as the 5th in a zone one hour
  // ahead.
  texts_[kDay] = {ordinalDay(item.date.toLocalTime().date().day()), dayFont, tone_};
  texts_[kName] = {item.name, weightedFont(TextRole::BodyMedium, QFont::Medium), QColor()};
  QString when = w.text;
  if (nameKind) when += QStringLiteral(" · ") + kindNoun(item.kind);
  texts_[kWhen] = {when, textFont(TextRole::BodySmall), c.onSurfaceVariant};
  const bool paycheck = item.kind == ScheduleKind::paycheck;
  texts_[kAmount] = {(paycheck ? QStringLiteral("+") : QString()) + formatCurrency(item.amount),
                     weightedFont(TextRole::BodyMedium, QFont::Bold), paycheck ? QColor::fromRgba(kPayGreen) : c.onSurface};
  setAccessibleName(item.name + QStringLiteral(", ") + texts_[kDay].value + QStringLiteral(", ") + when +
                    QStringLiteral(", ") + texts_[kAmount].value);

  layout_ = std::make_unique<QHBoxLayout>();
  layout_->setContentsMargins(0, 4, 0, 4);
  layout_->setSpacing(10);
  // The box is a part without a text and the day a text without a part; paintEvent centres one in
  // the other.
  parts_[kBox] = new PaintedPartItem(QSize(40, 34));
  layout_->addItem(parts_[kBox]);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(0);
  // The name's label asked for no width: it elides.
  parts_[kName] = new PaintedPartItem(QSize(0, texts_[kName].labelSize().height()));
  middle->addItem(parts_[kName]);
  parts_[kWhen] = new PaintedPartItem(texts_[kWhen].labelSize());
  middle->addItem(parts_[kWhen]);
  layout_->addLayout(middle, 1);
  parts_[kAmount] = new PaintedPartItem(texts_[kAmount].labelSize());
  layout_->addItem(parts_[kAmount]);
}

ScheduleUpNextRow::~ScheduleUpNextRow() = default;

void ScheduleUpNextRow::resizeEvent(QResizeEvent* e) {
  PaintedLayoutWidget::resizeEvent(e);
  // The name's part asks for no width and takes what is left over, so a long name can be cut; the
  // tip then shows it whole and is cleared when it fits again.
  const bool cut =
      QFontMetrics(texts_[kName].face).horizontalAdvance(texts_[kName].value) > parts_[kName]->geometry().width();
  setToolTip(cut ? texts_[kName].value : QString());
}

void ScheduleUpNextRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  // The day's box: as the card frame drew it, the border inside the box.
  const QRectF box = QRectF(parts_[kBox]->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, 7, 7);
  p.fillPath(shape, withAlpha(tone_, 0.08));
  p.setPen(QPen(withAlpha(tone_, 0.25), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  texts_[kDay].paint(p, texts_[kDay].centredIn(parts_[kBox]->geometry()), ink);
  texts_[kName].paint(p, parts_[kName]->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  texts_[kWhen].paint(p, parts_[kWhen]->geometry(), ink);
  texts_[kAmount].paint(p, parts_[kAmount]->geometry(), ink);
}

// ---- tiles

ScheduleTile::ScheduleTile(const QString& label, const QString& value, const QColor& valueColor,
                           const QString& caption, QWidget* parent)
    : PaintedLayoutWidget(parent) {
  setObjectName(QStringLiteral("scheduleTile"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surfaceContainerHigh.isValid() ? c.surfaceContainerHigh : c.surface);
  setMinimumWidth(0);
  // The full-size font is kept apart from the one in texts_, which resizeEvent replaces. Each
  // resize starts from the full size, so the value grows back when the tile gets wider.
  valueFont_ = textFont(TextRole::TitleLarge);
  valueFont_.setWeight(QFont::Bold);
  texts_[kLabel] = {label, textFont(TextRole::BodySmall), c.onSurfaceVariant};
  texts_[kValue] = {value, valueFont_, valueColor};
  texts_[kCaption] = {caption, textFont(TextRole::BodySmall), c.onSurfaceVariant};
  // makeTile passes a single space for a missing caption; trimming keeps it out of the spoken
  // text.
  setAccessibleName(label + QStringLiteral(", ") + value + QStringLiteral(", ") + caption.trimmed());
  layout_ = std::make_unique<QVBoxLayout>();
  layout_->setContentsMargins(14, 12, 14, 12);
  layout_->setSpacing(4);
  // The labels asked for no width: the texts elide, the value shrinks.
  parts_[kLabel] = new PaintedPartItem(QSize(0, texts_[kLabel].labelSize().height()));
  // The height comes from the full-size font, so the tile keeps its height when the value shrinks.
  parts_[kValue] = new PaintedPartItem(QSize(0, QFontMetrics(valueFont_).height()), Qt::AlignVCenter);
  parts_[kCaption] = new PaintedPartItem(QSize(0, texts_[kCaption].labelSize().height()));
  // Adds the parts from top to bottom in the order of the enum, so that order is also the layout;
  // each entry must be set before this.
  for (PaintedPartItem* part : parts_) layout_->addItem(part);
}

ScheduleTile::~ScheduleTile() = default;

void ScheduleTile::resizeEvent(QResizeEvent* e) {
  PaintedLayoutWidget::resizeEvent(e);
  // The value's font shrinks a pixel at a time (to 8 px) until it fits.
  QFont f = valueFont_;
  const int avail = parts_[kValue]->geometry().width();
  // pixelSize() is -1 for a font sized in points; the search then starts at 16.
  int px = f.pixelSize() > 0 ? f.pixelSize() : 16;
  while (px > 8) {
    f.setPixelSize(px);
    if (QFontMetrics(f).horizontalAdvance(texts_[kValue].value) <= avail) break;
    --px;
  }
  // Replaces the text only when the font differs, keeping its value and ink. fittedValueFont()
  // reads the font from here.
  if (f != texts_[kValue].face) texts_[kValue] = {texts_[kValue].value, f, texts_[kValue].ink};
}

void ScheduleTile::paintEvent(QPaintEvent* e) {
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  texts_[kLabel].paint(p, parts_[kLabel]->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  texts_[kValue].paint(p, parts_[kValue]->geometry(), ink);
  texts_[kCaption].paint(p, parts_[kCaption]->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
}

// ---- caption

ScheduleCaptionRow::ScheduleCaptionRow(const QString& caption, const QString& percent, const QColor& percentColor,
                                       QWidget* parent)
    : PaintedLayoutWidget(parent),
      caption_{caption, textFont(TextRole::BodySmall), appColors().onSurfaceVariant},
      percent_{percent, weightedFont(TextRole::BodySmall, QFont::Bold), percentColor} {
  setObjectName(QStringLiteral("summaryCaption"));
  setAccessibleName(caption + QStringLiteral(", ") + percent);
  layout_ = std::make_unique<QHBoxLayout>();
  layout_->setContentsMargins(0, 6, 0, 0);
  layout_->setSpacing(6);
  captionPart_ = new PaintedPartItem(caption_.labelSize());
  layout_->addItem(captionPart_);
  // All spare width goes to the caption, which pushes the percentage to the right edge. The item
  // must be in the layout before its stretch can be set.
  layout_->setStretch(0, 1);
  percentPart_ = new PaintedPartItem(percent_.labelSize());
  layout_->addItem(percentPart_);
}

ScheduleCaptionRow::~ScheduleCaptionRow() = default;

void ScheduleCaptionRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  caption_.paint(p, captionPart_->geometry(), ink);
  percent_.paint(p, percentPart_->geometry(), ink);
}

// ---- summary

ScheduleSummary::ScheduleSummary(const QList<ScheduleItem>& items, const QDateTime& now, const QString& monthName,
                                 std::optional<ScheduleKind> kind, QWidget* footer, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleSummary"));
  // The column has to be installed before either build runs, as the helpers reach it through
  // layout().
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (kind)
    buildKind(*kind, items, now, monthName, footer);
  else
    buildOverview(items, now, monthName);
}

void ScheduleSummary::addTiles(std::vector<ScheduleTile*> tiles) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  // Equal stretch shares the width evenly: in 320 px, two gaps of 10 leave 100 for each of three
  // tiles.
  for (ScheduleTile* t : tiles) line->addWidget(t, 1);
  tiles_ = std::move(tiles);
  layout()->addWidget(row);
}

void ScheduleSummary::addCaptionRow(const QString& caption, const QString& percent, const QColor& percentColor) {
  caption_ = new ScheduleCaptionRow(caption, percent, percentColor);
  layout()->addWidget(caption_);
}

void ScheduleSummary::addUpNext(const QList<ScheduleItem>& items, const QDateTime& now, bool nameKind,
                                const QString& emptyText) {
  const QList<ScheduleItem> next = upNextItems(items, nameKind);
  // Made even when nothing is next, because upNextRows() searches it for its rows without a null
  // check.
  upNext_ = new QWidget;
  auto* list = new QVBoxLayout(upNext_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  for (const ScheduleItem& i : next) list->addWidget(new ScheduleUpNextRow(i, now, nameKind));
  if (next.isEmpty()) {
    upNextEmpty_ = makeWrappedLabel(emptyText, TextRole::BodyMedium, true);
    upNextEmpty_->setObjectName(QStringLiteral("upNextEmpty"));
    list->addWidget(upNextEmpty_);
  }
  layout()->addWidget(upNext_);
}

void ScheduleSummary::buildOverview(const QList<ScheduleItem>& items, const QDateTime& now,
                                    const QString& monthName) {
  const ColorScheme& c = appColors();
  const ScheduleTotals t = ScheduleTotals::of(items);
  const double total = t.paidAmount + t.remainingAmount;
  const QString num = QString::number(t.paidCount);
  // The tiles count what the month asks to pay: every item but paychecks and transfers.
  const QString noun = u' ' + pluralNoun(t.itemCount, QStringLiteral("item"));
  // With 12 items, 5 paid and 2 overdue this reads "7 left · 2 overdue"; the overdue part is
  // dropped at zero.
  QString remainingCaption = QString::number(t.itemCount - t.paidCount) + QStringLiteral(" left");
  if (t.overdueCount >= 1) remainingCaption += QStringLiteral(" · ") + QString::number(t.overdueCount) + QStringLiteral(" overdue");
  addTiles({makeTile(QStringLiteral("Paid"), t.paidAmount, QColor::fromRgba(kDoneGreen),
                     num + QLatin1Char('/') + QString::number(t.itemCount) + noun),
            makeTile(QStringLiteral("Remaining"), t.remainingAmount, QColor::fromRgba(kAmber), remainingCaption),
            makeTile(QStringLiteral("Total"), total, c.primary, QString::number(t.itemCount) + noun)});

  double billsDone = 0, subsDone = 0;
  for (const ScheduleItem& i : items) {
    // A skipped item may count as done, but nothing was paid for it, so it must not fill the bar.
    if (!i.isDone() || i.status == ScheduleStatus::skipped) continue;
    // Card payments are listed among the bills.
    if (i.kind == ScheduleKind::bill || i.kind == ScheduleKind::cardPayment) billsDone += i.amount;
    if (i.kind == ScheduleKind::subscription) subsDone += i.amount;
  }
  layout()->addItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
  // The bar is measured against the whole month, so the part without a block is what remains to
  // pay: 300 for bills and 200 for subscriptions out of 1000 leave half of it empty.
  bar_ = new ScheduleBar(total, {{billsDone, kindColor(ScheduleKind::bill)},
                                 {subsDone, kindColor(ScheduleKind::subscription)}});
  layout()->addWidget(bar_);
  // With nothing to pay the share would be 0 / 0, so the text is fixed at 0%. The schedule::
  // prefix is needed: inside this class, percentText alone means the member without arguments.
  addCaptionRow(num + QStringLiteral(" of ") + QString::number(t.itemCount) + QStringLiteral(" paid"),
                total > 0 ? schedule::percentText(t.paidAmount / total) : QStringLiteral("0%"), c.primary);

  layout()->addWidget(makeScheduleHeading(QStringLiteral("Up next"), c.primary));
  addUpNext(items, now, true, QStringLiteral("Nothing left this month."));

  layout()->addWidget(makeScheduleHeading(QStringLiteral("In vs out - rest of ") + monthName, c.primary));
  layout()->addWidget(new ScheduleInVsOut(t));
  layout()->addWidget(makeScheduleHeading(QStringLiteral("By type"), c.primary));
  layout()->addWidget(new ScheduleByType(items));
  if (t.transferAmount > 0) {
    transfersNote_ = makeWrappedLabel(QStringLiteral("Transfers (") + formatCurrency(t.transferAmount) +
                                          QStringLiteral(" this month) move money between your own accounts and are "
                                                         "not counted."),
                                      TextRole::BodySmall, true);
    QFont f = transfersNote_->font();
    f.setPixelSize(11);  // 11.5 px in the design; whole pixels draw sharper
    transfersNote_->setFont(f);
    transfersNote_->setObjectName(QStringLiteral("transfersNote"));
    transfersNote_->setContentsMargins(0, 8, 0, 0);
    layout()->addWidget(transfersNote_);
  }
}

void ScheduleSummary::buildKind(ScheduleKind kind, const QList<ScheduleItem>& items, const QDateTime& now,
                                const QString& monthName, QWidget* footer) {
  const ColorScheme& c = appColors();
  // The kind is not passed on, so the sums are taken over the list as given: the caller has to
  // hand in items of that kind only.
  const KindTotals s = KindTotals::of(items);
  const KindWords& w = wordsFor(kind);
  const QString noun = countNoun(s.itemCount, w);
  const QString pending =
      s.pendingCount >= 1 ? QStringLiteral(" · ") + QString::number(s.pendingCount) + QStringLiteral(" pending") : QString();
  const QColor color = kindColor(kind);
  addTiles({makeTile(w.doneLabel, s.doneAmount, QColor::fromRgba(kDoneGreen),
                     QString::number(s.doneCount) + QLatin1Char('/') + QString::number(s.itemCount) + QLatin1Char(' ') + noun),
            makeTile(w.leftLabel, s.leftAmount,
                     QColor::fromRgba(kind == ScheduleKind::paycheck ? kPayGreen : kAmber),
                     QString::number(s.itemCount - s.doneCount) + QLatin1Char(' ') + w.leftVerb + pending),
            makeTile(QStringLiteral("Total"), s.doneAmount + s.leftAmount, c.primary,
                     QString::number(s.itemCount) + QLatin1Char(' ') + noun)});
  layout()->addItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
  // Pending money is part of what is done, so outside transfers it is taken off the solid block
  // and shown as its own paler one: 500 done with 120 pending gives 380 and 120, still 500
  // together.
  const double first = kind == ScheduleKind::transfer ? s.doneAmount : s.doneAmount - s.pendingAmount;
  bar_ = new ScheduleBar(s.doneAmount + s.leftAmount,
                         {{first, color}, {s.pendingAmount, withAlpha(QColor::fromRgba(kAmber), 0.55)}});
  layout()->addWidget(bar_);
  addCaptionRow(QString::number(s.doneCount) + QStringLiteral(" of ") + QString::number(s.itemCount) + QLatin1Char(' ') +
                    w.doneVerb + pending,
                schedule::percentText(s.doneShare()), color);
  if (footer) {
    layout()->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout()->addWidget(footer);
  }
  layout()->addWidget(makeScheduleHeading(
      kind == ScheduleKind::paycheck ? QStringLiteral("Coming up") : QStringLiteral("Up next"), color));
  // An empty list has two causes: all items are done, or the month has none. The item count tells
  // them apart.
  const QString empty = s.itemCount > 0 ? QStringLiteral("All ") + w.plural + QLatin1Char(' ') + w.doneVerb +
                                              QStringLiteral(" for ") + monthName + QLatin1Char('.')
                                        : QStringLiteral("Nothing scheduled this month.");
  addUpNext(items, now, false, empty);
}

// Both builds call addCaptionRow, so caption_ is set once the constructor is done.
QString ScheduleSummary::captionText() const { return caption_->caption(); }
QString ScheduleSummary::percentText() const { return caption_->percent(); }

QList<ScheduleUpNextRow*> ScheduleSummary::upNextRows() const { return upNext_->findChildren<ScheduleUpNextRow*>(); }

QString ScheduleSummary::upNextEmptyText() const { return upNextEmpty_ ? upNextEmpty_->text() : QString(); }

// The label is null outside the overview and in months without transfers.
QString ScheduleSummary::transfersNote() const { return transfersNote_ ? transfersNote_->text() : QString(); }

}  // namespace cw::schedule
