/*
 * Builds the card charge form from the base class's shared blocks, adding a card picker, tags and
 * a refund mode chosen by the amount's sign. Fields start from the static draft and return to it
 * in the destructor. Card changes and sign changes lead to refresh, which rebuilds the card field
 * and sets the refund notice and button text. A save passes the checks in handleSave, is collected
 * by formData and reaches onSave_ through runSave.
 */
#include "features/transactions/ui/components/cc_charge_form.h"
#include "features/transactions/ui/components/transaction_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "features/transactions/ui/components/cc_charge_form_fields.h"
#include "features/transactions/transaction_draft.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/tag_chips_field.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The draft's card wins; otherwise the first in the list is taken. With no cards the id stays
// unset until setCards supplies some.
CcChargeForm::CcChargeForm(std::vector<Category> categories, std::vector<CreditCard> cards,
                           std::function<void(std::optional<QString>)> onCardChanged, SaveAction onSave,
                           QWidget* parent)
    : TransactionFormBase(QStringLiteral("e.g. Netflix, Shell"), true, TransactionDraft::ccMerchant,
                          TransactionDraft::ccAmount, TransactionDraft::ccNotes, TransactionDraft::ccCategoryId,
                          TransactionDraft::ccDate(), std::move(categories), parent),
      cards_(std::move(cards)),
      onCardChanged_(std::move(onCardChanged)),
      onSave_(std::move(onSave)) {
  setObjectName(QStringLiteral("CcChargeForm"));
  cardId_ = TransactionDraft::ccCardId;
  if (!cardId_ && !cards_.empty()) cardId_ = cards_.front().id;
  amountHelper()->setText(QStringLiteral("Enter a negative amount (e.g. -50) to log a refund"));
  amountHelper()->show();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  noCards_ = makeWrappedLabel(QStringLiteral("Add a credit card in Settings before logging a charge."), TextRole::BodyMedium);
  noCards_->setObjectName(QStringLiteral("noCardsHint"));
  static_cast<QLabel*>(noCards_)->setAlignment(Qt::AlignCenter);
  noCards_->setStyleSheet(QStringLiteral("color: %1; padding: 32px 0;").arg(cssColor(appColors().outline)));
  root->addWidget(noCards_);

  // The hint and the body are both built once, and refresh shows one or the other. Fields keep
  // their contents while the body is hidden.
  body_ = new QWidget;
  cardBlock_ = new QWidget;
  refundBlock_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(cardBlock_);
  column->addSpacing(20);
  column->addWidget(merchantBlock());
  column->addWidget(suggestionBlock());
  column->addSpacing(20);
  column->addWidget(amountBlock());
  column->addWidget(refundBlock_);
  column->addSpacing(20);
  column->addWidget(dateBlock());
  column->addSpacing(20);
  column->addWidget(categoryBlock());
  column->addSpacing(20);
  column->addWidget(notesBlock());
  column->addSpacing(12);
  // The chips start empty, since tags are not part of the draft. Each change is mirrored into
  // tagIds_, which is what formData reads.
  TagChipsField::Config tags;
  tags.scope = QStringLiteral("expense");
  tags.pendingTagIds = QStringList();
  tags.onChanged = [this](QStringList ids) { tagIds_ = std::move(ids); };
  auto* tagField = new TagChipsField(tags);
  tagField->setObjectName(QStringLiteral("tagsField"));
  column->addWidget(tagField);
  column->addSpacing(24);
  column->addWidget(submitBlock());
  root->addWidget(body_);
  root->addStretch(1);

  // Refreshing only when the sign flips spares rebuilding the card field on every keystroke: going
  // from -5 to -50 changes nothing, while removing the minus switches back to a charge.
  connect(amountEdit(), &QLineEdit::textChanged, this, [this] {
    if (isRefund() != lastRefund_) refresh();
  });
  // Also sets lastRefund_ from the restored amount, so a negative draft opens as a refund.
  refresh();
  if (cardId_) reportCardSoon();
}

