/*
 * Lets the user plan one future loan payment by choosing a date and an amount, and stores it with
 * a reminder. The date gives a projected balance, from which the offered amounts are derived
 * together with the loan's minimum and the user's budget. The choice is either an offered amount
 * in selected_ or the custom field when customMode_ is on; the handlers keep the two exclusive and
 * then call refresh, which redraws the sheet from that state. Projection and options are worked
 * out anew whenever they are needed, so there is no cached result to keep up to date.
 */
#include "features/loans/ui/loan_page/components/plan_payment_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/notifications/notification_service.h"
#include "features/loans/loan_payment_plan.h"
#include "features/loans/ui/components/loan_form_parts.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kPlanPaymentTitle = QStringLiteral("Plan a payment");
constexpr QRgb kPlanPrincipalGreen = 0xFF2E7D32;

// Replaces the label's whole style sheet, so a later call with another colour fully takes over
// from the first. It returns the same label so that calls can be nested while building.
QLabel* planTinted(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

// Used for the offered amounts and the custom row alike, so a selected choice looks the same in
// both.
void styleChoice(CardFrame* frame, bool selected) {
  const ColorScheme& c = appColors();
  frame->setRadius(12);
  frame->setFill(selected ? c.primaryContainer : c.surface);
  frame->setBorder(selected ? c.primary : c.outlineVariant, selected ? 2 : 1);
}

}  // namespace

// The sheet gets an empty onSaved here, so the plan is reloaded only through the close result. A
// dismissed sheet that returns an invalid value converts to false and reloads nothing.
FormRoute* openPlanLoanPayment(QWidget* context, Loan loan, std::function<void()> reloadPlan) {
  // A save closes the sheet with true; the reload is started, not waited for.
  return openAdaptiveSheet(
      context, [loan](bool asDialog) -> QWidget* { return new PlanPaymentSheet(loan, {}, asDialog); },
      [reloadPlan](const QVariant& r) {
        if (r.toBool() && reloadPlan) reloadPlan();
      });
}

// The order matters: buildContent creates the fields, loadBudget writes the stored budget into one
// of them, and refresh then shows everything using the date and the budget.
PlanPaymentSheet::PlanPaymentSheet(Loan loan, std::function<void()> onSaved, bool asDialog, QWidget* parent)
    : QWidget(parent), loan_(std::move(loan)), onSaved_(std::move(onSaved)), asDialog_(asDialog) {
  setObjectName(QStringLiteral("PlanPaymentSheet"));
  pickedDate_ = initialPlanDate(loan_.paymentDueDay, clockNow());
  QWidget* content = buildContent();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog_) {
    column->addWidget(new FormDialogHeader(kPlanPaymentTitle));
  } else {
    QLabel* title = makeBoldLabel(kPlanPaymentTitle, TextRole::TitleMedium);
    title->setContentsMargins(20, 16, 20, 8);
    column->addWidget(title);
  }
  column->addWidget(makeFittingScrollArea(content), 1);
  loadBudget();
  refresh();
}

// A loan without a minimum payment counts as 0, which the texts in refresh treat as having no
// minimum to mention.
double PlanPaymentSheet::floor() const { return loan_.minPayment.value_or(0); }
// A missing rate and a rate of 0 are treated alike: the interest explanation, the split and the
// breakdown are then left out.
bool PlanPaymentSheet::hasApr() const { return loan_.apr && *loan_.apr > 0; }

// Counts the days from the current clock time on each call, so a sheet left open past midnight
// projects from the new day at its next refresh.
PlanProjection PlanPaymentSheet::projection() const {
  return projectLoanBalance(loan_.currentBalance, loan_.apr, planDaysFromNow(pickedDate_, clockNow()));
}

std::vector<PlanOption> PlanPaymentSheet::options() const {
  return planPaymentOptions(projection().projected, floor(), budget_);
}

// Gives no amount outside custom mode, even if text is still in the field, and none when the text
// does not parse.
std::optional<double> PlanPaymentSheet::customAmount() const {
  if (!customMode_) return std::nullopt;
  return tryParseAmount(customEdit_->text());
}

bool PlanPaymentSheet::customInRange() const { return customMode_ && customAmountInRange(customAmount(), floor(), budget_); }

