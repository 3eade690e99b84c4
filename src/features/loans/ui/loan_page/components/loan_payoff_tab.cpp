/*
 * Shows how a loan gets paid off and lets the user try an extra monthly amount. Whatever changes
 * the loan or the extra goes through recomputeSchedule, which stores the schedule and fills the
 * table model, and then refresh, which writes the notice, the amounts and the summary from that
 * stored schedule, so the two must run in that order. The chart is rebuilt separately, because it
 * is made from the loan and its payments alone. Moving the slider and calling setExtra from code
 * share one path, and refresh moves the slider back to match without setting off that path again.
 */
#include "features/loans/ui/loan_page/components/loan_payoff_tab.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cmath>

#include "core/clock.h"
#include "features/loans/ui/components/loan_payoff_chart.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/chart_legend_item.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// The slider works in whole steps from 0 to this number; the amount per step depends on the loan,
// so position and amount are converted both ways with payoffSliderMax.
constexpr int kSliderDivisions = 100;
// Used both as the fixed row height and in the total table height, which have to agree or the last
// rows would be cut off or leave a gap.
constexpr int kTableRowHeight = 28;

CardFrame* makePayoffCard(const QString& name) {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setObjectName(name);
  card->setRadius(12);
  card->setFill(c.surfaceContainerLow);
  card->setBorder(c.outlineVariant, 1);
  return card;
}

QLabel* sectionLabel(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::TitleSmall);
  setOwnStyleSheet(l, QStringLiteral("font-weight: 600;"));
  return l;
}

// A hairline under every row but the last.
class RowDividerDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Lets the base class draw the cell first and then adds the line on top along the bottom edge.
  // It runs once per cell, so the full-width hairline is made of one piece per column.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.row() + 1 >= index.model()->rowCount()) return;
    // The painter is shared with the cells painted after this one, so the pen change is undone
    // before returning.
    painter->save();
    painter->setPen(QPen(appColors().outlineVariant, 0.5));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

// Replaces all rows at once. The reset calls must enclose the assignment, since attached views
// drop what they know about the old rows and ask for the count and cells again afterwards.
void AmortScheduleModel::setRows(std::vector<AmortRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// A valid parent means the view asks for children of a cell; a flat table has none, so the answer
// is 0 there and the real count only for the root.
int AmortScheduleModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int AmortScheduleModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

// Answers from rows_ on each request and stores no formatted text, so colours and fonts follow the
// theme values current at the time of painting. Roles that are not handled return an empty value,
// which leaves the view its default.
QVariant AmortScheduleModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const AmortRow& r = rows_[size_t(index.row())];
  const ColorScheme& c = appColors();
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case 0: return QString::number(r.month);
        case 1: return formatCurrencyCompact(r.payment);
        case 2: return formatCurrencyCompact(r.interest);
        case 3: return formatCurrencyCompact(r.principal);
        default: return formatCurrencyCompact(r.balance);
      }
    // The month number is muted, interest is a slightly faded error colour and principal is the
    // primary colour; payment and balance fall to the default text colour.
    case Qt::ForegroundRole:
      switch (index.column()) {
        case 0: return c.outline;
        case 2: return withAlpha(c.error, 0.85);
        case 3: return c.primary;
        default: return c.onSurface;
      }
    case Qt::FontRole:
      // Only the balance column is set in medium weight; the other columns fall through to the
      // plain small font below.
      if (index.column() == 4) {
        QFont f = textFont(TextRole::BodySmall);
        f.setWeight(QFont::Medium);
        return f;
      }
      return textFont(TextRole::BodySmall);
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
  }
}

// Supplies the column titles in the order data uses for its cells, so a column added or moved must
// be changed in both and in columnCount. The range check keeps a section outside 0 to 4 from
// reading past the title array.
QVariant AmortScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  static const char* const kTitles[] = {"#", "Payment", "Interest", "Principal", "Balance"};
  if (role == Qt::DisplayRole && section >= 0 && section < 5) return QString::fromLatin1(kTitles[section]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ForegroundRole) return appColors().outline;
  if (role == Qt::FontRole) {
    QFont f = textFont(TextRole::LabelSmall);
    f.setWeight(QFont::DemiBold);
    return f;
  }
  return {};
}

