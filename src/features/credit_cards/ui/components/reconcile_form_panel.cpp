/*
 * Lays out the reconcile form: the statement amount with its comparison, the allocation preview,
 * interest, paying account, notes, pending switch and confirm button. The owner holds the state;
 * user actions leave through the callbacks, and setProps() brings the result back and runs the
 * refresh functions. Parts that vary live in slot layouts that are emptied and refilled, while the
 * other widgets are made once and only updated. Signals are blocked while props are written into
 * the account box and the switch, so a refresh is not mistaken for user input.
 */
#include "features/credit_cards/ui/components/reconcile_form_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "shared/widgets/bill_form_parts.h"
#include "features/credit_cards/reconcile_logic.h"
#include "features/credit_cards/ui/components/reconcile_diff.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/info_button.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kConfirmHeight = 48;
constexpr int kReconcileSnackMs = 4000;

QLabel* reconcileSpacedCaption(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall, true);
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  l->setFont(f);
  return l;
}

// Made once and kept; refreshState() decides which of the hints can be seen.
QLabel* hintLabel(const QString& text, const QString& name) {
  QLabel* l = makeWrappedLabel(text, TextRole::BodySmall);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignHCenter);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  return l;
}

// Invoking an empty std::function throws, so callbacks the owner left unset are skipped here.
void call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

// Draws one line per allocation in the order given. It does no allocating itself, so order,
// amounts and the fully paid flag are the caller's.
FifoPreview::FifoPreview(const std::vector<ChargeAllocation>& allocations, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FifoPreview"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* header = new QHBoxLayout;
  header->setSpacing(4);
  header->addWidget(reconcileSpacedCaption(QStringLiteral("PAYMENT ALLOCATION PREVIEW")));
  header->addWidget(new InfoButton);
  header->addStretch(1);
  column->addLayout(header);
  const QColor green = QColor::fromRgba(kSuccessGreen);
  for (const ChargeAllocation& a : allocations) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // These defaults describe a part payment; the two branches below replace them for credits and
    // for charges paid in full. An allocation of 40 that is not fully paid keeps the open circle
    // and reads "$40.00".
    MaterialIcon glyph = MaterialIcon::RadioButtonUnchecked;
    QColor color = c.outline;
    QString label = QStringLiteral("Partial payment applied");
    QString amount = formatCurrency(a.amount);
    QColor textColor = c.onSurface;
    // Tested before fullyPaid, so a credit is shown as a credit even when it is also marked as
    // paid. An amount of -15 becomes a green "+$15.00".
    if (a.amount < 0) {
      glyph = MaterialIcon::RemoveCircleOutline;
      color = textColor = green;
      label = QStringLiteral("Cashback / credit applied");
      amount = QStringLiteral("+") + formatCurrency(std::abs(a.amount));
    } else if (a.fullyPaid) {
      glyph = MaterialIcon::CheckCircle;
      color = c.primary;
      label = QStringLiteral("Charge fully paid");
    }
    row->addWidget(new IconView(glyph, 16, color));
    QLabel* l = makeLabel(label, TextRole::BodySmall);
    l->setObjectName(QStringLiteral("allocationLabel"));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(textColor)));
    row->addWidget(l, 1);
    QLabel* v = makeLabel(amount, TextRole::BodySmall);
    v->setObjectName(QStringLiteral("allocationAmount"));
    v->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(textColor)));
    row->addWidget(v);
    column->addLayout(row);
  }
}

ReconcileOverdraftRow::ReconcileOverdraftRow(const QString& label, double amount, bool bold, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("overdraftRow"));
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  QLabel* l = makeLabel(label, TextRole::BodySmall);
  l->setStyleSheet(reconcileInkStyle(c.onErrorContainer, bold));
  row->addWidget(l, 1);
  // Kept in a member because the label holds its colour only inside a style sheet, where
  // amountColor() could not read it back. Zero is not negative and takes the normal ink.
  amountColor_ = amount < 0 ? c.error : c.onErrorContainer;
  amount_ = makeLabel(formatCurrency(amount), TextRole::BodySmall);
  amount_->setObjectName(QStringLiteral("overdraftAmount"));
  amount_->setStyleSheet(reconcileInkStyle(amountColor_, bold));
  row->addWidget(amount_);
}

QString ReconcileOverdraftRow::amountText() const { return amount_->text(); }
QColor ReconcileOverdraftRow::amountColor() const { return amountColor_; }

