/*
 * Builds the input column for a card charge and passes clicks, picks and merchant or amount edits
 * to the callbacks given at construction; it saves nothing itself. The constructor makes the text
 * fields once and leaves three empty slots for the card, category and scheduled-payment rows.
 * show() refills those slots from a state struct and sets the refund note, date, status and
 * button, but leaves the merchant, amount and notes text alone. validate() reads the two required
 * fields and sets or clears their messages. Until the first show() the three slots stay empty.
 */
#include "features/transactions/ui/components/cc_charge_form_fields.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/transactions/ui/components/transaction_icons.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/scheduled_payment_tile.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QColor kRefundGreen(0xFF4CAF50u);
constexpr int kMerchantOptionsFrom = 2;
constexpr int kOptionListHeight = 200;

}  // namespace

// Returns the message to show, or nullopt when the amount is good. Only a value of exactly 0 is
// turned away after parsing, so -50 passes and can stand for a refund.
std::optional<QString> validateChargeAmount(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Amount is required");
  const auto value = tryParseAmount(text);
  if (!value || *value == 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

QWidget* makeRefundNotice() {
  auto* box = new QFrame;
  // The #refundBox selector below needs this name; it keeps the border and fill on the frame and
  // off the icon and label inside it.
  box->setObjectName(QStringLiteral("refundBox"));
  QColor fill = kRefundGreen;
  // 20 of 255 is about 8 percent opacity, so the fill is a faint tint while the border and text
  // use the full green.
  fill.setAlpha(20);
  box->setStyleSheet(QStringLiteral("#refundBox { border: 1px solid %1; background: rgba(%2,%3,%4,%5); "
                                    "border-radius: 8px; }")
                         .arg(kRefundGreen.name())
                         .arg(fill.red())
                         .arg(fill.green())
                         .arg(fill.blue())
                         .arg(fill.alpha()));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(12, 8, 12, 8);
  h->setSpacing(8);
  h->addWidget(new IconView(kUndoIcon, 16, kRefundGreen));
  QLabel* text = makeWrappedLabel(QStringLiteral("This will be logged as a refund / credit on your account."),
                                  TextRole::BodySmall);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(kRefundGreen.name()));
  h->addWidget(text, 1);
  return box;
}

CcChargeFormFields::CcChargeFormFields(CcChargeFieldsCallbacks callbacks, QWidget* parent)
    : QWidget(parent), cb_(std::move(callbacks)) {
  setObjectName(QStringLiteral("CcChargeFormFields"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // merchantBox_ is null until it is built further down, so a recheck that came before then does
    // nothing.
    if (merchantBox_) validate();
  });
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(16);

  // This layout only holds the card row's place in the column, so show() can swap the row without
  // disturbing the order of the fields around it.
  cardSlot_ = new QVBoxLayout;
  cardSlot_->setContentsMargins(0, 0, 0, 0);
  v->addLayout(cardSlot_);

  merchant_ = new QLineEdit;
  merchant_->setObjectName(QStringLiteral("merchant"));
  merchant_->setPlaceholderText(QStringLiteral("e.g. Netflix, Shell"));
  attachInputFormatters(merchant_, {useFormatter(kDenyControlChars)});
  merchantModel_ = new QStringListModel(this);
  completer_ = new QCompleter(merchantModel_, this);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  // Matching anywhere in the name keeps the popup in step with merchants found by containing the
  // text: "flix" still lists "Netflix", which prefix matching would drop.
  completer_->setFilterMode(Qt::MatchContains);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->popup()->setMaximumHeight(kOptionListHeight);
  merchant_->setCompleter(completer_);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& chosen) {
    // The choice goes in silently, because the textChanged handler would take it for typing and
    // look up options again. merchantChanged is therefore called by hand on the next line.
    setMerchantText(chosen);
    if (cb_.merchantChanged) cb_.merchantChanged(chosen);
  });
  connect(merchant_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Set only while setMerchantText() runs; text put in by code neither asks for options nor
    // reaches merchantChanged.
    if (settingMerchant_) return;
    offerMerchants(text);
    if (cb_.merchantChanged) cb_.merchantChanged(text);
  });
  merchantBox_ = new DecoratedField(merchant_, QStringLiteral("Merchant *"));
  v->addWidget(merchantBox_);

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("amount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(amount_, QStringLiteral("$"));
  // The true lets a minus sign be typed, which a refund needs.
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(true))});
  connect(amount_, &QLineEdit::textChanged, this, [this] {
    if (cb_.amountChanged) cb_.amountChanged();
  });
  amountBox_ = new DecoratedField(amount_, QStringLiteral("Amount *"));
  amountBox_->setHelperText(QStringLiteral("Enter a negative amount (e.g. -50) to log a refund"));
  v->addWidget(amountBox_);
  refund_ = makeRefundNotice();
  refund_->hide();
  v->addWidget(refund_);

  dates_ = new QuickDateRow(QDateTime::currentDateTime(), 7);
  dates_->setObjectName(QStringLiteral("quickDates"));
  connect(dates_, &QuickDateRow::dateSelected, this, [this](const QDateTime& day) {
    if (cb_.dayChosen) cb_.dayChosen(day);
  });
  connect(dates_, &QuickDateRow::pickRequested, this, [this] {
    if (cb_.pickDate) cb_.pickDate();
  });
  v->addWidget(dates_);

  // The first string of each entry is the value that statusChanged receives and setSelected()
  // expects; the second is only what the user reads, so "billed" appears as "Posted".
  status_ = new SegmentedButton({{QStringLiteral("pending"), QStringLiteral("Pending"), MaterialIcon::Schedule},
                                 {QStringLiteral("billed"), QStringLiteral("Posted"), MaterialIcon::Check}});
  status_->setObjectName(QStringLiteral("chargeStatus"));
  connect(status_, &SegmentedButton::chosen, this, [this](const QString& value) {
    if (cb_.statusChanged) cb_.statusChanged(value);
  });
  v->addWidget(status_);

  categorySlot_ = new QVBoxLayout;
  categorySlot_->setContentsMargins(0, 0, 0, 0);
  v->addLayout(categorySlot_);

  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("notes"));
  nameField(notes_, QStringLiteral("Notes"));
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 20);
  // A plain caption: the notes box draws its own outline.
  auto* notesBox = new QVBoxLayout;
  notesBox->setSpacing(4);
  notesBox->addWidget(makeLabel(QStringLiteral("Notes"), TextRole::LabelMedium, true));
  notesBox->addWidget(notes_);
  v->addLayout(notesBox);

  scheduledSlot_ = new QVBoxLayout;
  scheduledSlot_->setContentsMargins(0, 0, 0, 0);
  v->addLayout(scheduledSlot_);

  submit_ = makeButton(QStringLiteral("Log Charge"), ButtonVariant::Filled);
  submit_->setObjectName(QStringLiteral("submitCharge"));
  submit_->setMinimumHeight(44);
  // The click does not call validate(); whoever supplies the save callback has to do that before
  // storing anything.
  connect(submit_, &QPushButton::clicked, this, [this] {
    if (cb_.save) cb_.save();
  });
  // The spinner is a child of the button but in no layout, so show() has to place it by hand.
  spinner_ = new BusySpinner(20, appColors().onPrimary, submit_);
  spinner_->hide();
  v->addWidget(submit_);
}