// The one rule for a valid choice, shared by the button, the breakdown and save. Custom mode needs
// an amount within the limits; otherwise an offered amount must have been picked.
bool PlanPaymentSheet::canSave() const { return customMode_ ? customInRange() : selected_.has_value(); }

// Builds the fixed parts once and leaves two empty slots, for the options and the breakdown, which
// refresh fills. Most labels start out empty for the same reason.
QWidget* PlanPaymentSheet::buildContent() {
  const ColorScheme& c = appColors();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, asDialog_ ? 16 : 0, 20, 24);
  column->setSpacing(12);

  // Budget row.
  auto* budgetRow = new QHBoxLayout;
  budgetRow->addWidget(new IconView(MaterialIcon::AccountBalanceWallet, 20, c.primary), 0, Qt::AlignTop);
  auto* budgetTexts = new QVBoxLayout;
  budgetTexts->setSpacing(2);
  budgetTexts->addWidget(makeLabel(QStringLiteral("Monthly payment budget"), TextRole::BodyMedium));
  budgetCaption_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  budgetTexts->addWidget(budgetCaption_);
  budgetRow->addLayout(budgetTexts, 1);
  budgetEdit_ = new QLineEdit;
  budgetEdit_->setObjectName(QStringLiteral("budgetField"));
  budgetEdit_->setFixedWidth(96);
  setUpAmountEdit(budgetEdit_);
  // The filter lets the sheet notice when this field loses focus, which commits the edit just as
  // Enter does.
  budgetEdit_->installEventFilter(this);
  connect(budgetEdit_, &QLineEdit::returnPressed, this, &PlanPaymentSheet::commitBudgetEdit);
  budgetRow->addWidget(budgetEdit_);
  budgetChip_ = makeButton(QString(), ButtonVariant::Tonal);
  budgetChip_->setObjectName(QStringLiteral("budgetChip"));
  budgetChip_->setIcon(materialIcon(MaterialIcon::Edit, c.primary));
  connect(budgetChip_, &QPushButton::clicked, this, &PlanPaymentSheet::startBudgetEdit);
  budgetRow->addWidget(budgetChip_);
  column->addLayout(budgetRow);

  // Date row.
  auto* dateRow = new CardFrame;
  dateRow->setObjectName(QStringLiteral("planDateRow"));
  dateRow->setRadius(12);
  dateRow->setFill(c.surfaceContainerLow);
  // Capturing this is enough because the row is a child of the sheet and does not outlive it.
  dateRow->setOnTap([this] { pickDate(); });
  {
    auto* h = new QHBoxLayout(dateRow);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(new IconView(MaterialIcon::CalendarToday, 18, c.primary));
    dateText_ = makeBoldLabel(QString(), TextRole::BodyMedium);
    h->addWidget(dateText_);
    h->addWidget(new IconView(MaterialIcon::ExpandMore, 18, c.onSurfaceVariant));
    h->addStretch(1);
    daysText_ = makeLabel(QString(), TextRole::BodySmall, true);
    h->addWidget(daysText_);
  }
  column->addWidget(dateRow);

  // Projection box.
  auto* box = new CardFrame;
  box->setRadius(12);
  box->setFill(c.errorContainer);
  {
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(4);
    projectionTitle_ = makeLabel(QString(), TextRole::BodySmall);
    v->addWidget(projectionTitle_);
    projectedValue_ = planTinted(makeBoldLabel(QString(), TextRole::HeadlineSmall), c.error);
    projectedValue_->setObjectName(QStringLiteral("projectedBalance"));
    v->addWidget(projectedValue_);
    explanation_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
    explanation_->setObjectName(QStringLiteral("projectionExplanation"));
    v->addWidget(explanation_);
  }
  column->addWidget(box);

  auto* chooseRow = new QHBoxLayout;
  chooseRow->addWidget(makeLabel(QStringLiteral("Choose a payment amount:"), TextRole::TitleSmall), 1);
  limits_ = makeLabel(QString(), TextRole::BodySmall, true);
  limits_->setObjectName(QStringLiteral("planLimits"));
  chooseRow->addWidget(limits_);
  column->addLayout(chooseRow);

  optionsSlot_ = new QVBoxLayout;
  optionsSlot_->setContentsMargins(0, 0, 0, 0);
  optionsSlot_->setSpacing(8);
  column->addLayout(optionsSlot_);

  // Custom amount.
  customFrame_ = new CardFrame;
  customFrame_->setObjectName(QStringLiteral("customOption"));
  // A tap anywhere on the row selects custom mode, not just a click into the amount field.
  customFrame_->setOnTap([this] { startCustom(); });
  {
    auto* h = new QHBoxLayout(customFrame_);
    h->setContentsMargins(12, 10, 12, 10);
    customMark_ = new QLabel;
    h->addWidget(customMark_);
    h->addWidget(makeLabel(QStringLiteral("Custom amount"), TextRole::BodyMedium));
    customEdit_ = new QLineEdit;
    customEdit_->setObjectName(QStringLiteral("customAmount"));
    customEdit_->setPlaceholderText(QStringLiteral("0.00"));
    customEdit_->setFixedWidth(110);
    setUpAmountEdit(customEdit_);
    customEdit_->installEventFilter(this);
    // textEdited is sent for typing but not for clear or setText from code. With textChanged, the
    // clear in chooseOption would switch custom mode back on and drop the option just picked.
    connect(customEdit_, &QLineEdit::textEdited, this, [this] {
      customMode_ = true;
      selected_.reset();
      refresh();
    });
    h->addWidget(customEdit_);
    customNote_ = makeWrappedLabel(QString(), TextRole::BodySmall);
    customNote_->setObjectName(QStringLiteral("customNote"));
    h->addWidget(customNote_, 1);
  }
  column->addWidget(customFrame_);

  // Stays empty until a valid choice is made for a loan that bears interest.
  breakdownSlot_ = new QVBoxLayout;
  breakdownSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(breakdownSlot_);

  save_ = makeButton(QStringLiteral("Set Reminder"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("setReminder"));
  save_->setFixedHeight(48);
  connect(save_, &QPushButton::clicked, this, &PlanPaymentSheet::save);
  column->addWidget(save_);
  column->addStretch(1);
  return content;
}