// The projected balance is worked out once here and used for both the last row and the button: 100
// less a payment of 150 gives -50. Whether the warning is needed at all is the caller's decision.
ReconcileOverdraftWarning::ReconcileOverdraftWarning(double currentBalance, double paymentAmount, bool acknowledged,
                                                     std::function<void()> onAcknowledge, QWidget* parent)
    : QFrame(parent), projected_(currentBalance - paymentAmount) {
  setObjectName(QStringLiteral("overdraftWarning"));
  const ColorScheme& c = appColors();
  QColor border = c.error;
  border.setAlphaF(0.4);
  setStyleSheet(QStringLiteral("#overdraftWarning { background: %1; border: 1px solid %2; border-radius: 10px; }")
                    .arg(cssColor(c.errorContainer), cssColor(border)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(MaterialIcon::Warning, 18, c.onErrorContainer));
  QLabel* title = makeWrappedLabel(QStringLiteral("This payment will overdraft your account"), TextRole::BodySmall);
  title->setStyleSheet(reconcileInkStyle(c.onErrorContainer, true));
  head->addWidget(title, 1);
  column->addLayout(head);
  column->addSpacing(10);
  column->addWidget(new ReconcileOverdraftRow(QStringLiteral("Current balance"), currentBalance, false));
  column->addSpacing(4);
  // Negated so the three rows add up as they are read: 100, then -150, then -50. The sign also
  // gives a positive payment the error colour.
  column->addWidget(new ReconcileOverdraftRow(QStringLiteral("Payment amount"), -paymentAmount, false));
  auto* divider = new QFrame;
  // The line is the frame's bottom border, lifted by a margin of 7 within a height of 14, which
  // puts it about halfway between the rows.
  divider->setFixedHeight(14);
  QColor line = c.onErrorContainer;
  line.setAlphaF(0.3);
  divider->setStyleSheet(QStringLiteral("background: transparent; border: none; border-bottom: 1px solid %1; "
                                        "margin-bottom: 7px;")
                             .arg(cssColor(line)));
  column->addWidget(divider);
  column->addWidget(new ReconcileOverdraftRow(QStringLiteral("Projected balance"), projected_, true));
  column->addSpacing(12);
  // Once acknowledged, a confirming line takes the button's place and the constructor ends here,
  // so no button is made and onAcknowledge is not used.
  if (acknowledged) {
    auto* done = new QHBoxLayout;
    done->setSpacing(6);
    done->addWidget(new IconView(MaterialIcon::CheckCircle, 16, c.onErrorContainer));
    QLabel* text = makeLabel(QStringLiteral("Overdraft acknowledged."), TextRole::BodySmall);
    text->setObjectName(QStringLiteral("overdraftAcknowledged"));
    text->setStyleSheet(reconcileInkStyle(c.onErrorContainer, false));
    done->addWidget(text, 1);
    column->addLayout(done);
    return;
  }
  // The projected amount is part of the button text, so the user agrees to a stated balance.
  button_ = makeButton(QStringLiteral("I understand -- my account will go to ") + formatCurrency(projected_),
                       ButtonVariant::Filled);
  button_->setObjectName(QStringLiteral("overdraftAcknowledge"));
  // Compact, so the whole sentence fits a narrow form.
  button_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 4px 12px; font-size: 12px; "
                                        "min-height: 28px; }")
                             .arg(cssColor(c.error), cssColor(c.onError)));
  connect(button_, &QPushButton::clicked, this, [cb = std::move(onAcknowledge)] {
    if (cb) cb();
  });
  column->addWidget(button_, 0, Qt::AlignLeft);
}

