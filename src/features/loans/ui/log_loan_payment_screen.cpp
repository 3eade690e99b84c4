/*
 * Shows the form for logging a loan payment or editing one, with a card that estimates interest
 * when the loan has a rate. The constructor builds the widgets from its arguments, then load()
 * runs one event-loop turn later to fetch accounts and earlier payments. Handlers change the
 * member state and call refresh(), which copies it into the widgets, so state flows one way except
 * for the text fields, which are read directly. Saving checks the amount, writes the payment,
 * stores attachments and closes the form, in that order. Callbacks from pickers and child widgets
 * go through a QPointer, because the form may be gone when they fire.
 */
#include "features/loans/ui/log_loan_payment_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/loans/ui/components/loan_account_field.h"
#include "features/loans/ui/components/loan_form_parts.h"
#include "features/loans/ui/loans_screens.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kLogPaymentTitle = QStringLiteral("Log Payment");
const QString kErrorPrefix = QStringLiteral("Error logging payment");
constexpr QRgb kLogPrincipalGreen = 0xFF4CAF50;

QLineEdit* moneyField(const QString& objectName) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  setUpAmountEdit(edit);
  return edit;
}

// Returns the same label so that it can wrap a make call inside a larger expression. It replaces
// the label's own sheet, so a style set earlier on that label would be lost.
QLabel* paymentColored(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return label;
}

// A label above its field, an optional note below.
QWidget* labelledPaymentField(const QString& label, QWidget* field, const QString& note = {}) {
  QWidget* box = makeLabelledField(label, field);
  // The note goes into the layout that makeLabelledField() gave the box, which places it under the
  // field. The form uses the same layout to add the amount's error text.
  if (!note.isEmpty()) box->layout()->addWidget(makeLabel(note, TextRole::BodySmall, true));
  return box;
}

// The helper formats the magnitude only, so the sign is put in front by hand: -3.5 becomes
// "-3.50". Zero comes out as "0.00", so an estimate of no interest is still visible in the field.
QString plainTwoDecimals(double v) { return (v < 0 ? QStringLiteral("-") : QString()) + formatFixedMagnitude(v, 2); }

}  // namespace

// Fills the form's arguments from a loan, so openers need not know which of its fields matter.
// asDialog is left alone because openLogLoanPaymentForm() sets it.
LogLoanPaymentArgs logLoanPaymentArgs(const Loan& loan, std::optional<double> amount,
                                      std::optional<LoanPayment> existing) {
  LogLoanPaymentArgs a;
  a.loanId = loan.id;
  a.currentBalance = loan.currentBalance;
  a.apr = loan.apr;
  a.paymentDueDay = loan.paymentDueDay;
  a.defaultBankAccountId = loan.bankAccountId;
  // Chooses the starting amount. An edited payment gets none, as the form takes its stored amount;
  // otherwise an explicit amount wins over the loan's minimum. With a minimum of 200 and an amount
  // of 350 the form opens at 350, and without an amount at 200.
  a.minPayment = existing ? std::nullopt : (amount ? amount : loan.minPayment);
  a.existing = std::move(existing);
  return a;
}

FormRoute* openLogLoanPaymentForm(QWidget* context, LogLoanPaymentArgs args, RouteResultCallback onClosed) {
  return openFormAdaptive(
      context,
      [args](bool asDialog) -> QWidget* {
        // The captured arguments are const inside the lambda, so each run works on its own copy.
        // The asDialog passed in replaces whatever the caller had set.
        LogLoanPaymentArgs a = args;
        a.asDialog = asDialog;
        return new LogLoanPaymentScreen(std::move(a));
      },
      std::move(onClosed));
}

// Interest card ----------------------------------------------------------------

