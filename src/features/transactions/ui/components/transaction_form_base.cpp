/*
 * Holds what the transaction forms share: merchant, amount, notes, date and category inputs, a
 * learned category suggestion, and the saving state of the submit button. Typing a merchant starts
 * a timer whose lookup either sets the category or offers it in a banner. Changes to date,
 * category or suggestion end in refresh(), which rebuilds those three blocks from the members. A
 * click on submit calls handleSave(); validateFields() and runSave() are there for it to check the
 * input and to run the save.
 */
#include "features/transactions/ui/components/transaction_form_base.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/expense_init_loader.h"
#include "features/expenses/expense_save_handler.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Milliseconds without typing before a merchant is looked up.
int TransactionFormBase::merchantDebounceMs = 300;

namespace {

QLabel* errorLabel(const QString& name) {
  QLabel* l = makeLabel(QString(), TextRole::BodySmall);
  l->setObjectName(name);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  l->hide();
  return l;
}

QWidget* fieldBox(const QString& label, QWidget* field, QLabel* error, QLabel* helper = nullptr) {
  auto* box = new QWidget;
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(4);
  QLabel* caption = makeLabel(label, TextRole::LabelMedium, true);
  c->addWidget(caption);
  c->addWidget(field);
  labelField(caption, field);
  if (helper) c->addWidget(helper);
  if (error) c->addWidget(error);
  return box;
}

// The result points into the given vector, so it must not be kept past a change to that vector.
// Null means no id was given or no category has it.
const Category* categoryWithId(const std::vector<Category>& categories, const std::optional<QString>& id) {
  for (const Category& c : categories)
    if (id && c.id == *id) return &c;
  return nullptr;
}

}  // namespace

// Replaces the content of a box, which takes ownership of the new widgets. The vertical layout is
// made on first use and reused later. An empty list hides the box, so a parent layout leaves no
// gap for it.
void refill(QWidget* box, const std::vector<QWidget*>& widgets, int topGap) {
  auto* layout = qobject_cast<QVBoxLayout*>(box->layout());
  if (!layout) {
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  // A refill can be set off by a click on a widget inside this very box, such as the suggestion
  // banner's accept button, so the old content must not be destroyed on the spot.
  clearLayoutLater(layout);
  if (widgets.empty()) {
    box->hide();
    return;
  }
  if (topGap > 0) layout->addSpacing(topGap);
  for (QWidget* w : widgets) layout->addWidget(w);
  box->show();
}

TransactionFormBase::TransactionFormBase(const QString& merchantHint, bool allowNegative, const QString& merchant,
                                         const QString& amount, const QString& notes, std::optional<QString> categoryId,
                                         QDateTime date, std::vector<Category> categories, QWidget* parent)
    : QWidget(parent), categories_(std::move(categories)), categoryId_(std::move(categoryId)), date_(std::move(date)) {
  // Fires once per pause in typing, with the text last stored in pendingLookup_.
  merchantDebounce_.setSingleShot(true);
  connect(&merchantDebounce_, &QTimer::timeout, this, [this] { lookupMerchant(pendingLookup_); });

  merchant_ = new QLineEdit;
  merchant_->setObjectName(QStringLiteral("merchantField"));
  merchant_->setPlaceholderText(merchantHint);
  // Set before textChanged is connected, so opening a form with a stored merchant starts no lookup
  // that could change its category.
  merchant_->setText(merchant);
  merchantError_ = errorLabel(QStringLiteral("merchantError"));
  attachInputFormatters(merchant_, {capitalizeWords()});
  connect(merchant_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!settingMerchant_) onMerchantChanged(t);
  });
  // Leaving the merchant field checks it alone; the amount is first checked by validateFields().
  connect(merchant_, &QLineEdit::editingFinished, this,
          [this] { showFieldError(merchantError_, merchantFieldError(merchant_->text()), merchant_); });
  merchantBlock_ = fieldBox(QStringLiteral("Merchant *"), merchant_, merchantError_);

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("amountField"));
  setLineEditPrefix(amount_, QStringLiteral("$"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(allowNegative))});
  amount_->setText(amount);
  amountError_ = errorLabel(QStringLiteral("amountError"));
  amountHelper_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  amountHelper_->hide();
  amountBlock_ = fieldBox(QStringLiteral("Amount *"), amount_, amountError_, amountHelper_);

  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("notesField"));
  notes_->setPlainText(notes);
  notes_->setTabChangesFocus(true);
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 20);  // two lines
  notesBlock_ = fieldBox(QStringLiteral("Notes"), notes_, nullptr);

  submit_ = makeButton(QString(), ButtonVariant::Filled);
  submit_->setObjectName(QStringLiteral("submitTransaction"));
  submit_->setMinimumHeight(44);
  connect(submit_, &QPushButton::clicked, this, [this] { handleSave(); });
  spinner_ = new BusySpinner(20, appColors().onPrimary, submit_);
  spinner_->hide();
  submitBlock_ = submit_;

  // These three stay empty until the first refresh(), which is not called here: it is virtual, and
  // during this constructor a subclass's version would not run.
  suggestionBlock_ = new QWidget;
  dateBlock_ = new QWidget;
  categoryBlock_ = new QWidget;
}

