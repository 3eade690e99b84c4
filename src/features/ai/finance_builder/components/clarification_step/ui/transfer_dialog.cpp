/*
 * Edits a scheduled transfer in a dialog and writes it back only once it is valid. The constructor
 * copies the action into member state and widgets; a choice of account, frequency or day changes
 * that state, and rebuild() then brings the boxes, slider and labels in line with it. Name and
 * amount live only in their line edits until confirm() reads them, checks everything and calls
 * writeTransfer(). showTransferDialog() puts the dialog in an overlay and turns saved and
 * cancelled into the overlay's result, which reaches onClosed.
 */
#include "features/ai/finance_builder/components/clarification_step/ui/transfer_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Starts hidden, so a field without a problem leaves no gap in the column.
QLabel* transferFieldError() {
  auto* l = makeLabel(QString(), TextRole::BodySmall);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  l->hide();
  return l;
}

// An empty text clears the problem and hides the label; errors() relies on both to list only what
// is shown.
void showFieldProblem(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

// Gives an empty string when the amount is fine. Commas go before parsing, so "1,250.50" reads as
// 1250.5 and passes, while empty text, "abc", "0" and "-5" give the message. remove() edits in
// place, hence the copy.
QString transferAmountProblem(const QString& text) {
  bool ok = false;
  const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
  return ok && v > 0 ? QString() : QStringLiteral("Enter a valid amount");
}

}  // namespace

