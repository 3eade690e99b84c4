/*
 * Provides the building blocks of a schedule item's details: captioned sections, a strip of
 * monthly bars and the history of logged entries. HistorySection joins them: its stream delivers
 * entries, which it stores, turns into six monthly totals for ScheduleBars and lists as rows.
 * Changing the viewed month recalculates the bars from the stored entries without a new query. A
 * click on a row that has an account passes through open to the registered action forms.
 */
#include "features/bills/ui/kind_tab/components/detail_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "features/bills/ui/kind_tab/kind_action_forms.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

// The text itself is changed to capitals, so code that reads the label back gets the capitals too.
QLabel* makeSpacedCapsLabel(const QString& text) {
  auto* label = new QLabel(text.toUpper());
  QFont f = textFont(TextRole::LabelSmall);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  label->setFont(f);
  setMutedText(label);
  return label;
}

// Only the caption is made here. Callers put their content into rows(), which keeps a gap of 4
// between items.
DetailSection::DetailSection(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 20, 0, 0);
  column->setSpacing(0);
  QLabel* caption = makeSpacedCapsLabel(title);
  caption->setObjectName(QStringLiteral("sectionTitle"));
  column->addWidget(caption);
  column->addSpacing(8);
  rows_ = new QVBoxLayout;
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(4);
  column->addLayout(rows_);
}

