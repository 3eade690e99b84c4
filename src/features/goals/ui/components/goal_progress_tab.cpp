/*
 * Fills the progress tab with two blocks side by side: a bar chart of monthly net amounts and a
 * list of pace figures. goalPaceRows and goalBehindHint turn provider state into texts, and the
 * GoalProgressTab constructor only places them. The chart works from a copied list of months and
 * scales each bar against the largest amount in it, so bars compare within one chart and not
 * between goals. Everything is read at construction; nothing here follows later changes of the
 * provider.
 */
#include "features/goals/ui/components/goal_progress_tab.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// A bar of a share of its width, in the colour of the amount's sign.
class NetBar : public QWidget {
 public:
  // Expects a share between 0 and 1, which the chart ensures by clamping; the bar does not check
  // the upper end itself.
  NetBar(double share, QColor color) : share_(share), color_(std::move(color)) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A month of zero paints nothing, but the widget still fills its place, so the amounts stay in
    // one column.
    if (share_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color_, 0.75));
    p.drawRoundedRect(QRectF(0, 0, width() * share_, height()), 5, 5);
  }

 private:
  double share_;
  QColor color_;
};

QString monthLabel(const MonthlyNet& m) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The clamp guards the array index: month 0 reads "Jan" and 13 reads "Dec" instead of reading
  // outside the table.
  const int i = std::clamp(m.month, 1, 12) - 1;
  return QString::fromLatin1(kMonths[i]) + QLatin1Char(' ') + QString::number(m.year);
}

qint64 progressNoonOf(const QDate& d) { return QDateTime(d, QTime(12, 0)).toMSecsSinceEpoch(); }

QLabel* progressHeading(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::TitleSmall);
  setOwnStyleSheet(l, QStringLiteral("font-weight: 700;"));
  return l;
}

}  // namespace

// Two rows are always present, the average and "Reached at this pace"; the others depend on the
// provider having a value for them. A scheduled sum of zero is left out.
std::vector<std::pair<QString, QString>> goalPaceRows(const GoalPageProvider& provider) {
  std::vector<std::pair<QString, QString>> rows;
  rows.emplace_back(QStringLiteral("Average per month (last 6 mo)"),
                    formatCurrency(averagePerMonth(provider.monthlyNet())));
  if (const double s = provider.scheduledPerMonth(); s > 0)
    rows.emplace_back(QStringLiteral("Auto-transfers per month"), formatCurrency(s));
  if (const auto needed = provider.neededPerMonth())
    rows.emplace_back(QStringLiteral("Needed per month to hit the date"), formatCurrency(*needed));
  QString reached;
  // What is left is tested first, so a goal already met says "Reached" even if a finish date is
  // available. The fallback text covers a goal with no projected finish.
  if (provider.remaining() <= 0) reached = QStringLiteral("Reached");
  else if (const auto finish = provider.finishDate()) reached = formatMonthYear(progressNoonOf(*finish));
  else reached = QStringLiteral("Not at the current pace");
  rows.emplace_back(QStringLiteral("Reached at this pace"), reached);
  if (provider.goal() && provider.goal()->targetDate)
    rows.emplace_back(QStringLiteral("Target date"), formatDate(*provider.goal()->targetDate));
  return rows;
}

// The hint is the gap between need and pace: 250 needed at a pace of 180 gives "Add about 70 more
// a month". Without a needed amount there is nothing to subtract from, so no hint is returned.
std::optional<QString> goalBehindHint(const GoalPageProvider& provider) {
  const auto needed = provider.neededPerMonth();
  if (provider.pace() != GoalPace::behind || !needed) return std::nullopt;
  return QStringLiteral("Add about ") + formatCurrency(*needed - provider.pacePerMonth()) +
         QStringLiteral(" more a month to make the date.");
}