TransferDialog::TransferDialog(std::shared_ptr<AddScheduledTransferAction> action,
                               std::vector<clarification::AccountOption> options, const QString& title,
                               const QString& confirmLabel, std::optional<int> initialTo, QWidget* parent)
    : QWidget(parent), action_(std::move(action)), options_(std::move(options)) {
  setObjectName(QStringLiteral("transferDialog"));
  using clarification::findOptionIndex;
  cycle_ = clarification::dialogFrequency(action_->billingCycle);
  day_ = action_->billingDay;
  // From is settled first, because initialTo is compared with it. initialTo counts only when the
  // action itself names no To account: with From at 1, an initialTo of 2 is taken, but an
  // initialTo of 1 is ignored and To stays empty.
  if (action_->resolvedFromAccountId || action_->fromAccountHint)
    fromIndex_ = findOptionIndex(options_, action_->resolvedFromAccountId, action_->fromAccountHint);
  if (action_->resolvedToAccountId || action_->toAccountHint)
    toIndex_ = findOptionIndex(options_, action_->resolvedToAccountId, action_->toAccountHint);
  else if (initialTo && *initialTo != fromIndex_)
    toIndex_ = initialTo;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(8);
  auto* heading = makeLabel(title, TextRole::HeadlineSmall);
  heading->setObjectName(QStringLiteral("alertTitle"));
  column->addWidget(heading);
  column->addSpacing(8);

  column->addWidget(makeLabel(QStringLiteral("Transfer name *"), TextRole::LabelLarge, true));
  name_ = new QLineEdit(action_->name);
  name_->setObjectName(QStringLiteral("transferName"));
  column->addWidget(name_);
  nameError_ = transferFieldError();
  column->addWidget(nameError_);

  column->addWidget(makeLabel(QStringLiteral("Amount *"), TextRole::LabelLarge, true));
  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("transferAmount"));
  setUpAmountEdit(amount_);
  // An amount of zero or less leaves the field empty, since confirm() would turn such a value down
  // anyway.
  if (action_->amount > 0) amount_->setText(ThousandsInputFormatter::format(action_->amount, 2));
  column->addWidget(amount_);
  amountError_ = transferFieldError();
  column->addWidget(amountError_);

  // Without options the boxes and their error labels stay null, and rebuild(), errors() and
  // confirm() skip the accounts.
  if (!options_.empty()) {
    column->addWidget(makeLabel(QStringLiteral("From account *"), TextRole::LabelLarge, true));
    from_ = new QComboBox;
    from_->setObjectName(QStringLiteral("transferFrom"));
    from_->setPlaceholderText(QStringLiteral("Select account"));
    column->addWidget(from_);
    fromError_ = transferFieldError();
    column->addWidget(fromError_);
    column->addWidget(makeLabel(QStringLiteral("To account *"), TextRole::LabelLarge, true));
    to_ = new QComboBox;
    to_->setObjectName(QStringLiteral("transferTo"));
    to_->setPlaceholderText(QStringLiteral("Select account"));
    column->addWidget(to_);
    toError_ = transferFieldError();
    column->addWidget(toError_);
    // The item data holds the index into options_. The row can't stand in for it, as rows move up
    // when the other box's account is left out.
    connect(from_, &QComboBox::activated, this, [this](int row) { chooseFrom(from_->itemData(row).toInt()); });
    connect(to_, &QComboBox::activated, this, [this](int row) { chooseTo(to_->itemData(row).toInt()); });
  }

  column->addWidget(makeLabel(QStringLiteral("Frequency"), TextRole::LabelLarge, true));
  frequency_ = new QComboBox;
  frequency_->setObjectName(QStringLiteral("transferFrequency"));
  // The item data is the cycle string that rebuild() looks up with findData(), so it must match
  // what dialogFrequency() returns.
  frequency_->addItem(QStringLiteral("Monthly"), QStringLiteral("monthly"));
  frequency_->addItem(QStringLiteral("Weekly"), QStringLiteral("weekly"));
  frequency_->addItem(QStringLiteral("Annual"), QStringLiteral("annual"));
  connect(frequency_, &QComboBox::activated, this,
          [this](int row) { setFrequency(frequency_->itemData(row).toString()); });
  column->addWidget(frequency_);

  dayBox_ = new QWidget;
  auto* dayColumn = new QVBoxLayout(dayBox_);
  dayColumn->setContentsMargins(0, 8, 0, 0);
  dayColumn->setSpacing(4);
  auto* dayRow = new QHBoxLayout;
  dayLabel_ = makeLabel(QString(), TextRole::BodyMedium);
  dayLabel_->setObjectName(QStringLiteral("transferDay"));
  estimated_ = makeLabel(QStringLiteral("(estimated)"), TextRole::BodySmall, true);
  dayRow->addWidget(dayLabel_);
  dayRow->addWidget(estimated_);
  dayRow->addStretch(1);
  dayColumn->addLayout(dayRow);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("transferDaySlider"));
  // 28 is the last day that every month has.
  slider_->setRange(1, 28);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  // rebuild() blocks this signal, so it means a day chosen on the slider; from then on day_ is set
  // and "(estimated)" disappears.
  connect(slider_, &QSlider::valueChanged, this, [this](int day) {
    day_ = day;
    rebuild();
  });
  dayColumn->addWidget(slider_);
  column->addWidget(dayBox_);

  column->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("transferCancel"));
  connect(cancel, &QPushButton::clicked, this, &TransferDialog::cancelled);
  buttons->addWidget(cancel);
  auto* ok = makeButton(confirmLabel, ButtonVariant::Filled);
  ok->setObjectName(QStringLiteral("transferConfirm"));
  connect(ok, &QPushButton::clicked, this, [this] {
    if (confirm()) Q_EMIT saved();
  });
  buttons->addWidget(ok);
  column->addLayout(buttons);

  // shown_ turns true only after this first rebuild(), so the dialog opens without account errors.
  rebuild();
  shown_ = true;
}

// Lists the options without the other box's account, so one account can't be picked for both
// sides. With three options, chosen 2 and other 0, the box holds options 1 and 2, and current
// becomes row 1.
void TransferDialog::fillAccountBox(QComboBox* box, std::optional<int> chosen, std::optional<int> other) {
  const QSignalBlocker block(box);
  box->clear();
  int current = -1;
  for (size_t i = 0; i < options_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (other && *other == index) continue;
    if (chosen && *chosen == index) current = box->count();
    box->addItem(options_[i].label, index);
  }
  // With nothing chosen current is still -1, which selects no row and lets the placeholder show.
  box->setCurrentIndex(current);
}

void TransferDialog::rebuild() {
  if (from_) {
    fillAccountBox(from_, fromIndex_, toIndex_);
    fillAccountBox(to_, toIndex_, fromIndex_);
    // Every rebuild after the first marks an empty account.
    showFieldProblem(fromError_, shown_ && !fromIndex_ ? QStringLiteral("Select an account") : QString());
    showFieldProblem(toError_, shown_ && !toIndex_ ? QStringLiteral("Select an account") : QString());
  }
  {
    const QSignalBlocker block(frequency_);
    frequency_->setCurrentIndex(frequency_->findData(cycle_));
  }
  // Other cycles only hide the day: day_ keeps its value and shows again when monthly comes back.
  const bool monthly = cycle_ == QLatin1String("monthly");
  dayBox_->setVisible(monthly);
  dayLabel_->setText(dayText());
  estimated_->setVisible(!day_);
  {
    // Unblocked, setValue() would come back through valueChanged, store the stand-by 15 as a
    // chosen day and run rebuild() again. A day_ of 31 puts the slider at 28, while day_ and the
    // label keep 31.
    const QSignalBlocker block(slider_);
    slider_->setValue(day_ ? std::clamp(*day_, 1, 28) : 15);
  }
}

