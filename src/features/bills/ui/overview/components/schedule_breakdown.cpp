/*
 * Shows a month's money in two painted blocks: a card that weighs coming pay against what is left
 * to pay, and a grid of done and left amounts per kind. Each constructor formats its texts, makes
 * layout items from their measured sizes and joins the same words into the accessible name.
 * Painting then only reads the rectangles the layout gave those items. Neither class has a way to
 * change its figures afterwards, so new totals need a new widget.
 */
#include "features/bills/ui/overview/components/schedule_breakdown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

// The three money lines with the rule above the last, painted whole: a
// line was a row widget with two labels.
class ScheduleInVsOut::Lines : public PaintedLayoutWidget<QWidget> {
 public:
  // texts_ holds label and amount in pairs: line n uses 2n and 2n + 1, so the last line is at 4
  // and 5. The texts are filled first because the accessible name and the item sizes are both
  // taken from them.
  Lines(const ScheduleTotals& t, QWidget* parent) : PaintedLayoutWidget(parent) {
    setObjectName(QStringLiteral("inVsOutLines"));
    const ColorScheme& c = appColors();
    const QColor pay = QColor::fromRgba(kPayGreen);
    const QFont plain = textFont(TextRole::BodyMedium);
    const QFont bold = weightedFont(TextRole::BodyMedium, QFont::Bold);
    const double net = t.net();
    // A shortfall below half a cent is none: it would read "Short by $0.00".
    const bool short_ = net <= -0.005;
    // No amount reads "-$0.00".
    texts_[0] = {QStringLiteral("Paychecks still coming"), plain, c.onSurface};
    texts_[1] = {QStringLiteral("+") + formatCurrency(t.payComing), bold, pay};
    texts_[2] = {QStringLiteral("Bills & subscriptions left"), plain, c.onSurface};
    texts_[3] = {outgoingAmountText(t.remainingAmount), bold, c.error};
    texts_[4] = {short_ ? QStringLiteral("Short by") : QStringLiteral("Left over"), bold, c.onSurface};
    // The label carries the sign, so a shortfall is passed as a positive amount: a net of -25.50
    // gives "Short by" with 25.50 in the error colour, while 0 or -0.004 counts as left over.
    texts_[5] = {scheduleAmountText(short_ ? -net : net), bold, short_ ? c.error : pay};
    rule_ = c.outlineVariant;
    QStringList spoken;
    for (int i = 0; i < 6; i += 2) spoken << texts_[i].value + QLatin1Char(' ') + texts_[i + 1].value;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    layout_ = std::make_unique<QVBoxLayout>();
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    for (int line = 0; line < 3; ++line) {
      if (line == 2) {
        layout_->addSpacing(4);
        // The layout owns the item; the pointer is kept only to read its rectangle when painting.
        // With the two gaps of 4, the one-pixel rule takes 9 pixels of height.
        ruleItem_ = new PaintedPartItem(QSize(0, 1), Qt::AlignVCenter);
        layout_->addItem(ruleItem_);
        layout_->addSpacing(4);
      }
      auto* row = new QHBoxLayout;
      row->setContentsMargins(0, 3, 0, 3);
      row->setSpacing(6);
      for (int i = line * 2; i < line * 2 + 2; ++i) {
        items_[i] = new PaintedPartItem(texts_[i].labelSize());
        row->addItem(items_[i]);
      }
      // Only the label stretches, so it takes the spare width and the amount ends at the right
      // edge.
      row->setStretch(0, 1);
      layout_->addLayout(row);
    }
  }
  const PaintedText& text(int i) const { return texts_[i]; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < 6; ++i) texts_[i].paint(p, items_[i]->geometry(), ink);
    p.fillRect(ruleItem_->geometry(), rule_);
  }

 private:
  PaintedText texts_[6];
  PaintedPartItem* items_[6] = {};
  PaintedPartItem* ruleItem_ = nullptr;
  QColor rule_;
};

ScheduleInVsOut::ScheduleInVsOut(const ScheduleTotals& t, QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("scheduleInVsOut"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surfaceContainerLowest);
  setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 12);
  column->setSpacing(0);
  lines_ = new Lines(t, this);
  column->addWidget(lines_);
  // This limit must stay equal to the one in Lines, or the sentence could say the pay covers the
  // month below a "Short by" amount.
  const bool short_ = t.net() <= -0.005;
  const QString cover = short_ ? QStringLiteral("Upcoming pay doesn't cover the rest of the month; the gap comes out "
                                                "of your current balance.")
                               : QStringLiteral("Upcoming pay covers the rest of the month.");
  cover_ = makeWrappedLabel(cover + QStringLiteral(" Already received: ") + formatCurrency(t.payReceived) +
                                QLatin1Char('.'),
                            TextRole::BodySmall, true);
  cover_->setObjectName(QStringLiteral("coverText"));
  column->addSpacing(4);
  column->addWidget(cover_);
}

ScheduleInVsOut::~ScheduleInVsOut() = default;

// These read the last line's pair, so they depend on the order in which Lines fills texts_.
QString ScheduleInVsOut::netLabel() const { return lines_->text(4).value; }
QString ScheduleInVsOut::netAmount() const { return lines_->text(5).value; }
QString ScheduleInVsOut::coverText() const { return cover_->text(); }