// Safe to call again with every change of state, since each slot is emptied before it is filled.
// Its name hides QWidget::show() for callers holding this type; setVisible(true) still shows the
// widget.
void CcChargeFormFields::show(const CcChargeFieldsState& s) {
  clearLayoutLater(cardSlot_);
  auto* cardRow = new QWidget;
  auto* h = new QHBoxLayout(cardRow);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  // The picker opens on a later click, when the state reference may be gone, so the lambda holds
  // its own copies of the list and the selection.
  const std::vector<CreditCard> cards = s.cards;
  const std::optional<QString> selected = s.selectedCardId;
  // The picker can answer after this widget has been destroyed; the guarded pointer is then null
  // and the answer is dropped.
  QPointer<CcChargeFormFields> self(this);
  auto* card = new CardPickerField(QStringLiteral("Card *"), s.cards, s.selectedCardId, [self, cards, selected] {
    if (!self) return;
    showCardPickerAdaptive(self, cards, selected, [self](std::optional<QString> id) {
      // No id means nothing was chosen, and the current card stays. The new id is only reported:
      // the field shows it after the next show() with the updated state.
      if (self && id && self->cb_.cardChanged) self->cb_.cardChanged(*id);
    });
  });
  card->setObjectName(QStringLiteral("cardField"));
  h->addWidget(card, 1);
  // Only the presence of a URL matters here, as it decides whether the button exists. Opening the
  // page is left to openPortal.
  if (s.portalUrl) {
    QToolButton* web = makeIconButton(MaterialIcon::OpenInNew, QStringLiteral("Open card website"));
    web->setObjectName(QStringLiteral("openCardWebsite"));
    connect(web, &QToolButton::clicked, this, [this] {
      if (cb_.openPortal) cb_.openPortal();
    });
    h->addWidget(web, 0, Qt::AlignBottom);
  }
  cardSlot_->addWidget(cardRow);

  refund_->setVisible(s.isRefund);
  dates_->setSelectedDate(s.date);
  status_->setSelected(s.status);

  clearLayoutLater(categorySlot_);
  const std::vector<Category> categories = s.categories;
  const std::optional<QString> categoryId = s.categoryId;
  auto* category = new CategoryPickerField(s.categories, s.categoryId, [self, categories, categoryId] {
    if (!self) return;
    showCategoryPickerAdaptive(self, categories, categoryId, [self](std::optional<QString> id) {
      // An empty id is ignored as well as a missing one, so this picker cannot clear the category.
      if (self && id && !id->isEmpty() && self->cb_.categoryChanged) self->cb_.categoryChanged(*id);
    });
  });
  category->setObjectName(QStringLiteral("categoryField"));
  categorySlot_->addWidget(category);

  clearLayoutLater(scheduledSlot_);
  if (s.showScheduledRow)
    scheduledSlot_->addWidget(makeScheduledPaymentTile(s.scheduledName, [this] {
      if (cb_.pickScheduled) cb_.pickScheduled();
    }));

  // While saving, the label is blank to leave room for the spinner, and the disabled button stops
  // a second save from being started by a click.
  submit_->setText(s.saving ? QString() : (s.isRefund ? QStringLiteral("Log Refund") : QStringLiteral("Log Charge")));
  submit_->setEnabled(!s.saving);
  spinner_->setVisible(s.saving);
  // Centres the 20 pixel spinner using the button's size at this moment: a button 200 wide and 44
  // high puts it at 90, 12. A later resize does not move it until show() runs again.
  if (s.saving) spinner_->move((submit_->width() - 20) / 2, (submit_->height() - 20) / 2);
}

