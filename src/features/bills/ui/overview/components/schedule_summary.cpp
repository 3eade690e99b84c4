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
#include "shared/widgets/painted_parts.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

StatTile* makeTile(const QString& label, double amount, const QColor& color, const QString& caption) {
  const ColorScheme& c = appColors();
  StatTileData d;
  d.label = label;
  d.value = formatCurrency(amount);
  d.valueColor = color;
  // An empty caption would drop the line and shift the tile's height.
  d.caption = caption.isEmpty() ? QStringLiteral(" ") : caption;
  auto* tile = new StatTile(d);
  tile->setFill(c.surfaceContainerHigh.isValid() ? c.surfaceContainerHigh : c.surface);
  tile->setBorder(Qt::transparent, 0);
  tile->setRadius(12);
  tile->setMinimumWidth(0);
  return tile;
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

ScheduleBar::ScheduleBar(double total, std::vector<Segment> segments, int height, int radius, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)), height_(height), radius_(radius) {
  setObjectName(QStringLiteral("scheduleBar"));
  std::vector<double> amounts;
  for (const Segment& s : segments_) amounts.push_back(s.amount);
  parts_ = barParts(total, amounts);
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::vector<int> ScheduleBar::blockWidths(int width) const {
  int sum = 0;
  for (const auto& p : parts_) sum += p.second;
  const double whole = std::max(sum, 1000);
  std::vector<int> out;
  double x = 0;
  for (const auto& p : parts_) {
    const double next = x + width * p.second / whole;
    out.push_back(int(std::lround(next) - std::lround(x)));
    x = next;
  }
  return out;
}

void ScheduleBar::paintEvent(QPaintEvent*) {
  const ColorScheme& c = appColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius_, radius_);
  p.fillPath(shape, c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface);
  p.setClipPath(shape);
  const std::vector<int> widths = blockWidths(width());
  int x = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    p.fillRect(QRect(x, 0, widths[i], height()), segments_[size_t(parts_[i].first)].color);
    x += widths[i];
  }
}

// ---- up next

ScheduleUpNextRow::ScheduleUpNextRow(const ScheduleItem& item, const QDateTime& now, bool nameKind, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("upNextRow"));
  const ColorScheme& c = appColors();
  const UpNextWhen w = upNextWhen(item, now);
  tone_ = toneColor(w.tone, item.kind);
  // The fonts the labels had: their own over the application's.
  const QFont base = font();
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(10);
  box_ = new PaintedPart(QSize(40, 34), QSize(40, 34), {}, true);
  line->addItem(box_);
  QFont dayFont = base;
  dayFont.setPixelSize(11);
  dayFont.setWeight(QFont::Bold);
  const QString day = ordinalDay(item.date.toLocalTime().date().day());
  const QSize daySize = plainLabelSize(day, dayFont);
  // Centred in the box as its label was; placed at each layout of the row.
  day_ = std::make_unique<PaintedPart>(daySize, daySize, Qt::AlignCenter);
  day_->text = day;
  day_->font = dayFont;
  day_->ink = tone_;

  auto* middle = new QVBoxLayout;
  middle->setSpacing(0);
  const QFont nameFont = weightedFont(TextRole::BodyMedium, QFont::Medium).resolve(base);
  const int nameHeight = plainLabelSize(item.name, nameFont).height();
  name_ = new PaintedPart(QSize(0, nameHeight), QSize(0, nameHeight), {});
  name_->text = item.name;
  name_->font = nameFont;
  middle->addItem(name_);
  QString when = w.text;
  if (nameKind) when += QStringLiteral(" · ") + kindNoun(item.kind);
  const QFont whenFont = textFont(TextRole::BodySmall).resolve(base);
  const QSize whenSize = plainLabelSize(when, whenFont);
  when_ = new PaintedPart(whenSize, whenSize, {});
  when_->text = when;
  when_->font = whenFont;
  when_->ink = c.onSurfaceVariant;
  middle->addItem(when_);
  line->addLayout(middle, 1);

  const bool paycheck = item.kind == ScheduleKind::paycheck;
  const QFont amountFont = weightedFont(TextRole::BodyMedium, QFont::Bold).resolve(base);
  const QString amount = (paycheck ? QStringLiteral("+") : QString()) + formatCurrency(item.amount);
  const QSize amountSize = plainLabelSize(amount, amountFont);
  amount_ = new PaintedPart(amountSize, amountSize, {});
  amount_->text = amount;
  amount_->font = amountFont;
  amount_->ink = paycheck ? QColor::fromRgba(kPayGreen) : c.onSurface;
  line->addItem(amount_);
  setAccessibleName(QStringList{day, item.name, when, amount}.join(QStringLiteral(", ")));
}

ScheduleUpNextRow::~ScheduleUpNextRow() = default;

QString ScheduleUpNextRow::dayText() const { return day_->text; }
QString ScheduleUpNextRow::name() const { return name_->text; }
QString ScheduleUpNextRow::whenText() const { return when_->text; }
QString ScheduleUpNextRow::amountText() const { return amount_->text; }

void ScheduleUpNextRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = box_->geometry();
  p.setRenderHint(QPainter::Antialiasing);
  // As the day's card painted itself: its fill, then its border inside.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
  p.fillPath(shape, withAlpha(tone_, 0.08));
  p.setPen(QPen(withAlpha(tone_, 0.25), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  p.setRenderHint(QPainter::Antialiasing, false);
  day_->setGeometry(box);
  const QColor ink = palette().color(QPalette::WindowText);
  auto draw = [&](const PaintedPart* t, const QString& text) {
    p.setFont(t->font);
    p.setPen(t->ink.isValid() ? t->ink : ink);
    p.drawText(t->geometry(), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  draw(day_.get(), day_->text);
  // The name, cut to its width; a cut name can be read whole on hover.
  const QString shown = QFontMetrics(name_->font).elidedText(name_->text, Qt::ElideRight, name_->geometry().width());
  draw(name_, shown);
  if (shown != name_->text && toolTip().isEmpty()) setToolTip(name_->text);
  else if (shown == name_->text && toolTip() == name_->text) setToolTip(QString());
  draw(when_, when_->text);
  draw(amount_, amount_->text);
}

// ---- summary

ScheduleSummary::ScheduleSummary(const QList<ScheduleItem>& items, const QDateTime& now, const QString& monthName,
                                 std::optional<ScheduleKind> kind, QWidget* footer, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleSummary"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (kind)
    buildKind(*kind, items, now, monthName, footer);
  else
    buildOverview(items, now, monthName);
}

void ScheduleSummary::addTiles(std::vector<StatTile*> tiles) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  for (StatTile* t : tiles) line->addWidget(t, 1);
  tiles_ = std::move(tiles);
  layout()->addWidget(row);
}

void ScheduleSummary::addCaptionRow(const QString& caption, const QString& percent, const QColor& percentColor) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 6, 0, 0);
  caption_ = makeToneLabel(caption, TextRole::BodySmall, appColors().onSurfaceVariant);
  caption_->setObjectName(QStringLiteral("summaryCaption"));
  line->addWidget(caption_, 1);
  percent_ = makeToneLabel(percent, TextRole::BodySmall, percentColor, true);
  percent_->setObjectName(QStringLiteral("summaryPercent"));
  line->addWidget(percent_);
  layout()->addWidget(row);
}

void ScheduleSummary::addUpNext(const QList<ScheduleItem>& items, const QDateTime& now, bool nameKind,
                                const QString& emptyText) {
  const QList<ScheduleItem> next = upNextItems(items, nameKind);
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
  // The tiles count bills and subscriptions only.
  const QString noun = u' ' + pluralNoun(t.itemCount, QStringLiteral("item"));
  QString remainingCaption = QString::number(t.itemCount - t.paidCount) + QStringLiteral(" left");
  if (t.overdueCount >= 1) remainingCaption += QStringLiteral(" · ") + QString::number(t.overdueCount) + QStringLiteral(" overdue");
  addTiles({makeTile(QStringLiteral("Paid"), t.paidAmount, QColor::fromRgba(kDoneGreen),
                     num + QLatin1Char('/') + QString::number(t.itemCount) + noun),
            makeTile(QStringLiteral("Remaining"), t.remainingAmount, QColor::fromRgba(kAmber), remainingCaption),
            makeTile(QStringLiteral("Total"), total, c.primary, QString::number(t.itemCount) + noun)});

  double billsDone = 0, subsDone = 0;
  for (const ScheduleItem& i : items) {
    if (!i.isDone() || i.status == ScheduleStatus::skipped) continue;
    if (i.kind == ScheduleKind::bill) billsDone += i.amount;
    if (i.kind == ScheduleKind::subscription) subsDone += i.amount;
  }
  layout()->addItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
  bar_ = new ScheduleBar(total, {{billsDone, kindColor(ScheduleKind::bill)},
                                 {subsDone, kindColor(ScheduleKind::subscription)}});
  layout()->addWidget(bar_);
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
  const QString empty = s.itemCount > 0 ? QStringLiteral("All ") + w.plural + QLatin1Char(' ') + w.doneVerb +
                                              QStringLiteral(" for ") + monthName + QLatin1Char('.')
                                        : QStringLiteral("Nothing scheduled this month.");
  addUpNext(items, now, false, empty);
}

QString ScheduleSummary::captionText() const { return caption_->text(); }
QString ScheduleSummary::percentText() const { return percent_->text(); }

QList<ScheduleUpNextRow*> ScheduleSummary::upNextRows() const { return upNext_->findChildren<ScheduleUpNextRow*>(); }

QString ScheduleSummary::upNextEmptyText() const { return upNextEmpty_ ? upNextEmpty_->text() : QString(); }

QString ScheduleSummary::transfersNote() const { return transfersNote_ ? transfersNote_->text() : QString(); }

}  // namespace cw::schedule
