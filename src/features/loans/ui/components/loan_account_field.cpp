/*
 * Shows a combo of bank accounts plus a confirmation row for money that moved outside them, and
 * reports the user's choices through two callbacks. A pick does not change selected_ or confirmed_
 * here: the owner stores the choice and passes it back through setSelection(). refill() rebuilds
 * the rows and refresh() then applies the state to them, so the two run in that order whenever the
 * accounts change.
 */
#include "features/loans/ui/components/loan_account_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

LoanAccountField::LoanAccountField(std::vector<BankAccountWithSnapshot> accounts,
                                   std::optional<QString> selectedAccountId,
                                   std::function<void(std::optional<QString>)> onAccountChanged,
                                   bool noAccountConfirmed, std::function<void(bool)> onNoAccountConfirmedChanged,
                                   bool received, QWidget* parent)
    : QWidget(parent), accounts_(std::move(accounts)), selected_(std::move(selectedAccountId)),
      confirmed_(noAccountConfirmed), received_(received), onAccountChanged_(std::move(onAccountChanged)),
      onConfirmedChanged_(std::move(onNoAccountConfirmedChanged)) {
  setObjectName(QStringLiteral("loanAccountField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  QLabel* label = makeLabel(received_ ? QStringLiteral("Deposited to") : QStringLiteral("Paid from"),
                            TextRole::LabelMedium, true);
  label->setObjectName(QStringLiteral("loanAccountLabel"));
  column->addWidget(label);
  combo_ = new QComboBox;
  combo_->setObjectName(QStringLiteral("loanAccountCombo"));
  combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(combo_);
  note_ = makeLabel(received_ ? QStringLiteral("Counts as income on this account")
                              : QStringLiteral("Comes out of this account"),
                    TextRole::BodySmall, true);
  note_->setObjectName(QStringLiteral("loanAccountNote"));
  column->addWidget(note_);

  confirmRow_ = new QWidget;
  auto* row = new QHBoxLayout(confirmRow_);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  confirm_ = new QCheckBox;
  confirm_->setObjectName(QStringLiteral("noAccountConfirm"));
  const QString title = received_ ? QStringLiteral("This money did not go into one of my accounts")
                                  : QStringLiteral("This was paid from outside my accounts");
  // The title is a separate label and the checkbox has no text of its own, so this name is what a
  // screen reader can announce for it.
  confirm_->setAccessibleName(title);
  row->addWidget(confirm_, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  QLabel* titleLabel = makeWrappedLabel(title, TextRole::BodyMedium);
  texts->addWidget(titleLabel);
  confirmSubtitle_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  confirmSubtitle_->setObjectName(QStringLiteral("noAccountSubtitle"));
  texts->addWidget(confirmSubtitle_);
  row->addLayout(texts, 1);
  column->addWidget(confirmRow_);

  connect(combo_, &QComboBox::activated, this, [this](int index) {
    const QVariant value = combo_->itemData(index);
    // The last row has no data, so picking it reports an empty id.
    const std::optional<QString> id = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    if (onAccountChanged_) onAccountChanged_(id);
    // Picking an account also withdraws the confirmation, since the two answers exclude each
    // other. The account is reported first.
    if (id && onConfirmedChanged_) onConfirmedChanged_(false);
  });
  connect(confirm_, &QCheckBox::toggled, this, [this](bool on) {
    if (onConfirmedChanged_) onConfirmedChanged_(on);
  });
  refill();
  refresh();
}

void LoanAccountField::setAccounts(std::vector<BankAccountWithSnapshot> accounts) {
  accounts_ = std::move(accounts);
  refill();
  refresh();
}

void LoanAccountField::setSelection(std::optional<QString> selectedAccountId, bool noAccountConfirmed) {
  selected_ = std::move(selectedAccountId);
  confirmed_ = noAccountConfirmed;
  refresh();
}

// Clearing the combo loses its current row, so refresh() has to follow. The "None" row is added
// last because refresh() finds it by position.
void LoanAccountField::refill() {
  const QSignalBlocker block(combo_);
  combo_->clear();
  for (const BankAccountWithSnapshot& a : accounts_) combo_->addItem(a.name, a.id);
  combo_->addItem(received_ ? QStringLiteral("None (received outside my accounts)")
                            : QStringLiteral("None (someone else paid)"));
}

void LoanAccountField::refresh() {
  {
    const QSignalBlocker block(combo_);
    // An empty selection, or an id that is not in the list, gives -1 and falls back to the last
    // row. With two accounts the rows are 0 and 1 for the accounts and 2 for "None", so -1 becomes
    // 3 - 1 = 2.
    const int index = selected_ ? combo_->findData(*selected_) : -1;
    combo_->setCurrentIndex(index >= 0 ? index : combo_->count() - 1);
  }
  const bool chosen = selected_.has_value();
  note_->setVisible(chosen);
  confirmRow_->setVisible(!chosen);
  {
    // setChecked() emits toggled when the state changes, which would report back to the owner a
    // value it has just set.
    const QSignalBlocker block(confirm_);
    confirm_->setChecked(confirmed_);
  }
  confirmSubtitle_->setText(confirmed_ ? QStringLiteral("No bank balance changes.")
                                       : QStringLiteral("Confirm, or pick an account, to save."));
  confirmSubtitle_->setStyleSheet(
      QStringLiteral("color: %1;").arg(cssColor(confirmed_ ? appColors().onSurfaceVariant : appColors().error)));
}

}  // namespace cw
