/*
 * Builds the bank expense form from the base class's shared blocks and turns its fields into a
 * BankFormData for the save callback. The static draft seeds the fields in the constructor and
 * takes them back in the destructor. The choose methods store a selection and then call refresh,
 * which rebuilds the account pickers from that state, so the pickers hold no state of their own
 * that matters. A save runs from handleSave through the field checks and formData to runSave,
 * which calls onSave_.
 */
#include "features/transactions/ui/components/bank_transaction_form.h"

#include <QComboBox>
#include <cmath>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/expense_init_loader.h"
#include "features/expenses/expense_save_handler.h"
#include "features/transactions/transaction_draft.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// Compared with the category's id, not its display name; these two ids decide which link field
// refresh shows and which link handleSave demands.
const QString kInternalTransfer = QStringLiteral("internal-transfer");
const QString kInvestments = QStringLiteral("investments");
}  // namespace

// The draft's account wins over the default, which is asked for only when the draft holds none.
BankTransactionForm::BankTransactionForm(std::vector<Category> categories,
                                         std::vector<BankAccountWithSnapshot> bankAccounts,
                                         std::function<void(std::optional<QString>)> onAccountChanged,
                                         SaveAction onSave, QWidget* parent)
    : TransactionFormBase(QStringLiteral("e.g. Walmart, Amazon"), false, TransactionDraft::bankMerchant,
                          TransactionDraft::bankAmount, TransactionDraft::bankNotes, TransactionDraft::bankCategoryId,
                          TransactionDraft::bankDate(), std::move(categories), parent),
      bankAccounts_(std::move(bankAccounts)),
      onAccountChanged_(std::move(onAccountChanged)),
      onSave_(std::move(onSave)) {
  setObjectName(QStringLiteral("BankTransactionForm"));
  accountId_ = TransactionDraft::bankAccountId;
  if (!accountId_) accountId_ = defaultPaidFromAccountId(bankAccounts_);
  setSubmitText(QStringLiteral("Add Expense"));

  // Both holders start empty and are filled by refresh. They sit at fixed places in the column, so
  // fields can come and go without touching the layout around them.
  linkBlock_ = new QWidget;
  accountBlock_ = new QWidget;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(merchantBlock());
  column->addWidget(suggestionBlock());
  column->addSpacing(20);
  column->addWidget(amountBlock());
  column->addSpacing(20);
  column->addWidget(categoryBlock());
  column->addWidget(linkBlock_);
  column->addSpacing(20);
  column->addWidget(dateBlock());
  column->addSpacing(8);
  column->addWidget(accountBlock_);
  column->addWidget(notesBlock());
  column->addSpacing(24);
  column->addWidget(submitBlock());
  column->addStretch(1);

  // Must run before the first refresh, which reads this list. Without a session, or when the load
  // throws, the list stays empty and the form still opens.
  if (AppSession* session = AppSession::current()) {
    try {
      investmentAccounts_ = investmentsDao(session->database()).accountsWithSnapshot();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading investment accounts"), e);
    }
  }
  refresh();
  if (accountId_) reportAccountSoon();
}

BankTransactionForm::~BankTransactionForm() {
  // A lock since this form was built cleared the draft: nothing goes back.
  if (wasSaved() || draftGeneration_ != TransactionDraft::generation()) return;
  // The child editors are still alive here, because QWidget deletes its children after this body.
  // Text is stored untrimmed, so a half-typed entry returns as it stood. The linked account is not
  // stored, so a reopened transfer starts without a destination.
  TransactionDraft::bankMerchant = merchantEdit()->text();
  TransactionDraft::bankAmount = amountEdit()->text();
  TransactionDraft::bankNotes = notesEdit()->toPlainText();
  TransactionDraft::bankCategoryId = categoryId_;
  TransactionDraft::setBankDate(date_);
  TransactionDraft::bankAccountId = accountId_;
}

// The zero timer delays the callback until control is back in the event loop, after the
// constructor has returned. The id is read when the timer fires, so a choice made in between is
// the one reported.
void BankTransactionForm::reportAccountSoon() {
  QPointer<BankTransactionForm> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->onAccountChanged_) self->onAccountChanged_(self->accountId_);
  });
}

// A default is picked only when the list goes from empty to filled and no account is set. Later
// reloads keep the current choice and report nothing.
void BankTransactionForm::setBankAccounts(std::vector<BankAccountWithSnapshot> accounts) {
  const bool wasEmpty = bankAccounts_.empty();
  bankAccounts_ = std::move(accounts);
  if (wasEmpty && !bankAccounts_.empty() && !accountId_) {
    accountId_ = defaultPaidFromAccountId(bankAccounts_);
    reportAccountSoon();
  }
  refresh();
}