InterestPeriodCard::InterestPeriodCard(double apr, std::function<void()> onPickNextDate, QWidget* parent)
    : CardFrame(parent) {
  // Only the frame and captions are final after construction; the value labels are empty until
  // setValues() fills them. They are found again by object name, so the names here and in
  // setValues() have to stay the same.
  setObjectName(QStringLiteral("interestPeriodCard"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surfaceContainerLow);
  setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(6);

  auto* head = new QHBoxLayout;
  head->addWidget(makeBoldLabel(QStringLiteral("Interest Period"), TextRole::TitleSmall), 1);
  head->addWidget(makeAprBadge(apr));
  column->addLayout(head);

  // Makes a caption and value pair. The caption gets the value's name plus "Label", which lets
  // setValues() rewrite a caption too, as it does for the interest row.
  const auto infoRow = [&](const QString& label, const QString& name, const QColor& color, bool emphasized,
                           std::optional<MaterialIcon> icon = std::nullopt) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    QLabel* l = paymentColored(makeWrappedLabel(label, TextRole::BodySmall), c.outline);
    l->setObjectName(name + QStringLiteral("Label"));
    h->addWidget(l, 1);
    if (icon) h->addWidget(new IconView(*icon, 13, color));
    QLabel* v = paymentColored(
        emphasized ? makeBoldLabel(QString(), TextRole::BodySmall) : makeLabel(QString(), TextRole::BodySmall), color);
    v->setObjectName(name);
    h->addWidget(v);
    column->addWidget(row);
    return row;
  };
  infoRow(QStringLiteral("Last payment"), QStringLiteral("lastPayment"), c.onSurface, false);
  auto* next = new CardFrame;
  next->setObjectName(QStringLiteral("nextPaymentRow"));
  // Transparent, so it looks like the plain rows around it although it is a card. It is one
  // because the whole row has to react to a tap, not only the calendar icon.
  next->setFill(Qt::transparent);
  next->setOnTap(std::move(onPickNextDate));
  {
    auto* h = new QHBoxLayout(next);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(paymentColored(makeLabel(QStringLiteral("Next payment"), TextRole::BodySmall), c.outline), 1);
    h->addWidget(new IconView(MaterialIcon::EditCalendar, 13, c.primary));
    QLabel* v = paymentColored(makeLabel(QString(), TextRole::BodySmall), c.primary);
    v->setObjectName(QStringLiteral("nextPayment"));
    h->addWidget(v);
  }
  nextRow_ = next;
  column->addWidget(next);
  column->addWidget(makeDivider());
  infoRow(QStringLiteral("Daily interest"), QStringLiteral("dailyInterest"), c.error, false);
  infoRow(QStringLiteral("Period"), QStringLiteral("period"), c.onSurface, false);
  // The caption starts empty because it shows the calculation itself and changes with the rate and
  // the number of days.
  infoRow(QString(), QStringLiteral("interest"), c.error, true);
  infoRow(QStringLiteral("Payment - interest = principal"), QStringLiteral("principal"),
          QColor::fromRgba(kLogPrincipalGreen), true);

  note_ = new QFrame;
  note_->setObjectName(QStringLiteral("secondPaymentNote"));
  note_->setStyleSheet(QStringLiteral("#secondPaymentNote { background: %1; border-radius: 8px; }")
                           .arg(cssColor(c.tertiaryContainer)));
  auto* h = new QHBoxLayout(note_);
  h->setContentsMargins(8, 6, 8, 6);
  h->addWidget(new IconView(MaterialIcon::InfoOutline, 16, c.onTertiaryContainer), 0, Qt::AlignTop);
  noteText_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  noteText_->setObjectName(QStringLiteral("secondPaymentText"));
  h->addWidget(noteText_, 1);
  // Hidden until setValues() finds that this payment follows closely on the last one, so it does
  // not show while the dates are still unknown.
  note_->hide();
  column->addWidget(note_);
}

// Returns null for a name that is not in the card. setValues() uses the result without a test, so
// each name it asks for must have been created in the constructor.
QLabel* InterestPeriodCard::valueLabel(const QString& name) const { return findChild<QLabel*>(name); }