QString TransferDialog::dayText() const {
  return QStringLiteral("Day of month: ") + (day_ ? QString::number(*day_) : QStringLiteral("--"));
}

QStringList TransferDialog::errors() const {
  QStringList out;
  // isHidden() looks at the label's own state, so problems are listed even while the dialog is not
  // on screen; isVisible() would be false then.
  for (QLabel* l : {nameError_, amountError_, fromError_, toError_})
    if (l && !l->isHidden() && !l->text().isEmpty()) out << l->text();
  return out;
}

// Taking the account that the other side holds empties that side: with From 0 and To 1,
// chooseFrom(1) leaves From 1 and To empty, and rebuild() marks To. The boxes don't offer that
// account, so this matters to callers in code.
void TransferDialog::chooseFrom(std::optional<int> index) {
  fromIndex_ = index;
  if (index && toIndex_ == index) toIndex_.reset();
  rebuild();
}

void TransferDialog::chooseTo(std::optional<int> index) {
  toIndex_ = index;
  if (index && fromIndex_ == index) fromIndex_.reset();
  rebuild();
}

// Uses the same mapping as the constructor, so cycle_ only holds values that dialogFrequency()
// returned.
void TransferDialog::setFrequency(const QString& cycle) {
  cycle_ = clarification::dialogFrequency(cycle);
  rebuild();
}

bool TransferDialog::confirm() {
  // Marks accounts left empty. With the two field checks below, which both run before the first
  // return, all problems show at once.
  rebuild();
  const QString nameProblem = name_->text().trimmed().isEmpty() ? QStringLiteral("Required") : QString();
  const QString amountProblem = transferAmountProblem(amount_->text());
  showFieldProblem(nameError_, nameProblem);
  showFieldProblem(amountError_, amountProblem);
  if (!nameProblem.isEmpty() || !amountProblem.isEmpty()) return false;
  if (!options_.empty() && (!fromIndex_ || !toIndex_)) return false;
  clarification::TransferValues v;
  v.name = name_->text();
  // transferAmountProblem() has accepted this very text, so the same parse needs no second check.
  v.amount = QString(amount_->text()).remove(QLatin1Char(',')).trimmed().toDouble();
  v.cycle = cycle_;
  v.day = day_;
  v.from = fromIndex_;
  v.to = toIndex_;
  clarification::writeTransfer(*action_, v, options_);
  return true;
}

ModalOverlay* showTransferDialog(QWidget* context, std::shared_ptr<AddScheduledTransferAction> action,
                                 const QString& confirmLabel, std::vector<clarification::AccountOption> options,
                                 const QString& title, std::function<void()> onSaved,
                                 std::function<void(bool saved)> onClosed, std::optional<int> initialTo) {
  auto* dialog = new TransferDialog(std::move(action), std::move(options), title, confirmLabel, initialTo);
  OverlayOptions o;
  o.placement = OverlayPlacement::Center;
  o.barrierDismissible = false;
  o.minWidth = 360;
  o.maxWidth = 480;
  ModalOverlay* overlay = ModalOverlay::open(context, dialog, o);
  // The overlay is the context object, so the connection ends with it. onSaved runs before the
  // overlay is told to finish, so the caller's save work comes ahead of the closing.
  QObject::connect(dialog, &TransferDialog::saved, overlay, [overlay, onSaved] {
    if (onSaved) onSaved();
    overlay->finish(true);
  });
  QObject::connect(dialog, &TransferDialog::cancelled, overlay, [overlay] { overlay->finish(false); });
  // The result arrives as a QVariant; one without a value converts to false and so counts as not
  // saved.
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [onClosed](const QVariant& r) {
    if (onClosed) onClosed(r.toBool());
  });
  return overlay;
}

}  // namespace cw