// Tells the functions handed out by stillShown() that the form is gone.
TransactionFormBase::~TransactionFormBase() { *alive_ = false; }

// The returned function holds the flag and not the form, so it can still be asked after the form
// is destroyed.
std::function<bool()> TransactionFormBase::stillShown() const {
  return [alive = alive_] { return *alive; };
}

void TransactionFormBase::setCategories(std::vector<Category> categories) {
  categories_ = std::move(categories);
  refresh();
}

void TransactionFormBase::setDate(const QDateTime& date) {
  date_ = date;
  refresh();
}

// Fills in the merchant without starting a lookup. A timer already running from earlier typing
// does no harm, as lookupMerchant() compares its text with the field first.
void TransactionFormBase::setMerchantText(const QString& text) {
  settingMerchant_ = true;
  merchant_->setText(text);
  settingMerchant_ = false;
}

// Blank notes give an empty string.
QString TransactionFormBase::trimmedNotesOrNone() const { return notes_->toPlainText().trimmed(); }

void TransactionFormBase::refresh() {
  // Suggestion offer.
  std::vector<QWidget*> offer;
  if (suggestion_ && !suggestionDismissed_) {
    // The suggested category may no longer be in the list; the banner then reads "Unknown".
    const Category* c = categoryWithId(categories_, suggestion_->categoryId);
    offer.push_back(new SuggestionBanner(c ? c->name : QStringLiteral("Unknown"), [this] { acceptSuggestion(); },
                                         [this] {
                                           // The suggestion itself is kept and only hidden; a new
                                           // unconfirmed lookup result or an emptied merchant
                                           // field lifts the dismissal.
                                           suggestionDismissed_ = true;
                                           refresh();
                                         }));
  }
  refill(suggestionBlock_, offer, 8);

  auto* dateButton = new QPushButton(formatDate(date_.toMSecsSinceEpoch()));
  dateButton->setObjectName(QStringLiteral("dateField"));
  dateButton->setFlat(true);
  dateButton->setCursor(Qt::PointingHandCursor);
  // Drawn as the text inside the outlined field, not as a filled button.
  dateButton->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; background: transparent; "
                                           "padding: 8px 4px; color: %1; }")
                                .arg(cssColor(appColors().onSurface)));
  connect(dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
  refill(dateBlock_, {selectFieldDecoration(dateButton, QStringLiteral("Date"), MaterialIcon::CalendarToday)});

  auto* category = new CategoryPickerField(categories_, categoryId_, [this] { pickCategory(); });
  category->setObjectName(QStringLiteral("categoryField"));
  refill(categoryBlock_, {category});
}

void TransactionFormBase::pickCategory() {
  QPointer<TransactionFormBase> self(this);
  showCategoryPickerAdaptive(this, categories_, categoryId_, [self](std::optional<QString> id) {
    // Closing the picker without a choice gives no id, and the category stays as it was.
    if (self && id && !id->isEmpty()) self->onCategoryPicked(*id);
  });
}

void TransactionFormBase::onCategoryPicked(const QString& id) {
  categoryId_ = id;
  refresh();
}