// Displays the estimate it is given without recalculating it. paymentDate serves only the
// second-payment note; the period shown comes from the estimate.
void InterestPeriodCard::setValues(const std::optional<QDateTime>& lastPayment, const QDateTime& nextPayment,
                                   const QDateTime& paymentDate, const LoanInterestEstimate& e) {
  valueLabel(QStringLiteral("lastPayment"))
      ->setText(lastPayment ? formatDate(lastPayment->toMSecsSinceEpoch()) : QStringLiteral("First payment"));
  valueLabel(QStringLiteral("nextPayment"))->setText(formatDate(nextPayment.toMSecsSinceEpoch()));
  valueLabel(QStringLiteral("dailyInterest"))->setText(formatCurrency(e.dailyRate) + QStringLiteral(" / day"));
  const QString days = pluralCount(e.periodDays, QStringLiteral("day"));
  valueLabel(QStringLiteral("period"))->setText(days);
  // Spells out how the interest arises. A daily rate of 4.25 over 30 days reads as that rate "/day
  // x 30 days", next to the interest from the estimate.
  valueLabel(QStringLiteral("interestLabel"))->setText(formatCurrency(e.dailyRate) + QStringLiteral("/day x ") + days);
  valueLabel(QStringLiteral("interest"))->setText(formatCurrency(e.interest));
  valueLabel(QStringLiteral("principal"))->setText(formatCurrency(e.principal));
  // No value means there is nothing to warn about, and the note is hidden again, for instance
  // after the user moves the payment to a later day.
  const std::optional<int> gap = secondPaymentDays(lastPayment, paymentDate);
  if (gap)
    noteText_->setText(QStringLiteral("This payment is only ") + QString::number(*gap) +
                       QStringLiteral("d after the last one -- possibly a second payment this month."));
  note_->setVisible(gap.has_value());
}

// Form --------------------------------------------------------------------------