// Both line edits come from the owner, are used without a check and must not be null; notesSection
// may be. The layouts place them inside this panel. The refresh calls stand at the end because
// they touch widgets created throughout the constructor.
ReconcileFormPanel::ReconcileFormPanel(QLineEdit* statement, QLineEdit* interest, ReconcileFormProps props,
                                       ReconcileFormCallbacks callbacks, QWidget* notesSection, QWidget* parent)
    : QWidget(parent),
      statement_(statement),
      interest_(interest),
      props_(std::move(props)),
      callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("ReconcileFormPanel"));
  const ColorScheme& c = appColors();
  QVBoxLayout* column = addScrollColumn(this, QMargins(16, 12, 16, 24));
  column->setSpacing(12);

  statement_->setPlaceholderText(QStringLiteral("0.00"));
  column->addWidget(makeLabelledField(QStringLiteral("Statement amount"), statement_));
  // textEdited fires for typing but not for setText(), so filling the field from code does not
  // come back as a user change. The comparison is not refreshed here either; it follows with the
  // next setProps().
  connect(statement_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (callbacks_.onStatementChanged) callbacks_.onStatementChanged(text);
  });

  scan_ = makeButton(QStringLiteral("Scan statement screenshot"), ButtonVariant::Outlined);
  scan_->setObjectName(QStringLiteral("scanStatement"));
  scan_->setIcon(materialIcon(MaterialIcon::DocumentScanner, c.primary));
  connect(scan_, &QPushButton::clicked, this, [this] {
    Snackbar::show(this, QStringLiteral("AI statement scanning coming in Phase 6. Enter amount manually for now."),
                   kReconcileSnackMs);
  });
  column->addWidget(scan_, 0, Qt::AlignLeft);

  // The slots fix the places of the comparison and the preview, so their contents can be replaced
  // later without touching the widgets around them.
  comparisonSlot_ = new QVBoxLayout;
  comparisonSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(comparisonSlot_);
  previewSlot_ = new QVBoxLayout;
  previewSlot_->setContentsMargins(0, 0, 0, 0);
  previewSlot_->setSpacing(12);
  column->addLayout(previewSlot_);

  column->addWidget(makeDivider());
  column->addWidget(makeLabel(QStringLiteral("Interest charges?"), TextRole::TitleSmall));
  auto* answers = new QHBoxLayout;
  answers->setSpacing(8);
  yes_ = makeButton(QStringLiteral("Yes"), ButtonVariant::Outlined);
  yes_->setObjectName(QStringLiteral("interestYes"));
  no_ = makeButton(QStringLiteral("No"), ButtonVariant::Outlined);
  no_->setObjectName(QStringLiteral("interestNo"));
  // callbacks_ is read at the click. The Yes and No buttons do not mark themselves; refreshState()
  // does that from the props.
  connect(yes_, &QPushButton::clicked, this, [this] { call(callbacks_.onInterestYes); });
  connect(no_, &QPushButton::clicked, this, [this] { call(callbacks_.onInterestNo); });
  answers->addWidget(yes_, 1);
  answers->addWidget(no_, 1);
  column->addLayout(answers);
  // Caption and field share one box, so refreshState() can hide and show them together.
  interestBox_ = makeLabelledField(QStringLiteral("Interest amount"), interest_);
  column->addWidget(interestBox_);

  accountSection_ = new QWidget;
  auto* accountColumn = new QVBoxLayout(accountSection_);
  accountColumn->setContentsMargins(0, 0, 0, 0);
  accountColumn->setSpacing(8);
  accountColumn->addWidget(makeDivider());
  QLabel* accountCaption = makeLabel(QStringLiteral("Paid from bank account"), TextRole::TitleSmall);
  accountColumn->addWidget(accountCaption);
  accounts_ = makeChoiceBox(QStringLiteral("paidFromAccount"));
  accounts_->setPlaceholderText(QStringLiteral("Select account"));
  labelField(accountCaption, accounts_);
  // activated comes only from the user's choice, not from setting the index in code. An item
  // without a valid id is ignored.
  connect(accounts_, &QComboBox::activated, this, [this](int index) {
    const QVariant id = accounts_->itemData(index, kChoiceValueRole);
    if (id.isValid() && callbacks_.onAccountSelected) callbacks_.onAccountSelected(id.toString());
  });
  accountColumn->addWidget(accounts_);
  accountColumn->addWidget(makeLabel(QStringLiteral("Links the outflow to your bank balance."), TextRole::BodySmall, true));
  // Refilled by refreshAccounts() with the missing balance and overdraft warnings. It sits inside
  // the account section, so both vanish with it when there are no accounts.
  warningSlot_ = new QVBoxLayout;
  warningSlot_->setContentsMargins(0, 4, 0, 0);
  warningSlot_->setSpacing(8);
  accountColumn->addLayout(warningSlot_);
  column->addWidget(accountSection_);

  if (notesSection) column->addWidget(notesSection);

  pendingSwitch_ = new QCheckBox;
  pendingSwitch_->setObjectName(QStringLiteral("pendingSwitch"));
  // Unlike activated and textEdited, toggled also fires when the state is set from code, which is
  // why refreshState() blocks signals around setChecked().
  connect(pendingSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    if (callbacks_.onPendingChanged) callbacks_.onPendingChanged(on);
  });
  column->addWidget(makeSwitchRow(QStringLiteral("Mark as pending"),
                                  QStringLiteral("Payment logged but not yet posted to bank"), pendingSwitch_));

  confirm_ = makeButton(QStringLiteral("Confirm Payment"), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("confirmPayment"));
  confirm_->setFixedHeight(kConfirmHeight);
  // Putting a layout on the button itself centres the spinner over the place of its text;
  // refreshState() shows one or the other.
  auto* spinnerRow = new QHBoxLayout(confirm_);
  spinnerRow->setContentsMargins(0, 0, 0, 0);
  spinner_ = new BusySpinner(20, c.onPrimary);
  spinner_->setObjectName(QStringLiteral("confirmSpinner"));
  spinnerRow->addWidget(spinner_, 0, Qt::AlignCenter);
  // Reads props_ at the click, so it obeys the latest canConfirm and not the one the panel was
  // built with.
  connect(confirm_, &QPushButton::clicked, this, [this] {
    if (props_.canConfirm) call(callbacks_.onConfirm);
  });
  column->addWidget(confirm_);

  hintAccount_ = hintLabel(QStringLiteral("Select a bank account to record the payment outflow."),
                           QStringLiteral("hintSelectAccount"));
  hintSnapshot_ = hintLabel(QStringLiteral("Record a balance for the selected account before confirming."),
                            QStringLiteral("hintRecordBalance"));
  hintOverdraft_ = hintLabel(QStringLiteral("Acknowledge the overdraft warning above to confirm."),
                             QStringLiteral("hintAcknowledge"));
  column->addWidget(hintAccount_);
  column->addWidget(hintSnapshot_);
  column->addWidget(hintOverdraft_);
  column->addStretch(1);

  // Makes the first refreshAccounts() fill the box whatever the props hold; later calls compare
  // with what was shown last.
  accountsShown_ = false;
  refreshAccounts();
  refreshComparison();
  refreshPreview();
  refreshState();
}