GoalNetBarChart::GoalNetBarChart(std::vector<MonthlyNet> months, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("goalNetBarChart"));
  const ColorScheme& cs = appColors();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  double scale = 0;
  // Uses magnitudes, so a large withdrawal sets the scale just as a large deposit does.
  for (const MonthlyNet& m : months) scale = std::max(scale, std::abs(m.amount));
  // Six months of zeros count as no activity. Returning here also prevents a division by zero
  // below and leaves shares_ empty.
  if (months.empty() || scale <= 0) {
    QLabel* none = makeLabel(QStringLiteral("No activity in the last 6 months."), TextRole::BodySmall);
    none->setObjectName(QStringLiteral("goalNetNone"));
    setOwnStyleSheet(none, QStringLiteral("color: %1;").arg(cssColor(cs.outline)));
    col->addWidget(none);
    return;
  }
  for (const MonthlyNet& m : months) {
    // With months of 200 and -50 the scale is 200 and the shares are 1.0 and 0.25; the sign shows
    // only in the colour and the amount text.
    const double share = std::clamp(std::abs(m.amount) / scale, 0.0, 1.0);
    shares_.push_back(share);
    const QColor color = m.amount >= 0 ? cs.primary : cs.error;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* label = new ElidedLabel(monthLabel(m));
    setTextRole(label, TextRole::LabelSmall);
    setOwnStyleSheet(label, QStringLiteral("color: %1;").arg(cssColor(cs.outline)));
    // Fixed widths here and on the amount give each bar the same room, without which equal shares
    // would differ in length.
    label->setFixedWidth(64);
    row->addWidget(label);
    row->addWidget(new NetBar(share, color), 1, Qt::AlignVCenter);
    // Only the plus is added by hand; a negative amount is passed on with its sign. Zero counts as
    // positive and gets a plus too.
    QLabel* amount = makeLabel(m.amount >= 0 ? QStringLiteral("+") + formatCurrency(m.amount) : formatCurrency(m.amount),
                               TextRole::LabelSmall);
    amount->setObjectName(QStringLiteral("goalNetAmount"));
    setOwnStyleSheet(amount, QStringLiteral("font-weight: 600; color: %1;").arg(cssColor(color)));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setFixedWidth(84);
    row->addWidget(amount);
    col->addLayout(row);
  }
}

GoalProgressTab::GoalProgressTab(const GoalPageProvider& provider, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("goalProgressTab"));
  // The flow layout can put the pace block below the chart when both minimum widths don't fit in
  // one row.
  auto* flow = new FlowLayout(this, 24, 16);
  flow->setContentsMargins(0, 8, 0, 8);
  const auto& goal = provider.goal();
  // False without a goal as well, so the goal is not dereferenced and the caption falls back to
  // savings entries.
  const bool tracked = goal && goalIsSagTracked(*goal);

  auto* left = new QWidget;
  left->setObjectName(QStringLiteral("goalProgressNet"));
  left->setMaximumWidth(520);
  left->setMinimumWidth(280);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->setSpacing(6);
  lv->addWidget(progressHeading(QStringLiteral("Monthly net")));
  lv->addWidget(makeWrappedLabel(tracked ? QStringLiteral("Money in minus money out of ") + provider.accountName()
                                         : QStringLiteral("Savings entries in minus withdrawals"),
                                 TextRole::BodySmall, true));
  lv->addWidget(new GoalNetBarChart(provider.monthlyNet()));
  flow->addWidget(left);

  auto* right = new QWidget;
  right->setObjectName(QStringLiteral("goalProgressPace"));
  right->setMaximumWidth(360);
  right->setMinimumWidth(260);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(6);
  rv->addWidget(progressHeading(QStringLiteral("Pace")));
  for (const auto& [label, value] : goalPaceRows(provider)) {
    auto* row = new QHBoxLayout;
    QLabel* l = makeLabel(label, TextRole::BodySmall, true);
    row->addWidget(l, 1);
    QLabel* v = makeLabel(value, TextRole::BodySmall);
    v->setObjectName(QStringLiteral("goalPaceValue"));
    setOwnStyleSheet(v, QStringLiteral("font-weight: 600;"));
    row->addWidget(v);
    rv->addLayout(row);
  }
  if (const auto hint = goalBehindHint(provider)) {
    QLabel* h = makeWrappedLabel(*hint, TextRole::BodySmall);
    h->setObjectName(QStringLiteral("goalBehindHint"));
    setOwnStyleSheet(h, QStringLiteral("color: #7A4D00;"));
    rv->addWidget(h);
  }
  flow->addWidget(right);
}

}  // namespace cw