// Watches focus on the two amount fields: entering the custom field selects custom mode, and
// leaving the budget field commits it. The event is passed on to the base class, so the fields
// still handle it themselves.
bool PlanPaymentSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == customEdit_ && event->type() == QEvent::FocusIn && !customMode_) {
    startCustom();
  } else if (watched == budgetEdit_ && event->type() == QEvent::FocusOut && editingBudget_) {
    commitBudgetEdit();
  }
  return QWidget::eventFilter(watched, event);
}

// With a locked session or a failed read the budget stays unset, and the sheet works on without an
// upper limit from it.
void PlanPaymentSheet::loadBudget() {
  if (!AppSession::isUnlocked()) return;
  try {
    budget_ = readLoanBudget(AppSession::current()->database(), loan_.id);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading loan budget"), e);
  }
  if (budget_) budgetEdit_->setText(ThousandsInputFormatter::format(*budget_));
}

void PlanPaymentSheet::startBudgetEdit() {
  editingBudget_ = true;
  // Refreshing first swaps the chip for the edit field, so the field is visible by the time it
  // receives focus.
  refresh();
  budgetEdit_->setFocus(Qt::OtherFocusReason);
}

// Reached by Enter and by loss of focus. An amount above 0 becomes the budget; anything else, such
// as an empty field or 0, brings back the previous text, so an existing budget can be replaced but
// not removed here.
void PlanPaymentSheet::commitBudgetEdit() {
  if (!editingBudget_) return;
  // Cleared before refresh, because hiding the focused field makes it lose focus and the event
  // filter would then commit a second time.
  editingBudget_ = false;
  const std::optional<double> typed = tryParseAmount(budgetEdit_->text());
  if (typed && *typed > 0) {
    budget_ = typed;
    // Not waited on: a failed write is logged and the sheet keeps the new budget.
    if (AppSession::isUnlocked()) {
      try {
        writeLoanBudget(AppSession::current()->database(), loan_.id, *typed);
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Error saving loan budget"), e);
      }
    }
  } else {
    budgetEdit_->setText(budget_ ? ThousandsInputFormatter::format(*budget_) : QString());
  }
  // A new budget changes which amounts are offered and whether a custom amount is in range, so the
  // whole sheet is redrawn. An option picked earlier stays in selected_.
  refresh();
}