LogLoanPaymentScreen::LogLoanPaymentScreen(LogLoanPaymentArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)) {
  // The dates, breakdown flag and account confirmation are set before buildUi(), which reads them
  // for the starting state of its widgets. The texts are filled after it, since the fields do not
  // exist earlier.
  setObjectName(QStringLiteral("logLoanPaymentScreen"));
  paymentDate_ = clockNow();
  // A provisional date, so the card can show an estimate before load() has run. For a new payment
  // applyAccounts() replaces it with a predicted one.
  nextPaymentDate_ = paymentDate_.addDays(30);
  if (args_.existing) {
    paymentDate_ = QDateTime::fromMSecsSinceEpoch(args_.existing->paymentDate);
    // Tests whether a portion is stored, not whether it is above zero, so a payment saved with an
    // interest of 0 also opens with its breakdown visible.
    showBreakdown_ = args_.existing->principalPortion || args_.existing->interestPortion;
    // A stored payment without an account was saved that way on purpose, so it counts as
    // confirmed. Otherwise its save button would stay disabled until the user ticked the choice
    // again.
    noAccountConfirmed_ = !args_.existing->bankAccountId;
  }
  // For a new payment the flag is guessed from the date. For an edited one false is a stand-by
  // value until load() reads what is stored with the payment.
  pending_ = PendingDateRule(args_.existing ? false : likelyPending(paymentDate_));
  buildUi();

  if (args_.minPayment) amount_->setText(ThousandsInputFormatter::format(*args_.minPayment));
  if (const auto& p = args_.existing) {
    amount_->setText(ThousandsInputFormatter::format(p->amount));
    if (p->principalPortion) principal_->setText(ThousandsInputFormatter::format(*p->principalPortion));
    if (p->interestPortion) interest_->setText(ThousandsInputFormatter::format(*p->interestPortion));
    if (p->newBalance) newBalance_->setText(ThousandsInputFormatter::format(*p->newBalance));
  }
  refresh();

  QPointer<LogLoanPaymentScreen> self(this);
  // Puts the database reads off until the constructor has returned, so the form can be created and
  // placed first. It shows no accounts until then.
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

// A missing rate and a rate of 0 are treated alike: no interest card, no automatic split, and
// other captions on the breakdown switch.
bool LogLoanPaymentScreen::hasApr() const { return args_.apr && *args_.apr > 0; }

// Worked out afresh from the current state on each call, so there is no stored estimate to go
// stale. The amount goes in as typed, even when it is unfinished or empty.
LoanInterestEstimate LogLoanPaymentScreen::estimate() const {
  return estimateLoanInterest(args_.currentBalance, args_.apr, lastPaymentDate_, nextPaymentDate_, amount_->text());
}

// Creates each widget once; later changes go through refresh(). card_ stays null for a loan
// without a rate, while the breakdown fields are always made and only hidden, so the other methods
// can use them without a test.
void LogLoanPaymentScreen::buildUi() {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(args_.asDialog ? 24 : 16, 16, args_.asDialog ? 24 : 16, 24);
  form->setSpacing(14);

  auto* balance = new CardFrame;
  balance->setObjectName(QStringLiteral("currentBalanceCard"));
  balance->setRadius(12);
  balance->setFill(c.surfaceContainerLow);
  {
    auto* h = new QHBoxLayout(balance);
    h->setContentsMargins(14, 12, 14, 12);
    h->addWidget(makeLabel(QStringLiteral("Current Balance"), TextRole::BodyMedium), 1);
    QLabel* v = paymentColored(makeBoldLabel(formatCurrency(args_.currentBalance), TextRole::TitleMedium), c.error);
    v->setObjectName(QStringLiteral("currentBalanceValue"));
    h->addWidget(v);
  }
  form->addWidget(balance);

  amount_ = moneyField(QStringLiteral("paymentAmount"));
  QWidget* amountBox = labelledPaymentField(QStringLiteral("Payment Amount *"), amount_);
  amountError_ = paymentColored(makeLabel(QString(), TextRole::BodySmall), c.error);
  amountError_->setObjectName(QStringLiteral("paymentAmountError"));
  amountError_->hide();
  amountBox->layout()->addWidget(amountError_);
  // After a refusal, the message goes once the amount is right.
  recheckWhileInvalid(amount_, [this] { checkAmount(); });
  form->addWidget(amountBox);
  // The amount affects nothing on screen but the estimate, so without a rate there is nothing to
  // refresh while typing.
  connect(amount_, &QLineEdit::textChanged, this, [this] {
    if (hasApr()) refresh();
  });

  auto* dateHead = new QHBoxLayout;
  dateHead->addWidget(makeLabel(QStringLiteral("Payment date"), TextRole::LabelMedium, true), 1);
  timeButton_ = new QToolButton;
  timeButton_->setObjectName(QStringLiteral("paymentTime"));
  timeButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  timeButton_->setIcon(materialIcon(MaterialIcon::Schedule, c.primary));
  timeButton_->setCursor(Qt::PointingHandCursor);
  connect(timeButton_, &QToolButton::clicked, this, [this] { pickTime(); });
  dateHead->addWidget(timeButton_);
  form->addLayout(dateHead);

  dateRow_ = new QuickDateRow(paymentDate_, 7);
  dateRow_->setObjectName(QStringLiteral("paymentDateRow"));
  dateRow_->setLongPressEnabled(true);
  connect(dateRow_, &QuickDateRow::dateSelected, this, [this](const QDateTime& d) { setPaymentDay(d); });
  // The day is set before the time picker opens, because the picker's result is combined with the
  // date held in paymentDate_ at that moment.
  connect(dateRow_, &QuickDateRow::dateLongPressed, this, [this](const QDateTime& d) {
    setPaymentDay(d);
    pickTime();
  });
  connect(dateRow_, &QuickDateRow::pickRequested, this, [this] { pickPaymentDate(); });
  form->addWidget(dateRow_);

  // This handler marks the choice as the user's own. refresh() therefore blocks the switch's
  // signals when it sets it, so that the automatic rule is not mistaken for a manual choice.
  pendingSwitch_ = addPendingSwitch(form, this, [this](bool on) {
    pending_.setManually(on);
    refresh();
  });

  QPointer<LogLoanPaymentScreen> self(this);
  // Starts with an empty account list, which applyAccounts() replaces after loading. Both
  // callbacks change the two fields that decide whether saving is possible, hence the refresh.
  accountField_ = new LoanAccountField(
      accounts_, accountId_,
      [self](std::optional<QString> id) {
        if (!self) return;
        self->accountId_ = std::move(id);
        self->refresh();
      },
      noAccountConfirmed_,
      [self](bool on) {
        if (!self) return;
        self->noAccountConfirmed_ = on;
        self->refresh();
      },
      false);
  form->addWidget(accountField_);

  if (hasApr()) {
    card_ = new InterestPeriodCard(*args_.apr, [self] {
      if (self) self->pickNextPaymentDate();
    });
    form->addWidget(card_);
  }
  breakdownSwitch_ = new QCheckBox;
  breakdownSwitch_->setObjectName(QStringLiteral("breakdownSwitch"));
  // Checked before the connect below. With the signal already connected, a loan with a rate would
  // run setShowBreakdown() at once and write to interest_ and principal_, which do not exist yet.
  breakdownSwitch_->setChecked(showBreakdown_);
  connect(breakdownSwitch_, &QCheckBox::toggled, this, [this](bool on) { setShowBreakdown(on); });
  form->addWidget(hasApr() ? makeSwitchRow(QStringLiteral("Enter exact values from statement"),
                                       QStringLiteral("Override the auto-calculation with your statement numbers"),
                                       breakdownSwitch_)
                           : makeSwitchRow(QStringLiteral("Add principal/interest breakdown"),
                                       QStringLiteral("Optional -- from your loan statement"), breakdownSwitch_));
  breakdownFields_ = new QWidget;
  breakdownFields_->setObjectName(QStringLiteral("breakdownFields"));
  {
    auto* column = new QVBoxLayout(breakdownFields_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const QString fromStatement = hasApr() ? QStringLiteral("From your statement") : QString();
    interest_ = moneyField(QStringLiteral("interestPortion"));
    principal_ = moneyField(QStringLiteral("principalPortion"));
    newBalance_ = moneyField(QStringLiteral("newBalanceAfterPayment"));
    column->addWidget(labelledPaymentField(QStringLiteral("Interest Portion"), interest_, fromStatement));
    column->addWidget(labelledPaymentField(QStringLiteral("Principal Portion"), principal_, fromStatement));
    column->addWidget(labelledPaymentField(QStringLiteral("New Balance After Payment"), newBalance_,
                                           QStringLiteral("Override the calculated balance")));
  }
  form->addWidget(breakdownFields_);

  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("paymentNotes"));
  // Room for two lines of text in the current font, plus 20 pixels for the frame and margins.
  notes_->setFixedHeight(2 * notes_->fontMetrics().lineSpacing() + 20);
  form->addWidget(labelledPaymentField(QStringLiteral("Notes (optional)"), notes_));

  // A new payment has no expense id to attach files to, so they are collected in attachments_ and
  // stored after saving. An edited payment with an expense works on that expense's documents
  // directly, and one without an expense gets no attachment section.
  if (!args_.existing) {
    form->addWidget(new PendingAttachmentPicker(
        attachments_,
        [self](PendingAttachmentList list) {
          if (self) self->attachments_ = std::move(list);
        },
        QStringLiteral("Attach screenshot or file")));
  } else if (args_.existing->expenseId) {
    form->addWidget(new DocumentAttachmentSection(QStringLiteral("expense"), *args_.existing->expenseId));
  }

  auto* saveRow = new QWidget;
  auto* stack = new QHBoxLayout(saveRow);
  stack->setContentsMargins(0, 0, 0, 0);
  save_ = makeButton(kLogPaymentTitle, ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("logPaymentButton"));
  save_->setFixedHeight(52);
  save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(save_, &QPushButton::clicked, this, &LogLoanPaymentScreen::save);
  // The layout inside the button centres the spinner on it. refreshSaveButton() empties the
  // button's text while the spinner shows, so the two do not overlap.
  auto* buttonLayout = new QHBoxLayout(save_);
  buttonLayout->setAlignment(Qt::AlignCenter);
  spinner_ = new BusySpinner(20, c.onPrimary);
  spinner_->hide();
  buttonLayout->addWidget(spinner_);
  stack->addWidget(save_);
  form->addWidget(saveRow);
  form->addStretch(1);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (args_.asDialog)
    column->addWidget(new FormDialogHeader(kLogPaymentTitle));
  else
    column->addWidget(makeScreenAppBar(this, kLogPaymentTitle, true));
  column->addWidget(makeFittingScrollArea(body), 1);
}

// Reads what the arguments do not carry: the notes and pending flag of an edited payment, the
// accounts, and the earlier payments of the loan. The two reads fail separately and are only
// logged, so the form stays usable with whatever did arrive.
void LogLoanPaymentScreen::load() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  LoansDao& loans = loansDao(db);
  if (args_.existing) {
    try {
      const QHash<QString, LoanPaymentTx> tx = loans.paymentTx(args_.loanId);
      const auto it = tx.constFind(args_.existing->id);
      // A payment with no entry here keeps empty notes and the flag from the constructor.
      if (it != tx.constEnd()) {
        notes_->setPlainText(it->notes.value_or(QString()));
        pending_ = PendingDateRule(it->pending);
      }
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading loan payment"), e);
    }
  }
  std::vector<BankAccountWithSnapshot> accounts;
  std::vector<LoanPayment> payments;
  try {
    // Accounts come first so that they are kept if reading the payments fails. Earlier payments
    // are needed only for a new payment, to find the last date and predict the next one.
    accounts = bankAccountsDao(db).accountsWithSnapshots();
    if (!args_.existing) payments = loans.paymentsForLoan(args_.loanId);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading loan payment accounts"), e);
  }
  applyAccounts(std::move(accounts), payments);
}

