/*
 * Shows what a loan's balance costs in interest and which paydown tips apply, as two cards that
 * stack or sit side by side depending on the width. The constructor predicts the payment period,
 * builds both cards once and ends with refresh, which later rewrites only the period part. The
 * days in use start as the predicted ones and are replaced while the user overrides them; reset
 * returns to the prediction. A loan without a positive APR and balance gets no cards, and a null
 * `cards_` is how the other methods recognise that.
 */
#include "features/loans/ui/components/loan_interest_calculator.h"

#include <QBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include "core/clock.h"
#include "features/loans/ui/components/loan_form_parts.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kTipGreen = 0xFF4CAF50;

// Returns the label it was given, so the call can wrap the one that creates it.
QLabel* calculatorTinted(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

CardFrame* makeCalculatorCard() {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setRadius(12);
  card->setFill(c.surfaceContainerLow);
  card->setBorder(c.outlineVariant, 1);
  return card;
}

}  // namespace

LoanInterestCalculator::LoanInterestCalculator(Loan loan, std::vector<LoanPayment> newestFirst, QWidget* parent)
    : QWidget(parent), loan_(std::move(loan)), payments_(std::move(newestFirst)) {
  setObjectName(QStringLiteral("LoanInterestCalculator"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Writing the test as not greater than zero also turns away a NaN rate or balance. `cards_` and
  // the child widget pointers stay null from here on, so startOverride and resetOverride, which
  // use daysEdit_ unchecked, need a loan that passes this test.
  if (!loan_.apr || !(*loan_.apr > 0) || !(loan_.currentBalance > 0)) return;
  // Runs before the days field exists, so this first call sets only the period and the days.
  predict();

  const ColorScheme& c = appColors();
  const double apr = *loan_.apr;
  // Simple interest on today's balance over a 365-day year: 10000 at 0.0365 gives 10000 * 0.0365 /
  // 365 = 1.00 a day, and so 30.00 for 30 days.
  const double daily = loan_.currentBalance * apr / 365;

  // Accrual card.
  CardFrame* accrual = makeCalculatorCard();
  accrual->setObjectName(QStringLiteral("accrualCard"));
  auto* a = new QVBoxLayout(accrual);
  a->setContentsMargins(14, 12, 14, 12);
  a->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(makeBoldLabel(QStringLiteral("Interest Accrual"), TextRole::TitleSmall), 1);
  head->addWidget(makeAprBadge(apr));
  a->addLayout(head);
  QLabel* dpr = calculatorTinted(makeLabel(dailyPeriodicRateText(apr), TextRole::BodySmall), c.outline);
  dpr->setObjectName(QStringLiteral("dpr"));
  a->addWidget(dpr);
  auto* stats = new QHBoxLayout;
  // Adds one column to the row, the figure above its caption. The object name goes on the figure,
  // which is what valueLabel looks up.
  const auto stat = [&](const QString& label, const QString& name, double value) {
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    QLabel* figure = calculatorTinted(makeBoldLabel(formatCurrency(value), TextRole::TitleSmall), c.error);
    figure->setObjectName(name);
    figure->setAlignment(Qt::AlignCenter);
    v->addWidget(figure);
    QLabel* caption = calculatorTinted(makeLabel(label, TextRole::BodySmall), c.outline);
    caption->setAlignment(Qt::AlignCenter);
    v->addWidget(caption);
    stats->addLayout(v, 1);
  };
  stat(QStringLiteral("Daily"), QStringLiteral("daily"), daily);
  stat(QStringLiteral("30-Day"), QStringLiteral("cost30"), daily * 30);
  // Multiplied in the same order as the period cost in refresh, so a period of 31 days shows
  // exactly this figure.
  stat(QStringLiteral("31-Day"), QStringLiteral("cost31"), loan_.currentBalance * (apr / 365) * 31);
  a->addLayout(stats);
  a->addWidget(makeDivider());

  // This row and periodEdit_ below take the same place in the card; refresh shows one and hides
  // the other.
  periodView_ = new QWidget;
  {
    auto* h = new QHBoxLayout(periodView_);
    h->setContentsMargins(0, 0, 0, 0);
    daysChip_ = makeLabel(QString(), TextRole::LabelMedium);
    daysChip_->setObjectName(QStringLiteral("daysChip"));
    daysChip_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                                 .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
    h->addWidget(daysChip_);
    periodLabel_ = calculatorTinted(new ElidedLabel, c.outline);
    periodLabel_->setObjectName(QStringLiteral("periodLabel"));
    setTextRole(periodLabel_, TextRole::BodySmall);
    h->addWidget(periodLabel_, 1);
    QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Override period days"), true);
    edit->setObjectName(QStringLiteral("overrideDays"));
    connect(edit, &QToolButton::clicked, this, &LoanInterestCalculator::startOverride);
    h->addWidget(edit);
  }
  a->addWidget(periodView_);
  periodEdit_ = new QWidget;
  {
    auto* h = new QHBoxLayout(periodEdit_);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(makeLabel(QStringLiteral("Days"), TextRole::LabelMedium, true));
    daysEdit_ = new QLineEdit;
    daysEdit_->setObjectName(QStringLiteral("daysField"));
    daysEdit_->setFixedWidth(76);
    daysEdit_->setValidator(new QIntValidator(0, 9999, daysEdit_));
    daysEdit_->setInputMethodHints(Qt::ImhDigitsOnly);
    setLineEditSuffix(daysEdit_, QStringLiteral("d"));
    // An emptied field arrives here as well, since QIntValidator treats empty text as unfinished
    // rather than refusing it. The current days are handed over along with the text, and the
    // result is used at once for the cost.
    connect(daysEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
      customDays_ = overriddenPeriodDays(text, customDays_);
      refresh();
    });
    h->addWidget(daysEdit_);
    h->addStretch(1);
    QPushButton* reset = makeButton(QStringLiteral("Reset"), ButtonVariant::Text);
    reset->setObjectName(QStringLiteral("resetDays"));
    connect(reset, &QPushButton::clicked, this, &LoanInterestCalculator::resetOverride);
    h->addWidget(reset);
  }
  a->addWidget(periodEdit_);
  auto* costRow = new QHBoxLayout;
  costRow->addWidget(
      calculatorTinted(makeLabel(QStringLiteral("interest over period:"), TextRole::BodySmall), c.outline), 1);
  periodCost_ = calculatorTinted(makeBoldLabel(QString(), TextRole::TitleSmall), c.error);
  periodCost_->setObjectName(QStringLiteral("periodCost"));
  costRow->addWidget(periodCost_);
  a->addLayout(costRow);
  a->addStretch(1);

  // Tips card.
  CardFrame* tipsCard = makeCalculatorCard();
  tipsCard->setObjectName(QStringLiteral("tipsCard"));
  auto* t = new QVBoxLayout(tipsCard);
  t->setContentsMargins(14, 12, 14, 12);
  t->setSpacing(8);
  auto* tipsHead = new QHBoxLayout;
  tipsHead->addWidget(new IconView(MaterialIcon::InfoOutline, 18, c.primary));
  tipsHead->addWidget(makeBoldLabel(QStringLiteral("Paydown Tips"), TextRole::TitleSmall), 1);
  t->addLayout(tipsHead);
  // The texts come as one list and the icons are chosen below, matched by position only. The
  // conditions here must therefore agree in number and order with those that built the list, or a
  // text gets the wrong icon or `at` runs past the end.
  const QStringList tips = paydownTips(loan_);
  const bool withDueTip = loan_.paymentDueDay && loan_.minPayment;
  const PaydownFigures f = paydownFigures(loan_);
  int index = 0;
  // Takes the next text and moves `index` on, so the order of the calls below is the order of the
  // tips on screen.
  const auto tip = [&](MaterialIcon icon, const QColor& color) {
    auto* row = new QHBoxLayout;
    row->addWidget(new IconView(icon, 15, color), 0, Qt::AlignTop);
    QLabel* text = makeWrappedLabel(tips.at(index), TextRole::BodySmall);
    text->setObjectName(QStringLiteral("tip%1").arg(index));
    row->addWidget(text, 1);
    t->addLayout(row);
    ++index;
  };
  // When there is no due day or no minimum payment, the bar chart tip moves up to index 0 and is
  // named "tip0".
  if (withDueTip) tip(MaterialIcon::CalendarToday, c.primary);
  tip(MaterialIcon::BarChart, c.error);
  if (f.s50 > 0) tip(MaterialIcon::TrendingDown, QColor::fromRgba(kTipGreen));
  if (f.s100 > 0) tip(MaterialIcon::TrendingDown, c.tertiary.isValid() ? c.tertiary : c.secondary);
  if (f.m0 > 0) tip(MaterialIcon::InfoOutline, c.outline);
  t->addStretch(1);

  // Starts stacked; the first resize event picks the direction that fits the width.
  cards_ = new QBoxLayout(QBoxLayout::TopToBottom);
  cards_->setSpacing(12);
  cards_->addWidget(accrual, 1);
  cards_->addWidget(tipsCard, 1);
  outer->addLayout(cards_);
  outer->addStretch(1);
  refresh();
}

// Searches all descendants by object name, such as "daily" or "periodCost", and returns null when
// the cards were not built or no label has that name.
QLabel* LoanInterestCalculator::valueLabel(const QString& name) const { return findChild<QLabel*>(name); }

// Overwrites the days in use with the predicted ones, so it must not run during an override;
// setPayments checks for that first.
void LoanInterestCalculator::predict() {
  period_ = predictInterestPeriod(payments_, loan_.paymentDueDay, QDateTime::fromMSecsSinceEpoch(nowMs()));
  customDays_ = period_.days;
  if (daysEdit_) {
    // Without the blocker the field's handler would treat this as typing and refresh halfway
    // through the update.
    const QSignalBlocker block(daysEdit_);
    daysEdit_->setText(QString::number(customDays_));
  }
}

// The length is compared before the move, because the old list is gone afterwards. The new list is
// stored in each case, even when no new prediction follows.
void LoanInterestCalculator::setPayments(std::vector<LoanPayment> newestFirst) {
  const bool lengthChanged = newestFirst.size() != payments_.size();
  payments_ = std::move(newestFirst);
  if (!lengthChanged || editing_ || !cards_) return;
  predict();
  refresh();
}

// The field opens with the days now in use, so nothing changes until the user types.
void LoanInterestCalculator::startOverride() {
  editing_ = true;
  {
    const QSignalBlocker block(daysEdit_);
    daysEdit_->setText(QString::number(customDays_));
  }
  refresh();
  // Focus comes after refresh because the field's row is hidden until then, and a hidden widget
  // cannot take the focus.
  daysEdit_->setFocus(Qt::OtherFocusReason);
}

void LoanInterestCalculator::resetOverride() {
  editing_ = false;
  // The prediction is kept in period_ during an override, so going back needs no new calculation.
  customDays_ = period_.days;
  {
    const QSignalBlocker block(daysEdit_);
    daysEdit_->setText(QString::number(period_.days));
  }
  refresh();
}

// Shows the state held in editing_, customDays_ and period_. The dates are those of the prediction
// even when the days are overridden; only the chip and the cost follow customDays_.
void LoanInterestCalculator::refresh() {
  if (!cards_) return;
  periodView_->setVisible(!editing_);
  periodEdit_->setVisible(editing_);
  daysChip_->setText(QString::number(customDays_) + QStringLiteral(" days"));
  periodLabel_->setText(formatShortDate(period_.start.toMSecsSinceEpoch()) + QStringLiteral(" -- ") +
                        formatShortDate(period_.end.toMSecsSinceEpoch()) + QStringLiteral(" est."));
  periodCost_->setText(formatCurrency(loan_.currentBalance * (loan_.apr.value_or(0) / 365) * customDays_));
}

bool LoanInterestCalculator::isSideBySide() const { return cards_ && cards_->direction() == QBoxLayout::LeftToRight; }

// Changing the direction of the one layout moves the cards without rebuilding them. At 579 pixels
// they are stacked, at 580 side by side.
void LoanInterestCalculator::relayout() {
  if (!cards_) return;
  cards_->setDirection(width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void LoanInterestCalculator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

}  // namespace cw
