/*
 * Shows one calendar month's money figures and lets the user step between months. Each step sets
 * month_ and calls load(), which asks the ReviewSource for that month and the one before it. What
 * comes back replaces the widget in slot_ through setBody(): the figures, an error with a retry,
 * or a spinner while the answer is awaited. Every load takes a new number from generation_, and an
 * answer whose number is no longer the latest is dropped. The free functions at the top build the
 * rows and cards that showBody() puts together.
 */
#include "features/analytics/ui/monthly_summary_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "features/analytics/analytics_period.h"
#include "features/analytics/review_figures.h"
#include "features/analytics/ui/components/error_state.h"
#include "features/analytics/ui/components/review_page.h"
#include "shared/widgets/tinted_label.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kMonthlySummaryMaxWidth = 720;
// Minimum width of the change label, so the totals beside it line up from row to row as long as
// the change text fits.
constexpr int kChangeColumn = 64;

CardFrame* listCard() { return dressFigureCard(new CardFrame); }

// The rows are built under their card (`parent`), where they stay.
QWidget* summaryLine(QWidget* parent, const QString& label, double amount, const QColor& color, bool bold) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("line_") + label);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 12, 16, 12);
  const TextRole role = bold ? TextRole::TitleMedium : TextRole::BodyMedium;
  h->addWidget(bold ? makeBoldLabel(label, role) : makeLabel(label, role), 1);
  QLabel* value = bold ? makeBoldLabel(formatCurrency(amount), role) : makeLabel(formatCurrency(amount), role);
  value->setObjectName(QStringLiteral("amount"));
  tintLabel(value, color);
  // The colour is also kept as a number in a property, so it can be read back from the label.
  value->setProperty("toneRgb", color.rgb());
  h->addWidget(value);
  return row;
}

// The name has the only stretch in the row, so it takes the spare width and the two figures stay
// at the right edge.
QWidget* summaryBreakdownRow(QWidget* parent, const CategoryBreakdown& b) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("breakdownRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(10);
  auto* dot = new QLabel;
  // The outline colour is the fallback for a category whose own colour gives no usable value.
  dot->setPixmap(colorDotIcon(QColor::fromRgba(parseCategoryColor(b.catColor, c.outline.rgba())), 10).pixmap(10, 10));
  h->addWidget(dot);
  auto* name = new ElidedLabel(b.catName);
  name->setObjectName(QStringLiteral("categoryName"));
  // Without this, a category name that looks like HTML would be rendered as markup instead of
  // being shown as written.
  name->setTextFormat(Qt::PlainText);
  setTextRole(name, TextRole::BodyMedium);
  h->addWidget(name, 1);
  QLabel* total = makeLabel(formatCurrency(b.total), TextRole::BodyMedium);
  total->setObjectName(QStringLiteral("categoryTotal"));
  setOwnStyleSheet(total, QStringLiteral("font-weight: 600;"));
  h->addWidget(total);
  const ChangeLabel change = breakdownChangeLabel(b.total, b.priorTotal);
  QLabel* changeLabel = makeLabel(change.text, TextRole::LabelSmall);
  changeLabel->setObjectName(QStringLiteral("categoryChange"));
  changeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  changeLabel->setMinimumWidth(kChangeColumn);
  // Spending more than in the month before is the unwelcome direction, so a rise takes the error
  // colour and a fall the green; anything else is muted.
  const QColor tone = change.tone == ChangeTone::Rise   ? c.error
                      : change.tone == ChangeTone::Fall ? QColor(kSuccessGreen)
                                                        : c.outline;
  tintLabel(changeLabel, tone);
  changeLabel->setProperty("toneRgb", tone.rgb());
  h->addWidget(changeLabel);
  return row;
}

}  // namespace