// Both fields are checked before either message is set, so a blank form shows both errors at once.
// A valid field gets an empty text, which removes its earlier message.
bool CcChargeFormFields::validate() {
  const std::optional<QString> merchant =
      merchant_->text().trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Merchant is required")) : std::nullopt;
  const std::optional<QString> amount = validateChargeAmount(amount_->text());
  merchantBox_->setErrorText(merchant.value_or(QString()));
  amountBox_->setErrorText(amount.value_or(QString()));
  return !merchant && !amount;
}

QString CcChargeFormFields::merchantError() const { return merchantBox_->errorText(); }
QString CcChargeFormFields::amountError() const { return amountBox_->errorText(); }

void CcChargeFormFields::setMerchantText(const QString& text) {
  // setText() emits textChanged before it returns, so the flag has to be up around exactly this
  // call.
  settingMerchant_ = true;
  merchant_->setText(text);
  settingMerchant_ = false;
}

void CcChargeFormFields::offerMerchants(const QString& text) {
  // The length counts untrimmed characters: "N" empties the list and "Ne" asks for options.
  // Emptying the model matters, or the options for the longer text would stay on offer after
  // deleting back to one character.
  if (text.size() < kMerchantOptionsFrom || !cb_.merchantOptions) {
    merchantModel_->setStringList({});
    return;
  }
  merchantModel_->setStringList(cb_.merchantOptions(text));
}

}  // namespace cw