void LogLoanPaymentScreen::applyAccounts(std::vector<BankAccountWithSnapshot> accounts,
                                         const std::vector<LoanPayment>& payments) {
  // The account of the edited payment, the loan's default and the earlier payments are all offered
  // as sources for the preselected account, and the result is then matched with the accounts that
  // were loaded.
  const std::optional<QString> edited = args_.existing ? args_.existing->bankAccountId : std::nullopt;
  accountId_ = initialLoanPaymentAccount(
      accounts, preferredLoanPaymentAccount(edited, args_.defaultBankAccountId, payments));
  // Moved only after the selection above has read the list; the other way round it would search an
  // empty one.
  accounts_ = std::move(accounts);
  accountField_->setAccounts(accounts_);
  if (!args_.existing) {
    // Takes the first entry as the latest payment, so the list has to arrive newest first. An
    // empty list leaves no last date, which the card shows as "First payment".
    lastPaymentDate_ = payments.empty() ? std::nullopt
                                        : std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(payments.front().paymentDate));
    nextPaymentDate_ = predictNextPaymentDate(payments, args_.paymentDueDay, clockNow());
  }
  loaded_ = true;
  refresh();
}

// Turning the breakdown on for a loan with a rate starts the fields from the current estimate,
// replacing the interest typed before. Turning it off keeps the texts, and save() passes the flag
// along so that the split is decided with it.
void LogLoanPaymentScreen::setShowBreakdown(bool on) {
  showBreakdown_ = on;
  if (on && hasApr()) {
    const LoanInterestEstimate e = estimate();
    interest_->setText(plainTwoDecimals(e.interest));
    // A principal of 0 or less is not filled in, which leaves the field as it was. This is the
    // case when the payment does not exceed the interest of the period.
    if (e.principal > 0) principal_->setText(ThousandsInputFormatter::format(e.principal));
  }
  refresh();
}