void TransactionFormBase::pickDate() {
  QPointer<TransactionFormBase> self(this);
  // Today comes from the app's clock and is the last day on offer, so a future date cannot be
  // picked.
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  showDatePickerDialog(this, date_.date(), QDate(2000, 1, 1), today, [self](std::optional<QDate> d) {
    if (!self || !d) return;
    // The picker returns a day without a time, so the form's current date_ is passed along with
    // it. It is read when the answer arrives, not when the dialog opened.
    self->setDate(dateWithDefaultTime(QDateTime(*d, QTime(0, 0)), self->date_));
  });
}

void TransactionFormBase::acceptSuggestion() {
  if (!suggestion_) return;
  // The id has to be copied before the reset on the next line destroys the suggestion that holds
  // it.
  categoryId_ = suggestion_->categoryId;
  suggestion_.reset();
  suggestionDismissed_ = true;
  refresh();
}

void TransactionFormBase::onMerchantChanged(const QString& text) {
  // Cancels the lookup for the previous text first, so that emptying the field also leaves none
  // pending.
  merchantDebounce_.stop();
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    // An empty merchant withdraws the offer at once instead of waiting for the timer, but leaves
    // the chosen category in place.
    suggestion_.reset();
    suggestionDismissed_ = false;
    refresh();
    return;
  }
  pendingLookup_ = trimmed;
  // Starting again restarts the wait: with 300 ms, "Sh" followed 200 ms later by "Shell" gives a
  // single lookup, for "Shell", 500 ms after the first edit.
  merchantDebounce_.start(merchantDebounceMs);
}

void TransactionFormBase::lookupMerchant(const QString& trimmed) {
  // Typing went on meanwhile: this answer is for another text.
  if (merchant_->text().trimmed() != trimmed) return;
  const LearnedCategoryLookup lookup = lookupLearnedCategory(trimmed);
  if (lookup.failed) return;
  const std::optional<MerchantCategoryMapData>& mapping = lookup.mapping;
  if (!mapping) return;
  // A mapping the user has confirmed replaces the category directly. Any other is only offered,
  // and categoryId_ stays as it is until the banner is accepted.
  if (mapping->userConfirmed == 1) {
    categoryId_ = mapping->categoryId;
    suggestion_.reset();
  } else {
    suggestion_ = mapping;
    suggestionDismissed_ = false;
  }
  refresh();
}

bool TransactionFormBase::validateFields(AmountCheck amountCheck) {
  // amountCheck_ is empty only before the first call, so the recheck is registered once however
  // often the user submits. It reads the member each time and so uses the latest check.
  if (!amountCheck_) recheckWhileInvalid(this, [this] { validateFields(amountCheck_); });
  // The parameter is moved from here, so the amount below has to be checked through the member.
  amountCheck_ = std::move(amountCheck);
  const std::optional<QString> merchantError = merchantFieldError(merchant_->text());
  const std::optional<QString> amountError = amountCheck_(amount_->text());
  showFieldError(merchantError_, merchantError, merchant_);
  showFieldError(amountError_, amountError, amount_);
  return !merchantError && !amountError;
}

void TransactionFormBase::setSubmitText(const QString& text) {
  submitText_ = text;
  // A text set during a save is only stored, since the button must stay blank behind the spinner;
  // setSaving(false) then shows it.
  if (!saving_) submit_->setText(text);
}

void TransactionFormBase::setSaving(bool on) {
  saving_ = on;
  submit_->setEnabled(!on);
  submit_->setText(on ? QString() : submitText_);
  spinner_->setVisible(on);
  // The spinner is in no layout, so it is centred by hand from the button's present size: 300 by
  // 44 gives 140, 12.
  if (on) spinner_->move((submit_->width() - 20) / 2, (submit_->height() - 20) / 2);
}

// Runs the given save and waits for its answer, where no error text means success. The save has to
// call the function it is given on every path, or the button stays disabled with its spinner.
void TransactionFormBase::runSave(const std::function<void(FormSaveDone)>& save) {
  // Comes before the save because the answer may arrive within that call; in the other order the
  // form would be left in the saving state.
  setSaving(true);
  QPointer<TransactionFormBase> self(this);
  save([self](std::optional<QString> error) {
    // The form may have been closed while the save ran; there is then no button to restore and no
    // message is shown.
    if (!self) return;
    if (error) showSnackbar(self, QStringLiteral("Error: ") + *error);
    self->setSaving(false);
  });
}

}  // namespace cw