ScheduleBars::ScheduleBars(QList<std::pair<QDateTime, double>> months, const QColor& color, QWidget* parent)
    : QWidget(parent), months_(std::move(months)), color_(color) {
  setObjectName(QStringLiteral("scheduleBars"));
  setFixedHeight(kStripHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The strip's height is fixed, so new months need a repaint but no new layout.
void ScheduleBars::setMonths(QList<std::pair<QDateTime, double>> months) {
  months_ = std::move(months);
  update();
}

// Scales to the largest month: amounts of 50, 100 and 0 give heights of 34, 66 and 2. The extra 2
// keeps an empty month visible as a stub, and when all amounts are 0 the division is skipped.
QList<double> ScheduleBars::barHeights() const {
  double scale = 0;
  for (const auto& m : months_) scale = std::max(scale, m.second);
  QList<double> out;
  for (const auto& m : months_) out.append(scale > 0 ? m.second / scale * 64.0 + 2.0 : 2.0);
  return out;
}

QStringList ScheduleBars::monthLabels() const {
  QStringList out;
  for (const auto& m : months_) out.append(formatMonthLong(m.first).left(3));
  return out;
}

// Each month gets an equal column with 4 free on both sides of its bar: a width of 360 with six
// months gives columns of 60 and bars of 52. A bar can be 66 high, so the strip must be at least
// 70 plus the label height or the tallest one is cut off.
void ScheduleBars::paintEvent(QPaintEvent*) {
  if (months_.isEmpty()) return;
  const ColorScheme& c = appColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = font();
  f.setPointSizeF(10.5);
  p.setFont(f);
  const int labelHeight = QFontMetrics(f).height();
  const double columnWidth = double(width()) / months_.size();
  const QList<double> heights = barHeights();
  const QStringList labels = monthLabels();
  const double base = height() - labelHeight - 4;
  for (int i = 0; i < months_.size(); ++i) {
    const QRectF bar(i * columnWidth + 4, base - heights[i], columnWidth - 8, heights[i]);
    QPainterPath path;
    // The corner radius may not exceed the bar's height; a stub of 2 gets a radius of 2, so its
    // sides do not run below the base line.
    const double r = std::min(4.0, heights[i]);
    path.moveTo(bar.bottomLeft());
    path.lineTo(bar.left(), bar.top() + r);
    path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
    path.lineTo(bar.right() - r, bar.top());
    path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
    path.lineTo(bar.bottomRight());
    path.closeSubpath();
    QColor fill = c.surfaceContainerHighest;
    if (months_[i].second > 0) {
      fill = color_;
      fill.setAlphaF(0.8f);
    }
    p.fillPath(path, fill);
    p.setPen(c.onSurfaceVariant);
    p.drawText(QRectF(i * columnWidth, base + 4, columnWidth, labelHeight), Qt::AlignCenter, labels[i]);
  }
}

// Everything is first drawn from an empty history, so the section has its bars and its empty note
// before any data arrives. bars_ and list_ must exist before historyFor is called, because its
// callback uses both.
HistorySection::HistorySection(AppDatabase& db, ScheduleKind kind, const QString& sourceId, int year, int month,
                               const QColor& color, QWidget* parent)
    : QWidget(parent), year_(year), month_(month) {
  setObjectName(QStringLiteral("historySection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* lastSix = new DetailSection(QStringLiteral("Last 6 months"));
  bars_ = new ScheduleBars(lastSixMonths({}, year, month), color);
  lastSix->rows()->addWidget(bars_);
  column->addWidget(lastSix);
  auto* history = new DetailSection(QStringLiteral("History"));
  list_ = history->rows();
  column->addWidget(history);
  rebuildList();
  QPointer<HistorySection> self(this);
  stream_ = historyFor(db, kind, sourceId, [self](const QList<HistoryEntry>& entries) {
    if (!self) return;
    // Kept so that setViewedMonth can recalculate the bars later.
    self->entries_ = entries;
    self->bars_->setMonths(lastSixMonths(entries, self->year_, self->month_));
    self->rebuildList();
  });
}

// Lets go of the stream while the entries and widgets its callback writes to still exist.
HistorySection::~HistorySection() { stream_.reset(); }

// Moves just the bars; the list does not depend on the viewed month and stays as it is.
void HistorySection::setViewedMonth(int year, int month) {
  if (year == year_ && month == month_) return;
  year_ = year;
  month_ = month;
  bars_->setMonths(lastSixMonths(entries_, year_, month_));
}

// Finds the labels by object name, so renaming "historyDate" in rebuildList would leave this
// empty. The texts include the pending mark.
QStringList HistorySection::rowTexts() const {
  QStringList out;
  for (const QLabel* l : findChildren<QLabel*>(QStringLiteral("historyDate"))) out.append(l->text());
  return out;
}

void HistorySection::rebuildList() {
  clearLayoutLater(list_);
  if (entries_.isEmpty()) {
    auto* none = makeLabel(QStringLiteral("Nothing logged yet."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("historyEmpty"));
    list_->addWidget(none);
    return;
  }
  const ColorScheme& c = appColors();
  // Takes entries from the front in the order they were delivered, up to kListed, so that order
  // decides which are left out.
  const int shown = std::min<int>(kListed, entries_.size());
  for (int i = 0; i < shown; ++i) {
    // A copy, because the click handler keeps it and entries_ can be replaced before the click.
    const HistoryEntry e = entries_[i];
    auto* row = new ClickableRow;
    row->setObjectName(QStringLiteral("historyRow"));
    row->setProperty("opens", bool(e.accountId));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    QString text = formatMonthShort(e.date) + QLatin1Char(' ') + QString::number(e.date.date().day()) +
                   QLatin1Char(' ') + QString::number(e.date.date().year());
    if (e.pending) text += QStringLiteral(" - pending");
    auto* date = makeLabel(text, TextRole::BodyMedium);
    date->setObjectName(QStringLiteral("historyDate"));
    line->addWidget(date, 1);
    auto* amount = makeLabel(formatCurrency(e.amount), TextRole::BodyMedium);
    amount->setFont(weightedFont(TextRole::BodyMedium, QFont::DemiBold));
    line->addWidget(amount);
    if (e.accountId) {
      line->addWidget(new IconView(MaterialIcon::ChevronRight, 18, c.onSurfaceVariant));
      row->setCursor(Qt::PointingHandCursor);
      QPointer<HistorySection> self(this);
      connect(row, &ClickableRow::clicked, this, [self, e] {
        if (self) self->open(e);
      });
    } else {
      // The chevron's room stays, so amounts line up.
      line->addSpacing(18 + line->spacing());
      // Keeps keyboard focus from stopping on a row that opens nothing.
      row->setFocusPolicy(Qt::NoFocus);
    }
    list_->addWidget(row);
  }
}

void HistorySection::open(const HistoryEntry& entry) {
  // The account id is optional and is read unchecked below, so this test must stay even though
  // rebuildList connects only rows that have one.
  if (!entry.accountId) return;
  kindActionForms().openAccount(this, *entry.accountId, entry.isCard, entry.date.date(), entry.recordId);
}

}  // namespace cw::schedule