// Joins name, institution and balance, leaving out the parts that are missing: "Main - Example
// Bank - $250.00", or just "Main". The institutionName is preferred, and institution is used only
// when that is not set.
QString ReconcileFormPanel::accountLabel(const BankAccountWithSnapshot& account, const std::optional<double>& balance) {
  QStringList parts{account.name};
  const QString institution = account.institutionName ? *account.institutionName : account.institution.value_or(QString());
  if (!institution.isEmpty()) parts << institution;
  if (balance) parts << formatCurrency(*balance);
  return parts.join(QStringLiteral(" - "));
}

void ReconcileFormPanel::setProps(const ReconcileFormProps& props) {
  // Has to be compared before props_ is overwritten, or the old preview would be gone and no
  // change could be found.
  const bool previewChanged = props.preview != props_.preview;
  props_ = props;
  // Runs even if nothing changed; refreshAccounts() and refreshComparison() decide for themselves
  // what to rebuild.
  refreshAccounts();
  refreshComparison();
  if (previewChanged) refreshPreview();
  refreshState();
}

void ReconcileFormPanel::refreshPreview() {
  clearLayoutLater(previewSlot_);
  // With nothing allocated the slot stays empty and even the divider is left out.
  if (props_.preview.empty()) return;
  previewSlot_->addWidget(makeDivider());
  previewSlot_->addWidget(new FifoPreview(props_.preview));
}

// Shows a match banner, the difference card or nothing. The typed text is read from the field
// itself and not from the props, so callers only need to trigger a refresh after it changes.
void ReconcileFormPanel::refreshComparison() {
  // Rebuilt only when what it shows changed, so its buttons stay put.
  const auto key = std::make_pair(statement_->text(), props_.loggedTotal);
  if (comparisonKey_ && *comparisonKey_ == key) return;
  // Stored before parsing, so text that gives no amount is remembered too and is not handled again
  // on each refresh. The key holds the text, not its value, so going from "20" to "20.0" does
  // rebuild.
  comparisonKey_ = key;
  clearLayoutLater(comparisonSlot_);
  const std::optional<double> statement = tryParseAmount(statement_->text());
  // Without a readable amount there is nothing to compare, and the slot stays empty after the
  // clearing above.
  if (!statement) return;
  // Positive when the statement is higher: 120 against 100 logged gives 20, and 87.50 gives
  // -12.50. The difference card relies on this sign.
  const double difference = *statement - props_.loggedTotal;
  if (reconcileAmountsMatch(difference)) {
    comparisonSlot_->addWidget(new ReconcileMatchBanner);
    return;
  }
  // Guards the card's callbacks against a panel that has been destroyed in the meantime.
  QPointer<ReconcileFormPanel> self(this);
  comparisonSlot_->addWidget(new ReconcileDiffSection(
      difference, props_.loggedTotal, *statement,
      [self] {
        if (self) call(self->callbacks_.onAddAdjustment);
      },
      [self] {
        if (self) call(self->callbacks_.onIgnoreDifference);
      }));
}