// Changes the form's list and the picker's together, since save() reads the first and the user
// sees the second. When editing there is no picker and the loop does nothing.
void LogLoanPaymentScreen::setPendingAttachments(PendingAttachmentList attachments) {
  attachments_ = std::move(attachments);
  for (auto* picker : findChildren<PendingAttachmentPicker*>()) picker->setAttachments(attachments_);
}

// Copies the whole state into the widgets and may be called after any change. It must not set off
// the handlers that call it, which is why both switches are set with their signals blocked.
void LogLoanPaymentScreen::refresh() {
  timeButton_->setText(formatTime(paymentDate_.toMSecsSinceEpoch()));
  if (dateRow_->selectedDate() != paymentDate_) dateRow_->setSelectedDate(paymentDate_);
  {
    const QSignalBlocker block(pendingSwitch_);
    pendingSwitch_->setChecked(pending_.pending());
  }
  accountField_->setSelection(accountId_, noAccountConfirmed_);
  {
    // Without the block, a changed check state would run setShowBreakdown() and overwrite figures
    // typed from the statement with the estimate.
    const QSignalBlocker block(breakdownSwitch_);
    breakdownSwitch_->setChecked(showBreakdown_);
  }
  breakdownFields_->setVisible(showBreakdown_);
  if (card_) card_->setValues(lastPaymentDate_, nextPaymentDate_, paymentDate_, estimate());
  refreshSaveButton();
}