ModalOverlay* PlanPaymentSheet::pickDate() {
  // The clock is read once so that both ends of the range are counted from the same day.
  const QDateTime current = clockNow();
  const QDate first = current.date().addDays(kPlanMinDaysAhead);
  const QDate last = current.date().addDays(kPlanMaxDaysAhead);
  // Together with the std::min below, this keeps the starting day inside the allowed range: a
  // picked date before the first day starts at the first, one after the last day at the last.
  const QDate initial = pickedDate_.date() > first ? pickedDate_.date() : first;
  QPointer<PlanPaymentSheet> self(this);
  return showDatePickerDialog(this, std::min(initial, last), first, last, [self](std::optional<QDate> d) {
    if (self && d) self->setPickedDate(*d);
  });
}

// Another date means another projected balance and so other options, which is why both an offered
// and a custom choice are dropped and the user has to choose again.
void PlanPaymentSheet::setPickedDate(const QDate& day) {
  pickedDate_ = QDateTime(day, QTime(0, 0));
  selected_.reset();
  customMode_ = false;
  customEdit_->clear();
  refresh();
}

// Picking an offered amount leaves custom mode and empties its field, so no stale custom text
// stays beside the new choice.
void PlanPaymentSheet::chooseOption(double payment) {
  selected_ = payment;
  customMode_ = false;
  customEdit_->clear();
  refresh();
}

// Drops the offered choice but keeps any text in the custom field. Saving stays disabled until
// that text is an amount in range.
void PlanPaymentSheet::startCustom() {
  customMode_ = true;
  selected_.reset();
  refresh();
}

// Redraws everything from the current date, budget and choice. Handlers set their state first and
// call this last; the button is updated at the end from the same canSave that save checks.
void PlanPaymentSheet::refresh() {
  const ColorScheme& c = appColors();
  const PlanProjection p = projection();
  const double fl = floor();
  budgetCaption_->setText(fl > 0 ? QStringLiteral("Options shown above ") + formatCurrency(fl) + QStringLiteral(" minimum")
                                 : QStringLiteral("Options shown within your budget"));
  // The edit field and the chip share one place in the row, and exactly one of them is meant to
  // show.
  budgetEdit_->setVisible(editingBudget_);
  budgetChip_->setVisible(!editingBudget_);
  budgetChip_->setText(budget_ ? formatCurrency(*budget_) : QStringLiteral("Set budget"));

  dateText_->setText(formatDate(pickedDate_.toMSecsSinceEpoch()));
  daysText_->setText(QString::number(p.days) + QStringLiteral(" days from today"));
  projectionTitle_->setText(QStringLiteral("Projected balance on ") + formatShortDate(pickedDate_.toMSecsSinceEpoch()));
  projectedValue_->setText(formatCurrency(p.projected));
  explanation_->setVisible(hasApr());
  explanation_->setText(formatCurrency(loan_.currentBalance) + QStringLiteral(" + ") + QString::number(p.days) +
                        QStringLiteral(" days x ") + formatCurrency(p.dailyGrowth) + QStringLiteral("/day"));
  // Joins whichever limits exist: a minimum of 50 and a budget of 200 read as Min 50 -- Budget 200
  // with the amounts formatted as currency. The dashes appear only when both are there, and with
  // neither the label is empty.
  QString limits;
  if (fl > 0) limits = QStringLiteral("Min ") + formatCurrency(fl);
  if (fl > 0 && budget_) limits += QStringLiteral(" -- ");
  if (budget_) limits += QStringLiteral("Budget ") + formatCurrency(*budget_);
  limits_->setText(limits);

  rebuildOptions();

  styleChoice(customFrame_, customMode_);
  customMark_->setPixmap(
      materialIcon(customMode_ ? MaterialIcon::RadioButtonChecked : MaterialIcon::RadioButtonUnchecked,
                   customMode_ ? c.primary : c.onSurfaceVariant)
          .pixmap(20, 20));
  const std::optional<double> amount = customAmount();
  const bool inRange = customInRange();
  // A valid amount shows the balance that would be left, held at 0 if it is more than the
  // projection. Text that is invalid or out of range gets a hint about the limits, while an empty
  // field shows nothing, so the user is not met with an error before typing.
  if (amount && inRange) {
    planTinted(customNote_, c.onSurfaceVariant)
        ->setText(QStringLiteral("balance: ") + formatCurrency(std::max(0.0, p.projected - *amount)));
  } else if (customMode_ && !customEdit_->text().trimmed().isEmpty()) {
    planTinted(customNote_, c.error)->setText(customRangeHint(fl, budget_));
  } else {
    customNote_->setText(QString());
  }

  rebuildBreakdown();
  save_->setEnabled(canSave());
}