// Builds the widgets from top to bottom and fills them only at the end. The cards have to exist
// before the first refresh, because it writes to labels and a slider that buildExtraCard and
// buildSummaryCard create.
LoanPayoffTab::LoanPayoffTab(Loan loan, std::vector<LoanPayment> newestFirst, std::function<void()> onPlanPayment,
                             QWidget* parent)
    : QWidget(parent), loan_(std::move(loan)), payments_(std::move(newestFirst)), onPlanPayment_(std::move(onPlanPayment)) {
  setObjectName(QStringLiteral("LoanPayoffTab"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(16);

  // The chart gets its own host widget so that rebuildChart can hide the whole slot, leaving no
  // empty space in the column when no chart applies.
  auto* chartHost = new QWidget;
  chartSlot_ = new QVBoxLayout(chartHost);
  chartSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(chartHost);

  notice_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  notice_->setObjectName(QStringLiteral("payoffNotice"));
  setOwnStyleSheet(notice_, QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 12px;")
                             .arg(cssColor(c.errorContainer), cssColor(c.onErrorContainer)));
  column->addWidget(notice_);

  // One box layout holds both cards and relayout merely flips its direction, so they are never
  // rebuilt on a resize. The equal stretch of 1 gives them the same share of the width when they
  // sit side by side.
  cards_ = new QBoxLayout(QBoxLayout::TopToBottom);
  cards_->setSpacing(16);
  cards_->addWidget(buildExtraCard(), 1);
  cards_->addWidget(buildSummaryCard(), 1);
  column->addLayout(cards_);

  scheduleCaption_ = sectionLabel(QStringLiteral("Payment schedule"));
  column->addWidget(scheduleCaption_);
  model_ = new AmortScheduleModel(this);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("amortizationTable"));
  table_->setModel(model_);
  table_->setItemDelegate(new RowDividerDelegate(table_));
  table_->setShowGrid(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  // The table never scrolls by itself: recomputeSchedule makes it tall enough for all its rows,
  // and the scroll area around the whole tab does the scrolling.
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(kTableRowHeight);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // This must come after the call that stretches all sections, which would otherwise override it.
  // The month column stays at 36 pixels and the other columns share what is left.
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  table_->horizontalHeader()->resizeSection(0, 36);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->setStyleSheet(QStringLiteral("QTableView { background: transparent; } QHeaderView::section { background: "
                                       "transparent; border: none; border-bottom: 1px solid %1; padding: 4px; }")
                            .arg(cssColor(c.outlineVariant)));
  column->addWidget(table_);
  column->addStretch(1);
  outer->addWidget(makeScrollArea(body), 1);

  // The schedule comes first because refresh reads its rows, total interest and limit flag. The
  // table and its model must already exist here, as recomputeSchedule writes to both.
  recomputeSchedule();
  rebuildChart();
  refresh();
  relayout();
}

QWidget* LoanPayoffTab::buildExtraCard() {
  const ColorScheme& c = appColors();
  CardFrame* card = makePayoffCard(QStringLiteral("extraCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(6);
  col->addWidget(sectionLabel(QStringLiteral("Pay extra each month")));
  // Adds a label and value pair to the card and hands the value label back through the pointer
  // reference, which is how extraValue_ gets set. The object name lets valueLabel find it later.
  const auto row = [&](const QString& label, QLabel*& value, const QString& name) {
    auto* h = new QHBoxLayout;
    h->addWidget(makeLabel(label, TextRole::BodyMedium), 1);
    value = makeLabel(QString(), TextRole::BodyMedium);
    value->setObjectName(name);
    h->addWidget(value);
    col->addLayout(h);
  };
  QLabel* minimum = nullptr;
  row(QStringLiteral("Minimum payment"), minimum, QStringLiteral("minimumPayment"));
  // Written once, while the card is built, from the loan given to the constructor. A loan without
  // a minimum payment shows as zero here.
  minimum->setText(formatCurrency(loan_.minPayment.value_or(0)));
  minimum->setProperty("fixedRow", true);
  row(QStringLiteral("Extra payment"), extraValue_, QStringLiteral("extraPayment"));

  auto* sliderRow = new QHBoxLayout;
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("extraSlider"));
  slider_->setRange(0, kSliderDivisions);
  slider_->setSingleStep(1);
  slider_->setPageStep(10);
  // Turns the step into money: with a maximum of 500, step 30 gives 30 * 500 / 100 = 150. The
  // maximum is asked for on each move because setLoan can change the minimum payment it depends
  // on.
  connect(slider_, &QSlider::valueChanged, this, [this](int step) {
    setExtra(step * payoffSliderMax(loan_.minPayment) / kSliderDivisions);
  });
  sliderRow->addWidget(slider_, 1);
  sliderValue_ = makeLabel(QString(), TextRole::LabelMedium);
  sliderValue_->setObjectName(QStringLiteral("sliderValue"));
  sliderValue_->setMinimumWidth(84);
  sliderValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sliderRow->addWidget(sliderValue_);
  col->addLayout(sliderRow);

  auto* totalRow = new QHBoxLayout;
  QLabel* totalLabel = makeLabel(QStringLiteral("Total monthly payment"), TextRole::BodyMedium);
  setOwnStyleSheet(totalLabel, QStringLiteral("font-weight: 600;"));
  totalRow->addWidget(totalLabel, 1);
  totalMonthly_ = makeLabel(QString(), TextRole::BodyMedium);
  totalMonthly_->setObjectName(QStringLiteral("totalMonthly"));
  setOwnStyleSheet(totalMonthly_, QStringLiteral("font-weight: 600;"));
  totalRow->addWidget(totalMonthly_);
  col->addLayout(totalRow);
  col->addSpacing(4);
  QPushButton* plan = makeButton(QStringLiteral("Plan a payment"), ButtonVariant::Tonal);
  plan->setObjectName(QStringLiteral("planPayment"));
  plan->setIcon(materialIcon(MaterialIcon::CalendarToday, c.onSecondaryContainer));
  // The callback may be empty, and calling an empty std::function throws, hence the check.
  connect(plan, &QPushButton::clicked, this, [this] {
    if (onPlanPayment_) onPlanPayment_();
  });
  col->addWidget(plan);
  col->addStretch(1);
  return card;
}

// Creates just the frame and an empty slot; refresh fills summarySlot_ with rows and replaces them
// whenever the figures change.
QWidget* LoanPayoffTab::buildSummaryCard() {
  CardFrame* card = makePayoffCard(QStringLiteral("summaryCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(6);
  col->addWidget(sectionLabel(QStringLiteral("Payoff summary")));
  summarySlot_ = new QVBoxLayout;
  summarySlot_->setSpacing(4);
  col->addLayout(summarySlot_);
  col->addStretch(1);
  return card;
}

// Runs the payoff calculation for the current loan and extra, keeps the result for refresh and
// hands a copy of the rows to the model. The run counter goes up on each call, which makes it
// visible when a change caused no recalculation.
void LoanPayoffTab::recomputeSchedule() {
  schedule_ = payoffSchedule(loan_, extra_);
  ++scheduleRuns_;
  model_->setRows(schedule_.rows);
  const int rows = int(schedule_.rows.size());
  // The height is the header plus 28 for each row plus 2 spare pixels, so 12 rows need 338 below
  // the header hint. Without this the table would keep a default height and, having no scroll
  // bars, hide rows.
  table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + rows * kTableRowHeight + 2);
}

// Empties the slot before adding a new chart, since otherwise each change of loan or payments
// would stack another one. When payoffChartApplies says no, the slot stays empty and its host is
// hidden.
void LoanPayoffTab::rebuildChart() {
  clearLayoutLater(chartSlot_);
  chartSlot_->parentWidget()->setVisible(payoffChartApplies(loan_, payments_));
  if (payoffChartApplies(loan_, payments_)) chartSlot_->addWidget(new LoanPayoffChart(loan_, payments_));
}

// Writes all texts, colours and visibilities that depend on the loan, the extra or the schedule.
// It computes no schedule itself, so schedule_ must be up to date when it is called.
void LoanPayoffTab::refresh() {
  const ColorScheme& c = appColors();
  const PayoffTabFigures f = payoffTabFigures(loan_, extra_);
  // The order decides which message wins when several apply: a missing minimum comes first, then
  // interest that is not covered, then the time limit.
  if (!loan_.minPayment)
    notice_->setText(QStringLiteral("Add a minimum payment (Info, then Edit) to see when this loan is paid off."));
  else if (f.interestNotCovered)
    notice_->setText(QStringLiteral("The payment doesn't cover the monthly interest. Pay extra to make progress on the "
                                    "balance."));
  else if (schedule_.pastLimit)
    notice_->setText(QStringLiteral("At this payment the loan is not paid off within 100 years. Pay extra to make "
                                    "progress on the balance."));
  // Repeats the conditions of the messages above. When none holds, the label keeps its old text
  // but is hidden, so a new condition must be added in both places.
  notice_->setVisible(!loan_.minPayment || f.interestNotCovered || schedule_.pastLimit);

  extraValue_->setText(extra_ > 0 ? QStringLiteral("+") + formatCurrency(extra_) : QStringLiteral("None"));
  setOwnStyleSheet(extraValue_, QStringLiteral("color: %1;").arg(cssColor(extra_ > 0 ? c.primary : c.outline)));
  sliderValue_->setText(extra_ > 0 ? QStringLiteral("+") + formatCurrency(extra_) : QStringLiteral("No extra"));
  totalMonthly_->setText(formatCurrency(f.totalMonthly));
  const double max = payoffSliderMax(loan_.minPayment);
  {
    // Without the blocker, setValue would send the step back through setExtra and change the
    // amount. With a maximum of 3000, an extra of 100 is step 3.33, rounded to 3, which converts
    // back to 90.
    const QSignalBlocker block(slider_);
    // The clamp affects only the handle: an extra above the maximum puts it at the right end while
    // extra_ keeps its value.
    slider_->setValue(int(std::lround(std::clamp(extra_, 0.0, max) / max * kSliderDivisions)));
  }

  // The rows are made anew on each refresh because their number varies; clearing first keeps the
  // old ones from piling up.
  clearLayoutLater(summarySlot_);
  const int n = int(schedule_.rows.size());
  summarySlot_->addWidget(makeSummaryRow(QStringLiteral("Months to pay off"),
                                         n > 0 ? pluralCount(n, QStringLiteral("month")) : QStringLiteral("-")));
  // The row is left out when debtFreeDate gives no date for this number of months.
  if (const auto debtFree = debtFreeDate(n, QDateTime::fromMSecsSinceEpoch(nowMs())))
    summarySlot_->addWidget(makeSummaryRow(QStringLiteral("Debt-free"), formatDate(debtFree->toMSecsSinceEpoch())));
  // A total of zero is shown as a dash in the normal text colour; only a real amount gets the
  // error colour.
  summarySlot_->addWidget(makeSummaryRow(
      QStringLiteral("Interest still to pay"),
      schedule_.totalInterest > 0 ? formatCurrency(schedule_.totalInterest) : QStringLiteral("-"),
      schedule_.totalInterest > 0 ? std::optional<QColor>(c.error) : std::nullopt));
  summarySlot_->addWidget(makeDivider());
  summarySlot_->addWidget(makeSummaryRow(QStringLiteral("Next payment to interest"), formatCurrency(f.nextInterest), c.error));
  summarySlot_->addWidget(
      makeSummaryRow(QStringLiteral("Next payment to principal"), formatCurrency(f.nextPrincipal), c.primary));
  summarySlot_->addWidget(
      makeSummaryRow(QStringLiteral("Balance after it"), formatCurrency(f.balanceAfter), std::nullopt, true));

  // An empty schedule hides both the caption and the table, so no header is left standing over
  // nothing.
  scheduleCaption_->setVisible(n > 0);
  table_->setVisible(n > 0);
}

// The equality check spares a recalculation when the same loan is delivered again. The chosen
// extra is kept across a change of loan and goes into the new schedule.
void LoanPayoffTab::setLoan(const Loan& loan) {
  if (loan == loan_) return;
  loan_ = loan;
  recomputeSchedule();
  rebuildChart();
  refresh();
}

// The schedule and the figures come from the loan and the extra alone, so neither needs to run
// again here.
void LoanPayoffTab::setPayments(std::vector<LoanPayment> newestFirst) {
  payments_ = std::move(newestFirst);
  rebuildChart();
}

// Rounds before comparing, so slider steps that round to the same amount cost nothing. The chart
// is left alone because it does not take the extra.
void LoanPayoffTab::setExtra(double value) {
  const double rounded = roundedExtra(value);
  if (rounded == extra_) return;
  extra_ = rounded;
  recomputeSchedule();
  refresh();
}

// Reads the layout's direction instead of comparing widths again, so it reports what relayout last
// applied.
bool LoanPayoffTab::isSideBySide() const { return cards_->direction() == QBoxLayout::LeftToRight; }

// Searches all descendants by object name and returns null when no label carries it, so renaming a
// label changes what callers find.
QLabel* LoanPayoffTab::valueLabel(const QString& name) const { return findChild<QLabel*>(name); }

void LoanPayoffTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// A width of 760 puts the cards side by side and 759 stacks them. The constructor calls it once so
// that a direction is set before the first resize event.
void LoanPayoffTab::relayout() {
  cards_->setDirection(width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

}  // namespace cw