// Saving needs an account or the confirmation that there is none. A wrong amount does not disable
// the button; it is reported on the click, so the user learns the reason.
void LogLoanPaymentScreen::refreshSaveButton() {
  save_->setEnabled(!saving_ && (accountId_ || noAccountConfirmed_));
  save_->setText(saving_ ? QString() : kLogPaymentTitle);
  spinner_->setVisible(saving_);
}

void LogLoanPaymentScreen::setSaving(bool saving) {
  saving_ = saving;
  refreshSaveButton();
}

ModalOverlay* LogLoanPaymentScreen::pickTime() {
  QPointer<LogLoanPaymentScreen> self(this);
  return showTimePickerDialog(this, paymentDate_.time(), [self](std::optional<QTime> t) {
    // No time means the picker was dismissed, and the old one stays.
    if (!self || !t) return;
    // Only hour and minute are kept, so 14:37:52 picked again as 14:37 is stored with zero
    // seconds. The date is read at this point, not when the picker opened.
    self->paymentDate_ = QDateTime(self->paymentDate_.date(), QTime(t->hour(), t->minute()));
    self->refresh();
  });
}

// The new date has to be in place before the pending rule sees it, since the rule judges the final
// date and time. The old value is passed in so that the time can be worked out for the new day.
void LogLoanPaymentScreen::setPaymentDay(const QDateTime& day) {
  paymentDate_ = dateWithDefaultTime(day, paymentDate_);
  pending_.onDateChanged(paymentDate_);
  refresh();
}

ModalOverlay* LogLoanPaymentScreen::pickPaymentDate() {
  QPointer<LogLoanPaymentScreen> self(this);
  // The range ends today, so the picker cannot choose a payment date in the future.
  return showDatePickerDialog(this, paymentDate_.date(), QDate(2000, 1, 1), clockNow().date(),
                              [self](std::optional<QDate> d) {
                                if (self && d) self->setPaymentDay(QDateTime(*d, QTime(0, 0)));
                              });
}

ModalOverlay* LogLoanPaymentScreen::pickNextPaymentDate() {
  const QDateTime current = clockNow();
  // The next payment must fall at least one day after the last one, or after today when there is
  // none, which keeps the interest period from being empty or negative.
  const QDate first = (lastPaymentDate_ ? *lastPaymentDate_ : current).date().addDays(1);
  // A year ahead of today is the usual limit. If the last payment lies so far ahead that its
  // following day is past this, std::max below widens the range to that one day, because a range
  // ending before it starts would be invalid.
  const QDate last = current.date().addDays(365);
  QPointer<LogLoanPaymentScreen> self(this);
  return showDatePickerDialog(
      this, nextPaymentDate_.date(), first, std::max(first, last),
      [self](std::optional<QDate> d) {
        if (!self || !d) return;
        self->nextPaymentDate_ = QDateTime(*d, QTime(0, 0));
        self->refresh();
      },
      QStringLiteral("When will you make the next payment?"));
}

// Sets or clears the message under the field and reports whether the amount can be used. Empty
// text is tested first to give it a message of its own. It runs on saving and again while the user
// corrects a refused amount.
bool LogLoanPaymentScreen::checkAmount() {
  const QString amountText = amount_->text().trimmed();
  std::optional<QString> error;
  if (amountText.isEmpty())
    error = QStringLiteral("Amount is required");
  else if (!tryParseAmount(amountText))
    error = QStringLiteral("Enter a valid amount");
  showFieldError(amountError_, error, amount_);
  return !error;
}