// Call this after any change to the category, accounts or link. The null check covers calls made
// before the constructor has created the holders.
void BankTransactionForm::refresh() {
  TransactionFormBase::refresh();
  if (!linkBlock_) return;
  std::vector<QWidget*> link;
  if (categoryId_ == kInternalTransfer) {
    std::vector<BankAccountWithSnapshot> others;
    // The paying account is left out as a destination: with A, B and C listed and A paying, B and
    // C are offered. With no paying account, all are offered.
    for (const auto& a : bankAccounts_)
      if (a.id != accountId_) others.push_back(a);
    auto* field = new AccountPickerField(QStringLiteral("Transfer to account *"), others, linkedId_, [this, others] {
      // The picker may answer after the form is gone, hence the guarded pointer. An answer without
      // an id leaves the earlier choice in place.
      QPointer<BankTransactionForm> self(this);
      showAccountPickerAdaptive(this, others, linkedId_, [self](std::optional<QString> id) {
        if (self && id) self->chooseTransferTo(*id);
      });
    });
    field->setObjectName(QStringLiteral("transferToField"));
    link.push_back(field);
  } else if (categoryId_ == kInvestments && !investmentAccounts_.empty()) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("investmentField"));
    // The blank entry at index 0 stands for no choice.
    combo->addItem(QString(), QString());
    for (const auto& a : investmentAccounts_) combo->addItem(a.account.name, a.account.id);
    // The type is checked so that a bank account's id is not looked up among investments. findData
    // gives -1 for an unknown id, which the clamp below turns into the blank entry.
    const int index = linkedType_ == QLatin1String("investment") && linkedId_ ? combo->findData(*linkedId_) : 0;
    combo->setCurrentIndex(std::max(0, index));
    // The activated signal comes from user choices, not from setCurrentIndex, so restoring the
    // selection does not call chooseInvestment.
    connect(combo, &QComboBox::activated, this, [this, combo](int i) {
      const QString id = combo->itemData(i).toString();
      chooseInvestment(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    link.push_back(selectFieldDecoration(combo, QStringLiteral("Investment Account *")));
  }
  refill(linkBlock_, link, 12);

  std::vector<QWidget*> account;
  if (!bankAccounts_.empty()) {
    auto* field = new AccountPickerField(QStringLiteral("Paid from account *"), bankAccounts_, accountId_, [this] {
      QPointer<BankTransactionForm> self(this);
      showAccountPickerAdaptive(this, bankAccounts_, accountId_, [self](std::optional<QString> id) {
        if (self && id) self->chooseAccount(*id);
      });
    });
    field->setObjectName(QStringLiteral("paidFromField"));
    account.push_back(field);
    // The gap belongs to the refilled block, so the spacing disappears together with the field
    // when there are no accounts.
    auto* gap = new QWidget;
    gap->setFixedHeight(20);
    account.push_back(gap);
  }
  refill(accountBlock_, account);
}

// A link belongs to one category: an investment id must not survive as a transfer destination. It
// is dropped before the base handler runs, so that code already sees the new category without a
// link.
void BankTransactionForm::onCategoryPicked(const QString& id) {
  linkedId_.reset();
  linkedType_.reset();
  TransactionFormBase::onCategoryPicked(id);
}

void BankTransactionForm::chooseAccount(const std::optional<QString>& id) {
  accountId_ = id;
  if (onAccountChanged_) onAccountChanged_(id);
  refresh();
}

// Id and type are set as a pair, because formData uses the type to decide where the id goes.
void BankTransactionForm::chooseTransferTo(const QString& id) {
  linkedId_ = id;
  linkedType_ = QStringLiteral("bank_account");
  refresh();
}

// No id clears the type too, so handleSave treats the link as missing.
void BankTransactionForm::chooseInvestment(const std::optional<QString>& id) {
  linkedId_ = id;
  linkedType_ = id ? std::optional<QString>(QStringLiteral("investment")) : std::nullopt;
  refresh();
}

// The sign is dropped because this form records money paid out: a record of -42.5 is entered as
// 42.5. Category, account and notes keep their values.
void BankTransactionForm::fillFrom(const ParsedRecord& record) {
  setMerchantText(record.merchant);
  amountEdit()->setText(ThousandsInputFormatter::format(std::abs(record.amount)));
  setDate(record.date);
}

// The link is given twice, as the general pair and in its specific field. A transfer to account B
// sets linkedEntityId and transferToAccountId to B and leaves investmentAccountId unset. Empty
// notes stay unset rather than becoming an empty string.
BankFormData BankTransactionForm::formData() const {
  BankFormData d;
  d.merchant = merchantEdit()->text().trimmed();
  d.amount = parseAmount(amountEdit()->text());
  d.date = localMidnightMs(date_);
  d.categoryId = categoryId_;
  d.bankAccountId = accountId_;
  const QString notes = trimmedNotesOrNone();
  if (!notes.isEmpty()) d.notes = notes;
  d.linkedEntityType = linkedType_;
  d.linkedEntityId = linkedId_;
  if (linkedType_ == QLatin1String("investment")) d.investmentAccountId = linkedId_;
  if (linkedType_ == QLatin1String("bank_account")) d.transferToAccountId = linkedId_;
  return d;
}

// The checks stop at the first failure, and a call during a running save does nothing. The input
// is copied before runSave, so later edits do not alter what is being saved.
void BankTransactionForm::handleSave() {
  if (isSaving()) return;
  if (!validateFields(amountFieldError)) return;
  if (categoryId_ == kInternalTransfer && !linkedId_)
    return showSnackbar(this, QStringLiteral("Select the account you are transferring to"));
  if (categoryId_ == kInvestments && !linkedId_)
    return showSnackbar(this, QStringLiteral("Select an investment account to link this to"));
  const BankFormData input = formData();
  runSave([this, input](FormSaveDone done) { onSave_(input, std::move(done)); });
}

}  // namespace cw