// Throws away the old option cards and builds new ones, since date and budget change both their
// number and their amounts. With no options, a hint takes their place and the custom row below
// remains usable.
void PlanPaymentSheet::rebuildOptions() {
  clearLayoutLater(optionsSlot_);
  const ColorScheme& c = appColors();
  const PlanProjection p = projection();
  const std::vector<PlanOption> list = options();
  if (list.empty()) {
    auto* hint = new CardFrame;
    hint->setObjectName(QStringLiteral("noOptionsHint"));
    hint->setRadius(12);
    hint->setFill(c.errorContainer);
    auto* v = new QVBoxLayout(hint);
    v->setContentsMargins(12, 10, 12, 10);
    QLabel* text =
        planTinted(makeWrappedLabel(noOptionsHint(floor(), budget_), TextRole::BodySmall), c.onErrorContainer);
    text->setObjectName(QStringLiteral("noOptionsText"));
    v->addWidget(text);
    optionsSlot_->addWidget(hint);
    return;
  }
  for (const PlanOption& o : list) {
    // The options are calculated anew each time, so a picked amount is matched with a small
    // tolerance: 120 and 120.0000000001 differ by 1e-10 and count as the same choice.
    const bool selected = selected_ && std::abs(*selected_ - o.payment) < 1e-9;
    auto* frame = new CardFrame;
    frame->setObjectName(QStringLiteral("planOption"));
    frame->setProperty("payment", o.payment);
    styleChoice(frame, selected);
    // The tap handler outlives this loop and the list, so it captures the amount by value and not
    // the option.
    const double payment = o.payment;
    frame->setOnTap([this, payment] { chooseOption(payment); });
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(12, 10, 12, 10);
    h->addWidget(new IconView(selected ? MaterialIcon::RadioButtonChecked : MaterialIcon::RadioButtonUnchecked, 20,
                              selected ? c.primary : c.onSurfaceVariant),
                 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* pay = makeBoldLabel(QStringLiteral("Pay ") + formatCurrency(o.payment), TextRole::BodyLarge);
    if (selected) planTinted(pay, c.primary);
    texts->addWidget(pay);
    texts->addWidget(makeLabel(QStringLiteral("Balance left: ") + formatCurrency(o.balance), TextRole::BodySmall, true));
    if (hasApr()) {
      // Splits this payment using the interest that builds up until the chosen date, the same
      // figure the breakdown uses, so both show the same split for the same amount.
      const PlanPaymentParts parts = planPaymentParts(o.payment, p.interest);
      auto* split = new QHBoxLayout;
      split->setSpacing(4);
      split->addWidget(planTinted(
          makeLabel(formatCurrency(parts.interest) + QStringLiteral(" interest"), TextRole::BodySmall), c.error));
      split->addWidget(makeLabel(QStringLiteral("·"), TextRole::BodySmall, true));
      split->addWidget(
          planTinted(makeLabel(formatCurrency(parts.principal) + QStringLiteral(" principal"), TextRole::BodySmall),
                     QColor::fromRgba(kPlanPrincipalGreen)));
      split->addStretch(1);
      texts->addLayout(split);
    }
    h->addLayout(texts, 1);
    QLabel* chip = makeLabel(o.label, TextRole::LabelSmall);
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                            .arg(cssColor(c.secondaryContainer), cssColor(c.onSecondaryContainer)));
    h->addWidget(chip, 0, Qt::AlignTop);
    optionsSlot_->addWidget(frame);
  }
}