// Brings the account box in line with the props in three steps: refill the items if needed, select
// the account, rebuild the warnings. The selection has to follow the refill, because clearing the
// box loses it.
void ReconcileFormPanel::refreshAccounts() {
  accountSection_->setVisible(!props_.accounts.empty());
  // The estimates count as well as the accounts, since the balance in each label depends on them;
  // without that test a new estimate would leave old amounts in the list.
  if (!accountsShown_ || props_.accounts != shownAccounts_ || props_.estimates != shownEstimates_) {
    const QSignalBlocker block(accounts_);
    accounts_->clear();
    for (const BankAccountWithSnapshot& a : props_.accounts)
      addColorItem(accounts_, accountLabel(a, reconcileBalance(a, props_.estimates)), a.institutionPrimaryColor, a.id);
    shownAccounts_ = props_.accounts;
    shownEstimates_ = props_.estimates;
    accountsShown_ = true;
  }
  {
    // Applied on each refresh, even if the items stayed the same, so the box shows the owner's
    // selection and not merely the last pick.
    const QSignalBlocker block(accounts_);
    selectChoice(accounts_, props_.selectedAccountId);
    // Index -1 means no item is current, which lets the "Select account" placeholder show.
    if (!props_.selectedAccountId) accounts_->setCurrentIndex(-1);
  }
  // The warnings are not keyed like the comparison; they are rebuilt each time, so an acknowledged
  // overdraft changes its look with the next setProps().
  clearLayoutLater(warningSlot_);
  QPointer<ReconcileFormPanel> self(this);
  // The account is dereferenced for its id and name, so the flag alone is not enough.
  if (props_.noSnapshot && props_.selectedAccount)
    warningSlot_->addWidget(new ReconcileNoSnapshotWarning(props_.selectedAccount->id, props_.selectedAccount->name, [self] {
      if (self) call(self->callbacks_.onBalanceRecorded);
    }));
  // Likewise needs the balance itself, which the warning shows and subtracts the payment from.
  if (props_.willOverdraft && props_.selectedBalance)
    warningSlot_->addWidget(new ReconcileOverdraftWarning(*props_.selectedBalance, props_.loggedTotal,
                                                          props_.overdraftAcknowledged, [self] {
                                                            if (self) call(self->callbacks_.onAcknowledgeOverdraft);
                                                          }));
}

// Updates the widgets that exist for the panel's whole life; no widget is created or removed here,
// so it can run on any change.
void ReconcileFormPanel::refreshState() {
  const ColorScheme& c = appColors();
  const QString chosen = QStringLiteral("QPushButton { background: %1; color: %2; }")
                             .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer));
  // Exactly one of the two buttons gets the chosen look; the empty sheet takes it off the other.
  // The same answer is kept in the "chosen" property, where it can be read without parsing styles.
  yes_->setStyleSheet(props_.interestYes ? chosen : QString());
  no_->setStyleSheet(props_.interestYes ? QString() : chosen);
  yes_->setProperty("chosen", props_.interestYes);
  no_->setProperty("chosen", !props_.interestYes);
  interestBox_->setVisible(props_.interestYes);
  {
    // Without the blocker, writing the state would call onPendingChanged as if the user had
    // flipped the switch.
    const QSignalBlocker block(pendingSwitch_);
    pendingSwitch_->setChecked(props_.pending);
  }
  confirm_->setEnabled(props_.canConfirm);
  // The text gives way to the spinner while saving; the fixed height keeps the button from
  // shrinking without it. Saving only swaps the two, and the enabled state follows canConfirm.
  confirm_->setText(props_.saving ? QString() : QStringLiteral("Confirm Payment"));
  spinner_->setVisible(props_.saving);
  const bool listed = !props_.accounts.empty();
  // With no accounts at all the section above is hidden, so asking to select one would make no
  // sense.
  hintAccount_->setVisible(listed && !props_.selectedAccount);
  hintSnapshot_->setVisible(props_.noSnapshot);
  // Goes away once the overdraft is acknowledged, though the warning card itself stays in its
  // acknowledged form.
  hintOverdraft_->setVisible(props_.willOverdraft && !props_.overdraftAcknowledged);
}

QStringList ReconcileFormPanel::shownHints() const {
  QStringList out;
  // isHidden() reflects what refreshState() set, while isVisible() would be false for all three as
  // long as the panel itself is not on screen. The texts come in the order in which the hints are
  // laid out.
  for (QLabel* l : {hintAccount_, hintSnapshot_, hintOverdraft_})
    if (!l->isHidden()) out << l->text();
  return out;
}

}  // namespace cw
