#include "features/bills/ui/overview/components/schedule_breakdown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

QLabel* bodyLabel(const QString& text, const QColor& color, bool bold) {
  return makeToneLabel(text, TextRole::BodyMedium, color, bold);
}

// A label on the left, the amount at the right end.
QWidget* moneyLine(QLabel* label, QLabel* amount) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 3, 0, 3);
  line->addWidget(label, 1);
  line->addWidget(amount);
  return row;
}

}  // namespace

ScheduleInVsOut::ScheduleInVsOut(const ScheduleTotals& t, QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("scheduleInVsOut"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surfaceContainerLowest);
  setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 12);
  column->setSpacing(0);
  const QColor pay = QColor::fromRgba(kPayGreen);
  column->addWidget(moneyLine(bodyLabel(QStringLiteral("Paychecks still coming"), c.onSurface, false),
                              bodyLabel(QStringLiteral("+") + formatCurrency(t.payComing), pay, true)));
  column->addWidget(moneyLine(bodyLabel(QStringLiteral("Bills & subscriptions left"), c.onSurface, false),
                              bodyLabel(QStringLiteral("-") + formatCurrency(t.remainingAmount), c.error, true)));
  column->addSpacing(4);
  column->addWidget(makeDivider());
  column->addSpacing(4);
  const double net = t.net();
  const bool short_ = net < 0;
  // formatCurrency prints a negative zero as $0.00.
  netLabel_ = bodyLabel(short_ ? QStringLiteral("Short by") : QStringLiteral("Left over"), c.onSurface, true);
  netLabel_->setObjectName(QStringLiteral("netLabel"));
  netAmount_ = bodyLabel(formatCurrency(short_ ? -net : net), short_ ? c.error : pay, true);
  netAmount_->setObjectName(QStringLiteral("netAmount"));
  column->addWidget(moneyLine(netLabel_, netAmount_));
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

QString ScheduleInVsOut::netLabel() const { return netLabel_->text(); }
QString ScheduleInVsOut::netAmount() const { return netAmount_->text(); }
QString ScheduleInVsOut::coverText() const { return cover_->text(); }

ScheduleByType::ScheduleByType(const QList<ScheduleItem>& items, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleByType"));
  const ColorScheme& c = appColors();
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  int r = 0;
  for (const char* head : {"Done", "Left"}) {
    QLabel* l = makeToneLabel(QString::fromLatin1(head), TextRole::BodySmall, c.onSurfaceVariant);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(l, r, head[0] == 'D' ? 1 : 2);
  }
  ++r;
  auto addRow = [&](const QString& label, const KindTotals& totals, std::optional<QColor> color, bool bold) {
    rows_.push_back({label, totals});
    auto* name = new QWidget;
    auto* line = new QHBoxLayout(name);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    if (color) {
      auto* swatch = new CardFrame;
      swatch->setFixedSize(10, 10);
      swatch->setRadius(3);
      swatch->setFill(*color);
      line->addWidget(swatch);
    }
    auto* text = new ElidedLabel(label);
    text->setFont(weightedFont(TextRole::BodyMedium, bold ? QFont::Bold : QFont::Normal));
    line->addWidget(text, 1);
    grid->addWidget(name, r, 0);
    int col = 1;
    for (double amount : {totals.doneAmount, totals.leftAmount}) {
      QLabel* l = bodyLabel(formatCurrency(amount), c.onSurface, bold);
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(l, r, col++);
    }
    ++r;
    if (color) {
      grid->addWidget(new ScheduleBar(totals.doneAmount + totals.leftAmount, {{totals.doneAmount, *color}}, 5, 3), r,
                      0, 1, 3);
      ++r;
    }
  };
  for (ScheduleKind kind : kAllKinds) {
    const QList<ScheduleItem> of = itemsOfKinds(items, {kind});
    if (!of.isEmpty()) addRow(kindLabel(kind), KindTotals::of(of), kindColor(kind), false);
  }
  addRow(QStringLiteral("All bills"),
         KindTotals::of(itemsOfKinds(items, {ScheduleKind::bill, ScheduleKind::subscription})), std::nullopt, true);
}

}  // namespace cw::schedule