void PlanPaymentSheet::rebuildBreakdown() {
  clearLayoutLater(breakdownSlot_);
  // The old panel has just been removed from the slot, so the pointer is cleared first; on the
  // early return below it then says that there is no breakdown.
  breakdown_ = nullptr;
  if (!canSave() || !hasApr()) return;
  const ColorScheme& c = appColors();
  const PlanProjection p = projection();
  // Getting past canSave means that a custom text has parsed and is in range, or that an option is
  // selected.
  const double payment = customMode_ ? parseAmount(customEdit_->text()) : selected_.value_or(0);
  const PlanPaymentParts parts = planPaymentParts(payment, p.interest);
  auto* panel = new CardFrame;
  panel->setObjectName(QStringLiteral("paymentBreakdown"));
  panel->setRadius(12);
  panel->setFill(c.surfaceContainerLow);
  panel->setBorder(c.outlineVariant, 1);
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(6);
  v->addWidget(makeBoldLabel(QStringLiteral("Payment Breakdown"), TextRole::TitleSmall));
  const auto row = [&](const QString& label, const QString& value, const QColor& color, bool bold) {
    auto* h = new QHBoxLayout;
    h->addWidget(makeLabel(label, TextRole::BodySmall, true), 1);
    h->addWidget(
        planTinted(bold ? makeBoldLabel(value, TextRole::BodySmall) : makeLabel(value, TextRole::BodySmall), color));
    v->addLayout(h);
  };
  row(QStringLiteral("Interest accrued (") + QString::number(p.days) + QStringLiteral(" days)"), formatCurrency(p.interest),
      c.error, false);
  row(QStringLiteral("Applied to principal"), formatCurrency(parts.principal), QColor::fromRgba(kPlanPrincipalGreen),
      true);
  v->addWidget(makeDivider());
  // The share of the payment that lowers the debt: 150 of a payment of 200 gives 75.0%. The test
  // avoids a division by zero, and from 50 on the figure is shown in green.
  const double share = payment > 0 ? parts.principal / payment * 100 : 0;
  row(QStringLiteral("Principal portion"), QString::number(share, 'f', 1) + QStringLiteral("% of payment"),
      share >= 50 ? QColor::fromRgba(kPlanPrincipalGreen) : c.outline, false);
  if (p.dailyGrowth > 0)
    row(QStringLiteral("Daily interest cost"), formatCurrency(p.dailyGrowth) + QStringLiteral("/day"), c.error, false);
  breakdownSlot_->addWidget(panel);
  breakdown_ = panel;
}

// Stores the plan first and schedules the reminder second, because the two can fail apart from
// each other. A failed write leaves the sheet open for another try; a failed reminder still closes
// it, as the plan is already stored.
void PlanPaymentSheet::save() {
  if (!canSave() || !AppSession::isUnlocked()) return;
  // Takes the amount from the active kind of choice. A missing value becomes 0, which the next
  // check turns away.
  const double amount = (customMode_ ? tryParseAmount(customEdit_->text()) : selected_).value_or(0);
  if (!(amount > 0)) return;
  // The plan also records the balance expected after the payment: 1000 projected less 250 gives
  // 750. A payment above the projection gives 0 and not a negative target.
  const double target = std::max(0.0, projection().projected - amount);
  // Asked for before the plan is written; the outcome is not looked at here, and saving goes on
  // either way.
  NotificationService::requestPermission();
  QPointer<PlanPaymentSheet> self(this);
  try {
    saveLoanPaymentPlan(AppSession::current()->database(), loan_.id, {pickedDate_, target, amount});
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error saving plan"), e);
    if (self) showSnackbar(this, QStringLiteral("Error saving plan: ") + errorMessage(e));
    return;
  }
  // Remembers the failure so the message can wait until the sheet has closed and appear on the
  // window behind it.
  bool scheduled = true;
  try {
    NotificationService::scheduleLoanPaymentPlan();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error scheduling loan plan reminder"), e);
    scheduled = false;
  }
  if (!self) return;
  // Taken while the sheet is still part of the window, and held weakly in case closing destroys
  // it.
  QPointer<QWidget> host = window();
  // Runs before the close, while the sheet still exists. It may be empty, as it is when
  // openPlanLoanPayment opened the sheet.
  if (onSaved_) onSaved_();
  closeLoanForm(this, true);
  if (!scheduled && host)
    Snackbar::show(host, QStringLiteral("Plan saved, but reminder could not be scheduled. Enable exact alarms in system "
                                        "settings."),
                   4000);
}

}  // namespace cw