// Runs from the checks to closing the form. The first line ignores a second click while a save is
// under way, and nothing is written until both the amount and the account choice hold.
void LogLoanPaymentScreen::save() {
  if (saving_ || !AppSession::isUnlocked()) return;
  const QString amountText = amount_->text().trimmed();
  if (!checkAmount() || (!accountId_ && !noAccountConfirmed_)) return;
  // checkAmount() has just parsed the same trimmed text, so there is a value to take.
  const double amount = *tryParseAmount(amountText);
  // The typed portions and the estimate both go in, with the flags that decide between them. It is
  // done before the write so that the stored split matches what the form showed at the click.
  const LoanPaymentSplitValues split = loanPaymentSplitToSave(hasApr(), showBreakdown_, interest_->text(),
                                                              principal_->text(), newBalance_->text(), estimate());
  setSaving(true);
  const QString notesText = notes_->toPlainText().trimmed();
  const std::optional<QString> notes = notesText.isEmpty() ? std::nullopt : std::optional<QString>(notesText);

  QPointer<LogLoanPaymentScreen> self(this);
  LoansDao& loans = loansDao(AppSession::current()->database());
  std::optional<QString> expenseId;
  // Updating and logging take the same values, so they are filled once and the branches below
  // differ only in the call.
  LoanPaymentUpdate values;
  values.amount = amount;
  values.paymentDate = paymentDate_.toMSecsSinceEpoch();
  values.principalPortion = split.principal;
  values.interestPortion = split.interest;
  values.explicitNewBalance = split.newBalance;
  values.notes = notes;
  values.bankAccountId = accountId_;
  values.pending = pending_.pending();
  const bool saved = runReportingErrors(this, kErrorPrefix, [&] {
    if (args_.existing) {
      loans.updatePayment(args_.existing->id, values);
      return;
    }
    LoanPaymentInput in;
    // Assigns just the shared base part of the input, leaving its own members to be set
    // separately.
    static_cast<LoanPaymentUpdate&>(in) = values;
    // The id is made here and not left to the database layer, because the attachments are stored
    // under the same expense afterwards.
    in.expenseId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    loans.logPayment(args_.loanId, in);
    // Set only after logPayment() has returned without throwing, so an edit or a failed write
    // leaves it empty and the attachment step is skipped.
    expenseId = in.expenseId;
  });
  // The form may have been destroyed during the call above, so members must not be touched before
  // this test.
  if (!self) return;
  // The error has already been reported. Unlocking the form keeps the typed values and lets the
  // user try again.
  if (!saved) {
    setSaving(false);
    return;
  }
  // The payment exists from here on: a failure with its files must not
  // leave the form open to log it a second time.
  std::optional<QString> attachmentError;
  if (expenseId && !attachments_.empty()) {
    try {
      savePendingAttachments(attachments_, *expenseId, QStringLiteral("expense"));
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error storing loan payment attachment"), e);
      // Kept for finishSaved(), which shows it once the form is closed, so a failed file does not
      // look like a failed payment.
      attachmentError = errorMessage(e);
    }
  }
  if (!self) return;
  finishSaved(attachmentError);
}

// Comes after a successful write, with or without an attachment problem. The checkpoint callback
// is optional and is only started, so closing does not wait for it.
void LogLoanPaymentScreen::finishSaved(const std::optional<QString>& attachmentError) {
  if (loanScreenServices().startCheckpoint) loanScreenServices().startCheckpoint();
  // The window is fetched before the form closes, as the form may no longer be able to name it
  // afterwards. The QPointer turns null if the window itself goes away with the form, and then no
  // message is shown.
  QPointer<QWidget> host = window();
  setSaving(false);
  closeLoanForm(this, true);
  if (attachmentError && host)
    showSnackbar(host, QStringLiteral("Saved, but an attachment could not be stored: ") + *attachmentError);
}

}  // namespace cw