MonthlySummaryScreen::MonthlySummaryScreen(bool asDialog, std::shared_ptr<ReviewSource> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("monthlySummaryScreen"));
  const ColorScheme& c = appColors();
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  // month_ holds the start of the month shown, and load() uses it directly as the lower bound of
  // the range.
  month_ = periodDate(today.year(), today.month());
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  QList<QWidget*> actions;
  if (asDialog) {
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), false, c.onSurface);
    close->setObjectName(QStringLiteral("closeSummary"));
    connect(close, &QToolButton::clicked, this, [this] { closeScreen(this); });
    actions << close;
  }
  QWidget* bar = makeScreenAppBar(this, QStringLiteral("Monthly Summary"), !asDialog, actions);
  if (asDialog) {
    // The dialog's own surface shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    bar->setAttribute(Qt::WA_TranslucentBackground);
    bar->setAutoFillBackground(false);
  } else {
    setAutoFillBackground(true);
  }
  page->addWidget(bar);

  auto* nav = new QWidget;
  nav->setObjectName(QStringLiteral("monthNav"));
  auto* navRow = new QHBoxLayout(nav);
  navRow->setContentsMargins(8, 4, 8, 4);
  QToolButton* previous = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous month"), false, c.onSurface);
  previous->setObjectName(QStringLiteral("previousMonth"));
  connect(previous, &QToolButton::clicked, this, [this] { previousMonth(); });
  navRow->addWidget(previous);
  label_ = makeBoldLabel(QString(), TextRole::TitleMedium);
  label_->setObjectName(QStringLiteral("monthLabel"));
  label_->setAlignment(Qt::AlignCenter);
  navRow->addWidget(label_, 1);
  next_ = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next month"), false, c.onSurface);
  next_->setObjectName(QStringLiteral("nextMonth"));
  connect(next_, &QToolButton::clicked, this, [this] { nextMonth(); });
  navRow->addWidget(next_);
  page->addWidget(nav);
  page->addWidget(makeDivider());
  // Holds one widget at a time, the current body, and takes the height left below the bar and the
  // month row.
  slot_ = new QVBoxLayout;
  slot_->setContentsMargins(0, 0, 0, 0);
  page->addLayout(slot_, 1);
  // Has to come last: load() writes to label_, next_ and slot_, and the source may answer before
  // the call returns.
  load();
}

// The clock is read on each call, so the answer can change when a new month begins while the
// screen is open.
bool MonthlySummaryScreen::canGoForward() const { return monthCanGoForward(month_, nowMs()); }

void MonthlySummaryScreen::previousMonth() {
  // In January this passes month 0, which periodDate() has to turn into December of the year
  // before.
  month_ = periodDate(month_.date().year(), month_.date().month() - 1);
  load();
}

void MonthlySummaryScreen::nextMonth() {
  // The button may be stale: the current month is the last one shown.
  if (!canGoForward()) return;
  // In December this passes month 13, which has to become January of the next year.
  month_ = periodDate(month_.date().year(), month_.date().month() + 1);
  load();
}

void MonthlySummaryScreen::setBody(QWidget* body) {
  // The old body goes before the new one is added, so the slot never holds two. On the first call
  // body_ is still null.
  discardWidget(body_);
  body_ = body;
  slot_->addWidget(body_);
}

// May be called while an earlier load is still open. data_ is kept until the new answer arrives,
// so shown() can still give the previous month's figures while isLoading() is true.
void MonthlySummaryScreen::load() {
  loading_ = true;
  error_.reset();
  label_->setText(monthSummaryLabel(month_));
  next_->setEnabled(canGoForward());
  // For March the three values are the starts of March, April and February: the end is the start
  // of the next month, and the prior month ends where this one starts.
  const qint64 start = month_.toMSecsSinceEpoch();
  const qint64 end = periodDate(month_.date().year(), month_.date().month() + 1).toMSecsSinceEpoch();
  const qint64 priorStart = periodDate(month_.date().year(), month_.date().month() - 1).toMSecsSinceEpoch();
  // After the constructor's load 1, two quick steps back start loads 2 and 3. The answer to 2 then
  // finds generation_ at 3 and returns without touching the screen.
  const int generation = ++generation_;
  // The answer may come after the screen is gone. The QPointer is null by then, so the callbacks
  // test it before they read any member.
  QPointer<MonthlySummaryScreen> self(this);
  auto current = [self, generation] { return self && self->generation_ == generation; };
  source_->loadMonth(
      start, end, priorStart,
      [self, current](MonthSummaryLoad loaded) {
        if (!current()) return;
        self->loading_ = false;
        self->data_ = std::move(loaded);
        self->showBody(*self->data_);
      },
      [self, current](const std::exception&) {
        if (!current()) return;
        self->loading_ = false;
        // Figures of an earlier month go too, so a finished load leaves either data_ or error_
        // set, not both.
        self->data_.reset();
        self->error_ = QString::fromLatin1(kLoadError);
        self->setBody(new AnalyticsErrorState(*self->error_, [self] {
          if (self) self->load();
        }));
      });
  // A load answered at once has shown its body: no spinner made and dropped.
  if (self && loading_ && generation_ == generation) setBody(makeLoadingBody());
}