ScheduleByType::ScheduleByType(const QList<ScheduleItem>& items, QWidget* parent) : PaintedLayoutWidget(parent) {
  setObjectName(QStringLiteral("scheduleByType"));
  const ColorScheme& c = appColors();
  layout_ = std::make_unique<QGridLayout>();
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setHorizontalSpacing(8);
  layout_->setVerticalSpacing(4);
  layout_->setColumnStretch(0, 2);
  layout_->setColumnStretch(1, 1);
  layout_->setColumnStretch(2, 1);
  // Cells are placed in the grid once all are made: the vector moves them.
  struct Place {
    int row, column, columns;
  };
  // places, hints and cells_ run in step: index i is the same cell in all three, so whatever adds
  // a cell must add to each.
  std::vector<Place> places;
  std::vector<QSize> hints;
  auto addText = [&](PaintedText text, int row, int column, int flags, std::optional<QColor> swatch = std::nullopt) {
    QSize hint = text.labelSize();
    // The name's label asked for no width (it elides); the swatch and its gap do.
    if (column == 0) hint.setWidth(swatch ? 16 : 0);
    // The 16 asked for above is the 10-pixel swatch and a gap of 6, and paintEvent moves the name
    // by the same 16. A small font must not make the line lower than the swatch.
    if (swatch) hint.setHeight(std::max(hint.height(), 10));
    cells_.push_back({std::move(text), nullptr, flags, column == 0, swatch, std::nullopt});
    places.push_back({row, column, 1});
    hints.push_back(hint);
  };
  const QFont small = textFont(TextRole::BodySmall);
  const int right = Qt::AlignRight | Qt::AlignVCenter;
  int r = 0;
  addText({QStringLiteral("Done"), small, c.onSurfaceVariant}, r, 1, right);
  addText({QStringLiteral("Left"), small, c.onSurfaceVariant}, r, 2, right);
  ++r;
  QStringList spoken;
  // A colour gives the row a swatch and a bar in a grid row of its own. With paychecks alone, the
  // headings are in grid row 0, the paychecks in 1, their bar in 2 and "All bills" in 3.
  auto addRow = [&](const QString& label, const KindTotals& totals, std::optional<QColor> color, bool bold) {
    rows_.push_back({label, totals});
    const QFont f = weightedFont(TextRole::BodyMedium, bold ? QFont::Bold : QFont::Normal);
    addText({label, f, QColor()}, r, 0, Qt::AlignLeft | Qt::AlignVCenter, color);
    addText({formatCurrency(totals.doneAmount), f, c.onSurface}, r, 1, right);
    addText({formatCurrency(totals.leftAmount), f, c.onSurface}, r, 2, right);
    spoken << label + QStringLiteral(": done ") + formatCurrency(totals.doneAmount) + QStringLiteral(", left ") +
                  formatCurrency(totals.leftAmount);
    ++r;
    if (color) {
      Cell bar;
      // The bar's whole is done plus left, with done as its one segment: 30 done and 90 left make
      // a segment of 30 in 120.
      bar.bar = ScheduleBarShape(totals.doneAmount + totals.leftAmount, {{totals.doneAmount, *color}});
      cells_.push_back(std::move(bar));
      places.push_back({r, 0, 3});
      hints.push_back(QSize(0, 5));
      ++r;
    }
  };
  for (ScheduleKind kind : {ScheduleKind::paycheck, ScheduleKind::bill, ScheduleKind::subscription,
                            ScheduleKind::transfer, ScheduleKind::cardPayment}) {
    const QList<ScheduleItem> of = itemsOfKinds(items, {kind});
    if (!of.isEmpty()) addRow(kindLabel(kind), KindTotals::of(of), kindColor(kind), false);
  }
  // Summed from the items again, not from the rows above, and added even when there are no items.
  addRow(QStringLiteral("All bills"), KindTotals::of(itemsOfKinds(items, kPaymentKinds)), std::nullopt, true);
  for (size_t i = 0; i < cells_.size(); ++i) {
    // A bar keeps its height; a text grows with its line as its label did.
    cells_[i].item = new PaintedPartItem(hints[i], cells_[i].bar ? Qt::AlignVCenter : Qt::Alignment());
    layout_->addItem(cells_[i].item, places[i].row, places[i].column, 1, places[i].columns);
  }
  setAccessibleName(spoken.join(QStringLiteral("; ")));
}

ScheduleByType::~ScheduleByType() = default;

void ScheduleByType::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  for (const Cell& cell : cells_) {
    QRect r = cell.item->geometry();
    if (cell.bar) {
      cell.bar->paint(p, r, 3);
      continue;
    }
    if (cell.swatch) {
      // Centred on its line as the layout centred the swatch's widget.
      const QRect swatch(r.x(), r.y() + (r.height() - 10) / 2, 10, 10);
      // Antialiasing is meant for the swatch's round corners; restoring the painter keeps it from
      // the texts that follow.
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath shape;
      shape.addRoundedRect(QRectF(swatch), 3, 3);
      p.fillPath(shape, *cell.swatch);
      p.restore();
      // Moving the left edge keeps the right one, so the name elides in what remains: a cell 192
      // wide leaves 176.
      r.setLeft(r.left() + 16);
    }
    cell.text.paint(p, r, ink, cell.flags, cell.elide);
  }
}

}  // namespace cw::schedule
