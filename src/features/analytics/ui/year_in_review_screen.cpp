/*
 * Shows one year's figures as a scrolling column of headed cards, with a year picker in the app
 * bar. Picking a year goes through chooseYear() to load(), which asks the ReviewSource; the answer
 * is kept in data_, and showBody() and fillBody() turn it into cards. A number from generation_
 * ties each answer to its load, so switching years quickly cannot show an older year's figures
 * under the newer one.
 */
#include "features/analytics/ui/year_in_review_screen.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/clock.h"
#include "features/analytics/review_figures.h"
#include "features/analytics/ui/components/review_page.h"
#include "features/analytics/ui/components/year_review_cards.h"
#include "features/analytics/ui/components/year_review_monthly_chart.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kYearPieChartIcon = MaterialIcon(0xe6c4);
constexpr int kYearReviewMaxWidth = 760;

}  // namespace

YearInReviewScreen::YearInReviewScreen(std::shared_ptr<ReviewSource> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("yearInReviewScreen"));
  setAutoFillBackground(true);
  // Read once, when the screen is built. It is handed to the picker and later decides between the
  // "so far this year" and "complete" wording.
  currentYear_ = QDateTime::fromMSecsSinceEpoch(nowMs()).date().year();
  year_ = currentYear_;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  // The picker has to exist before the app bar that carries it, and slot_ before load(), which may
  // fill it at once.
  picker_ = new YearReviewYearPicker(year_, currentYear_, [this](int y) { chooseYear(y); });
  page->addWidget(makeScreenAppBar(this, QStringLiteral("Year in Review"), true, {picker_}));
  slot_ = new QVBoxLayout;
  slot_->setContentsMargins(0, 0, 0, 0);
  page->addLayout(slot_, 1);
  load();
}

// Picking the year already shown loads it again, which also serves as a retry after a failed load.
void YearInReviewScreen::chooseYear(int year) {
  year_ = year;
  picker_->setSelectedYear(year);
  load();
}

void YearInReviewScreen::setBody(QWidget* body) {
  discardWidget(body_);
  body_ = body;
  slot_->addWidget(body_);
}

void YearInReviewScreen::load() {
  loading_ = true;
  // Picking 2023 and then 2022 right after the first load makes loads 2 and 3; the answer for 2023
  // finds generation_ at 3 and is dropped.
  const int generation = ++generation_;
  QPointer<YearInReviewScreen> self(this);
  auto current = [self, generation] { return self && self->generation_ == generation; };
  source_->loadYear(
      year_,
      [self, current](YearReviewLoad loaded) {
        if (!current()) return;
        self->loading_ = false;
        self->data_ = std::move(loaded);
        self->showBody(*self->data_);
      },
      // The spinner stays and choosing a year tries again; nothing is shown.
      [](const std::exception&) {});
  // A load answered at once has shown its body: no spinner made and dropped.
  if (self && loading_ && generation_ == generation) setBody(makeLoadingBody());
}

void YearInReviewScreen::showBody(const YearReviewLoad& d) {
  // The empty column goes in first, so each card is styled once as it is added.
  auto [scroll, column] = makeCenteredColumn(QStringLiteral("yearReviewBody"), kYearReviewMaxWidth, 8, 12);
  setBody(scroll);
  // The column must be inside the placed body by now, since fillBody() takes the parent for its
  // cards from it.
  fillBody(column, d);
}

void YearInReviewScreen::fillBody(QVBoxLayout* column, const YearReviewLoad& d) {
  // Each card is built under the column's widget, where it stays, so it is
  // styled once; one built apart is restyled widget by widget when added.
  QWidget* host = column->parentWidget();
  // The labels are polished once, when placed, and the cards' own sheets
  // are set once they are in place.
  const DeferFirstPolish deferPolish;
  // Destroyed before deferPolish, being declared after it, so the sheets are dealt with while
  // polishing is still held back.
  StyleSheetBatch sheets;

  // year_ can stand for the year of `d` because load() drops answers to any but the latest
  // request. If the current year is 2025, 2025 reads "so far this year" and 2023 reads "Your
  // complete 2023 financial summary."
  const QString year = QString::number(year_);
  column->addWidget(new YearReviewSectionHeader(
      year + QStringLiteral(" at a Glance"), year_ == currentYear_
                                                  ? QStringLiteral("Your financial picture so far this year.")
                                                  : QStringLiteral("Your complete ") + year +
                                                        QStringLiteral(" financial summary."), host));
  column->addWidget(new YearReviewGlanceCard(d.summary, d.previousIncome, year_, host));

  column->addWidget(new YearReviewSectionHeader(QStringLiteral("Monthly Spending"),
                                                QStringLiteral("See which months cost the most -- and why that matters."), host));
  column->addWidget(new YearReviewMonthlyChart(d.monthly, host));
  column->addWidget(new YearReviewEducationCard(
      MaterialIcon::BarChart,
      QStringLiteral("Peaks often reveal seasonal spending -- holidays, summer travel, back to school. Once you see the "
                     "pattern, you can plan for it instead of being surprised by it."), host));

  // With no categories to list, the heading and the advice card are left out along with the list.
  const std::vector<CategoryBreakdown> top = topSpendingCategories(d.breakdown);
  if (!top.empty()) {
    column->addWidget(new YearReviewSectionHeader(QStringLiteral("Top Spending Categories"),
                                                  QStringLiteral("Where your money actually went."), host));
    // The card is given the year's spending from the summary, not a sum over the categories it
    // lists.
    column->addWidget(new YearReviewTopCategoriesCard(top, d.summary.spending, host));
    column->addWidget(new YearReviewEducationCard(
        kYearPieChartIcon,
        QStringLiteral("Most people are surprised to find their top category is not what they "
                       "expected. Awareness is step one -- you cannot change a pattern you cannot see."), host));
  }

  column->addWidget(new YearReviewSectionHeader(QStringLiteral("Savings Progress"),
                                                QStringLiteral("How much you put away this year."), host));
  column->addWidget(new YearReviewSavingsCard(d.savingsTotal, d.summary.income, host));

  // A year without loan payments gets no debt section, rather than a card that says 0.
  if (d.loanPaymentCount > 0) {
    column->addWidget(new YearReviewSectionHeader(QStringLiteral("Debt Payments"),
                                                  QStringLiteral("Loan payments you made this year."), host));
    column->addWidget(new YearReviewDebtCard(d.loanPaymentCount, host));
  }

  // The card here is found by its registered name, so this code does not depend on its class. The
  // registry is asked first, and no card is added if the name is unknown.
  column->addWidget(new YearReviewSectionHeader(
      QStringLiteral("Financial Independence"),
      QStringLiteral("Your FIRE number -- based on your rolling 12-month expenses."), host));
  // The card belongs to the savings goals; it loads its own figures.
  if (ScreenRegistry::hasScreen(QStringLiteral("FireCalcCard")))
    column->addWidget(ScreenRegistry::buildScreen(QStringLiteral("FireCalcCard"), {}));
  // Takes up the spare height, so the cards are not spread apart when the window is taller than
  // the column.
  column->addStretch(1);
}

}  // namespace cw