// Reads month_ for its text, which is right because load() lets only the answer for the month now
// shown come this far.
void MonthlySummaryScreen::showBody(const MonthSummaryLoad& loaded) {
  const ColorScheme& c = appColors();
  auto [scroll, column] = makeCenteredColumn(QStringLiteral("summaryBody"), kMonthlySummaryMaxWidth, 12, 10);
  // In the dialog the surface behind shows through.
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->widget()->setAttribute(Qt::WA_TranslucentBackground);
  scroll->viewport()->setAutoFillBackground(false);
  // The empty column goes in first and each card before its rows, so each
  // part is styled once as it is added; the labels are polished once, when
  // placed, and their own sheets are set once they are in place.
  setBody(scroll);
  const DeferFirstPolish deferPolish;
  // Declared after deferPolish and therefore destroyed before it: the batch ends while polishing
  // is still deferred.
  StyleSheetBatch sheets;

  const MonthlySummary& s = loaded.summary;
  CardFrame* summary = listCard();
  summary->setObjectName(QStringLiteral("summaryCard"));
  column->addWidget(summary);
  auto* lines = new QVBoxLayout(summary);
  lines->setContentsMargins(0, 2, 0, 2);
  lines->setSpacing(0);
  // Savings are money kept, not spent: "Net" leaves them in.
  const double net = s.income - s.spending;
  // The flag asks for a divider above the row, so lines appear only between rows. With an income
  // of 3000, 2200 spent and 500 saved, net is 800, not 300. A net of exactly 0 is shown in green.
  const std::pair<QWidget*, bool> rows[] = {
      {summaryLine(summary, QStringLiteral("Income"), s.income, QColor(kSuccessGreen), false), false},
      {summaryLine(summary, QStringLiteral("Expenses"), s.spending, c.error, false), true},
      {summaryLine(summary, QStringLiteral("Savings"), s.savings, c.primary, false), true},
      {summaryLine(summary, QStringLiteral("Net"), net, net >= 0 ? QColor(kSuccessGreen) : c.error, true), true},
  };
  for (const auto& [row, divided] : rows) {
    if (divided) lines->addWidget(makeDivider());
    lines->addWidget(row);
  }

  // An empty breakdown alone does not prove that nothing was spent. If spending is not 0, neither
  // the list nor the message appears, since "No expenses" would contradict the card above.
  if (!loaded.breakdown.empty()) {
    column->addSpacing(6);
    column->addWidget(makeBoldLabel(QStringLiteral("Expense Breakdown"), TextRole::TitleSmall));
    CardFrame* card = listCard();
    card->setObjectName(QStringLiteral("breakdownCard"));
    column->addWidget(card);
    auto* list = new QVBoxLayout(card);
    list->setContentsMargins(0, 2, 0, 2);
    list->setSpacing(0);
    for (std::size_t i = 0; i < loaded.breakdown.size(); ++i) {
      if (i > 0) list->addWidget(makeDivider());
      list->addWidget(summaryBreakdownRow(card, loaded.breakdown[i]));
    }
  } else if (s.spending == 0) {
    QLabel* none = makeLabel(QStringLiteral("No expenses recorded for ") + monthSummaryLabel(month_) +
                                 QStringLiteral("."),
                             TextRole::BodySmall, true);
    none->setObjectName(QStringLiteral("noExpenses"));
    none->setAlignment(Qt::AlignCenter);
    column->addSpacing(12);
    column->addWidget(none);
  }
  // Keeps the cards at the top when they do not fill the height.
  column->addStretch(1);
}

// The screen is created without a parent and handed to the helper, which also tells it whether it
// sits in a dialog. It reads from the default source, the session's.
FormRoute* openMonthlySummary(QWidget* context) {
  return openFormAdaptive(context, [](bool asDialog) -> QWidget* { return new MonthlySummaryScreen(asDialog); });
}

}  // namespace cw