CcChargeForm::~CcChargeForm() {
  // A lock since this form was built cleared the draft: nothing goes back.
  if (wasSaved() || draftGeneration_ != TransactionDraft::generation()) return;
  // Stored as typed, without trimming or parsing, so even an unfinished amount comes back
  // unchanged.
  TransactionDraft::ccMerchant = merchantEdit()->text();
  TransactionDraft::ccAmount = amountEdit()->text();
  TransactionDraft::ccNotes = notesEdit()->toPlainText();
  TransactionDraft::ccCategoryId = categoryId_;
  TransactionDraft::setCcDate(date_);
  TransactionDraft::ccCardId = cardId_;
}

// Text that does not parse counts as 0, so an empty or unfinished amount is a charge, as is zero
// itself.
bool CcChargeForm::isRefund() const { return tryParseAmount(amountEdit()->text()).value_or(0.0) < 0; }

// Deferred to the event loop so the owner is not called from inside the constructor. The timer is
// dropped if the form is destroyed first.
void CcChargeForm::reportCardSoon() {
  QPointer<CcChargeForm> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->onCardChanged_) self->onCardChanged_(self->cardId_);
  });
}

// Only the step from no cards to some picks a default, and only when no card is set. Other updates
// leave the selection alone.
void CcChargeForm::setCards(std::vector<CreditCard> cards) {
  const bool wasEmpty = cards_.empty();
  cards_ = std::move(cards);
  if (wasEmpty && !cards_.empty() && !cardId_) {
    cardId_ = cards_.front().id;
    reportCardSoon();
  }
  refresh();
}

// The check on body_ covers calls made before the constructor has built the widgets that are used
// below.
void CcChargeForm::refresh() {
  TransactionFormBase::refresh();
  if (!body_) return;
  noCards_->setVisible(cards_.empty());
  body_->setVisible(!cards_.empty());
  auto* card = new CardPickerField(QStringLiteral("Card *"), cards_, cardId_, [this] {
    QPointer<CcChargeForm> self(this);
    // The guarded pointer covers an answer that arrives after the form is gone; one without an id
    // keeps the current card.
    showCardPickerAdaptive(this, cards_, cardId_, [self](std::optional<QString> id) {
      if (self && id) self->chooseCard(*id);
    });
  });
  card->setObjectName(QStringLiteral("cardField"));
  refill(cardBlock_, {card});
  // Remembered here so that the amount listener can compare the next text with what is on screen.
  lastRefund_ = isRefund();
  if (lastRefund_)
    refill(refundBlock_, {makeRefundNotice()}, 8);
  else
    refill(refundBlock_, {});
  setSubmitText(lastRefund_ ? QStringLiteral("Log Refund") : QStringLiteral("Log Charge"));
}

// The owner hears of the new card at once, before the field is rebuilt.
void CcChargeForm::chooseCard(const QString& id) {
  cardId_ = id;
  if (onCardChanged_) onCardChanged_(cardId_);
  refresh();
}

// The sign is kept, unlike in the bank form: a record of -50 is a refund. Setting the text
// triggers the amount listener, which updates the notice and button if the mode changed.
void CcChargeForm::fillFrom(const ParsedRecord& record) {
  setMerchantText(record.merchant);
  amountEdit()->setText(ThousandsInputFormatter::format(record.amount));
  setDate(record.date);
}

// The amount stays signed, so a refund reaches the save callback as a negative number. The card
// falls back to an empty id, a case handleSave rules out before calling this.
CcFormData CcChargeForm::formData() const {
  CcFormData d;
  d.cardId = cardId_.value_or(QString());
  d.merchant = merchantEdit()->text().trimmed();
  d.amount = parseAmount(amountEdit()->text());
  d.date = localMidnightMs(date_);
  d.categoryId = categoryId_;
  const QString notes = trimmedNotesOrNone();
  if (!notes.isEmpty()) d.notes = notes;
  d.tagIds = tagIds_;
  return d;
}

// Uses its own amount check, as negative amounts are valid here. The copied input keeps the save
// independent of edits made while it runs.
void CcChargeForm::handleSave() {
  if (isSaving()) return;
  if (!validateFields(validateChargeAmount)) return;
  if (!cardId_) return showSnackbar(this, QStringLiteral("Select a card"));
  const CcFormData input = formData();
  runSave([this, input](FormSaveDone done) { onSave_(input, std::move(done)); });
}

}  // namespace cw
