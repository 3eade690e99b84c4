/*
 * Shows the form that records money received or corrects such a record, then checks and saves it.
 * Type, account, date and status live in members; a user's choice changes the member and calls
 * refresh(), which sets the widgets from them. Source, amount and notes stay in their widgets
 * until save() reads them. The constructor works with empty lists, and loadAll() fills these once
 * the event loop runs. The route registered at the end also covers a record that can no longer be
 * found.
 */
#include "features/income/ui/add_edit_money_received_screen.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/income/default_deposit_account.h"
#include "features/income/money_received_payees.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/money_received_payees_screen.h"
#include "features/income/ui/money_received_types_screen.h"
#include "features/loans/ui/components/loan_link_card.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/tag_chips_field.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kMoneyReceivedSaveError = QStringLiteral("Error saving");
// Upper limit for the height of the suggestion list, used both when it is created and each time it
// is resized to its rows.
constexpr int kSuggestionBoxMax = 200;

}  // namespace

// A new record starts at the current time, with the pending state that likelyPending() gives for
// it. An edit replaces the date and rebuilds the rule from the stored status, so opening a record
// does not change either. The accountId argument is ignored for an edit, whose own account counts.
AddEditMoneyReceivedScreen::AddEditMoneyReceivedScreen(std::optional<MoneyReceivedData> entry,
                                                       std::optional<QString> accountId, bool asDialog,
                                                       QWidget* parent)
    : QWidget(parent),
      entry_(std::move(entry)),
      date_(QDateTime::fromMSecsSinceEpoch(nowMs())),
      pendingRule_(likelyPending(QDateTime::fromMSecsSinceEpoch(nowMs()))) {
  setObjectName(QStringLiteral("AddEditMoneyReceivedScreen"));
  if (entry_) {
    date_ = QDateTime::fromMSecsSinceEpoch(entry_->receivedDate);
    sourceType_ = entry_->sourceType;
    categoryId_ = entry_->categoryId;
    accountId_ = entry_->bankAccountId;
    pendingRule_ = PendingDateRule(entry_->status == QLatin1String("pending"));
  } else {
    accountId_ = std::move(accountId);
  }
  // Choices made from empty settings give the type menu its entries until loadAll() has read the
  // stored ones.
  choices_ = sourceTypeChoices({});

  auto* fields = new QWidget;
  fields->setObjectName(QStringLiteral("moneyReceivedFields"));
  auto* column = new QVBoxLayout(fields);
  // The fields have no margin of their own inside the dialog shell; as a page they get 24 on each
  // side.
  column->setContentsMargins(asDialog ? 0 : 24, asDialog ? 0 : 24, asDialog ? 0 : 24, asDialog ? 0 : 24);
  column->setSpacing(16);

  type_ = new FormMenu(QStringLiteral("Type"));
  type_->setObjectName(QStringLiteral("sourceType"));
  type_->combo()->setIconSize(QSize(12, 12));
  connect(type_, &FormMenu::chosen, this, [this](const QString& code) { chooseType(code); });
  column->addWidget(type_);

  auto* sourceBox = new QWidget;
  auto* sourceColumn = new QVBoxLayout(sourceBox);
  sourceColumn->setContentsMargins(0, 0, 0, 0);
  sourceColumn->setSpacing(0);
  source_ = new FormTextInput(QStringLiteral("Source *"), QStringLiteral("Who or what it came from"));
  source_->setObjectName(QStringLiteral("moneySource"));
  source_->edit()->setMaxLength(kMoneyReceivedSourceMax);
  attachInputFormatters(source_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  // The filter lets eventFilter() see focus changes and key presses before the line edit handles
  // them.
  source_->edit()->installEventFilter(this);
  // The handler uses suggestionList_, which is created a few lines further down. That works
  // because no text is set on the field before the list exists.
  connect(source_->edit(), &QLineEdit::textChanged, this, [this] { rebuildSuggestions(); });
  // Enter takes the highlighted name while the list is open and does nothing otherwise; it does
  // not submit the form.
  connect(source_->edit(), &QLineEdit::returnPressed, this, [this] {
    if (suggestionList_->isVisible() && suggestionList_->currentItem())
      acceptSuggestion(suggestionList_->currentItem()->text());
  });
  sourceColumn->addWidget(source_);
  // The raised box of matching names under the person field; it never
  // takes the focus, so the field keeps one text and one focus.
  suggestionList_ = new QListWidget;
  suggestionList_->setObjectName(QStringLiteral("personSuggestions"));
  suggestionList_->setFocusPolicy(Qt::NoFocus);
  suggestionList_->setMaximumHeight(kSuggestionBoxMax);
  suggestionList_->setUniformItemSizes(true);
  suggestionList_->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; border-radius: 4px; background: %2; }"
                                                " QListWidget::item { padding: 4px 12px; }")
                                     .arg(cssColor(appColors().outlineVariant), cssColor(appColors().surfaceContainer)));
  suggestionList_->hide();
  connect(suggestionList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { acceptSuggestion(item->text()); });
  sourceColumn->addWidget(suggestionList_);
  column->addWidget(sourceBox);

  amount_ = makeAmountInput(QStringLiteral("Amount *"), QStringLiteral("0.00"), QString(), {});
  amount_->setObjectName(QStringLiteral("moneyAmount"));
  column->addWidget(amount_);

  dateRow_ = new QuickDateRow(date_, 7);
  dateRow_->setObjectName(QStringLiteral("receivedDateRow"));
  connect(dateRow_, &QuickDateRow::dateSelected, this, [this](const QDateTime& d) { setDate(d); });
  connect(dateRow_, &QuickDateRow::pickRequested, this, [this] { pickDate(); });
  column->addWidget(makeLabelledField(QStringLiteral("Date"), dateRow_));

  // The two slots stay in place while refresh() empties and refills them, so the loan card and the
  // account field keep their position in the form.
  loanSlot_ = addFormSlot(column, 8);
  accountSlot_ = addFormSlot(column, 8);

  outside_ = new QCheckBox(QStringLiteral("This money did not go into one of my accounts"));
  outside_->setObjectName(QStringLiteral("receivedOutside"));
  // Only the member is set. No other widget depends on this box, so no refresh is needed.
  connect(outside_, &QCheckBox::toggled, this, [this](bool on) { receivedOutside_ = on; });
  column->addWidget(outside_);

  status_ = new SegmentedButton({{QStringLiteral("pending"), QStringLiteral("Pending"), std::nullopt},
                                 {QStringLiteral("posted"), QStringLiteral("Posted"), std::nullopt}});
  status_->setObjectName(QStringLiteral("receivedStatus"));
  connect(status_, &SegmentedButton::chosen, this, [this](const QString& v) {
    // The choice is handed to the pending rule and not kept separately; status() reads it back
    // from there, for the button as well as for saving.
    pendingRule_.setManually(v == QLatin1String("pending"));
    refresh();
  });
  column->addWidget(makeLabelledField(QStringLiteral("Status"), status_));

  notes_ = new NotesEdit(QStringLiteral("Notes"));
  notes_->setObjectName(QStringLiteral("moneyNotes"));
  notes_->edit()->setPlaceholderText(QStringLiteral("Optional"));
  column->addWidget(notes_);

  TagChipsField::Config tags;
  tags.scope = QStringLiteral("income");
  if (entry_) {
    // An edited row's tags are written as they change, whatever the save does.
    tags.transactionId = entry_->id;
    tags.transactionType = QStringLiteral("income");
  } else {
    // A new record has no id to attach tags to, so the chosen ids are collected in tagIds_ and
    // passed along when the record is written.
    tags.pendingTagIds = QStringList();
    tags.onChanged = [this](QStringList ids) { tagIds_ = std::move(ids); };
  }
  column->addWidget(makeLabelledField(QStringLiteral("Tags"), new TagChipsField(tags)));
  column->addStretch();

  submit_ = makeButton(isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Add Money Received"),
                       ButtonVariant::Filled);
  submit_->setObjectName(QStringLiteral("submitMoneyReceived"));
  submit_->setMinimumHeight(44);
  connect(submit_, &QPushButton::clicked, this, &AddEditMoneyReceivedScreen::save);
  // The spinner is a child of the button and outside any layout, so setSaving() has to place it.
  spinner_ = new BusySpinner(20, appColors().onPrimary, submit_);
  spinner_->hide();

  const QString title = isEditing() ? QStringLiteral("Edit Money Received") : QStringLiteral("Add Money Received");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  if (asDialog) {
    auto* actions = new QWidget;
    auto* a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->addWidget(submit_);
    root->addWidget(new FormDialogShell(title, fields, actions));
  } else {
    root->addWidget(makeScreenAppBar(this, title, true));
    root->addWidget(makeScrollArea(fields), 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 12);
    bottom->addWidget(submit_);
    root->addLayout(bottom);
  }

  // Runs before the stored values are filled in, so that for an edit the record's own source and
  // amount replace any prefill.
  applyDemoPrefill();
  if (entry_) {
    source_->edit()->setText(entry_->source);
    // The amount is shown in the grouped form that the field also produces while typing; save()
    // parses that text back into a number.
    amount_->edit()->setText(ThousandsInputFormatter::format(entry_->amount));
    notes_->setText(entry_->notes.value_or(QString()));
  }
  refresh();
  // The lists fill in after the first drawing.
  QPointer<AddEditMoneyReceivedScreen> self(this);
  // Tied to the screen by the timer's context and by the pointer, so a form closed straight away
  // loads nothing.
  QTimer::singleShot(0, this, [self] {
    if (self) self->loadAll();
  });
}

// The status is derived from the pending rule each time, so the button and the saved record cannot
// disagree.
QString AddEditMoneyReceivedScreen::status() const {
  return pendingRule_.pending() ? QStringLiteral("pending") : QStringLiteral("posted");
}

// True when the source is a person and there are names to suggest. Besides opening the list, it is
// passed to the field validation in save().
bool AddEditMoneyReceivedScreen::suggestionForm() const {
  return sourceType_ == QLatin1String("person") && !suggestions_.isEmpty();
}

// Fills only the fields named in the prefill; a missing key leaves its field as it is, and without
// a prefill nothing changes.
void AddEditMoneyReceivedScreen::applyDemoPrefill() {
  std::optional<MoneyReceivedPrefill> prefill;
  loadQuietly(QStringLiteral("Error reading demo prefill"), [&] { prefill = takeMoneyReceivedDemoPrefill(); });
  if (!prefill) return;
  if (prefill->contains(QStringLiteral("amount"))) amount_->edit()->setText(prefill->value(QStringLiteral("amount")));
  if (prefill->contains(QStringLiteral("sourceName")))
    source_->edit()->setText(prefill->value(QStringLiteral("sourceName")));
}

// With the session locked it returns before touching anything. Otherwise accounts, names and types
// are read for every form and the loan link only for an edit, and a single refresh() then shows
// the result.
void AddEditMoneyReceivedScreen::loadAll() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  loadQuietly(QStringLiteral("Error loading bank accounts"), [&] {
    accounts_ = bankAccountsDao(db).accountsWithSnapshots();
    // A default account is chosen only for a new record that was opened without one. An edited
    // record with no account keeps it that way, otherwise merely saving it would move the money
    // into an account.
    if (!isEditing() && !accountId_ && !accounts_.empty()) accountId_ = defaultDepositAccount(accounts_);
  });
  loadQuietly(QStringLiteral("Error loading person suggestions"), [&] { suggestions_ = cw::personSuggestions(db); });
  loadQuietly(QStringLiteral("Error loading income types"),
              [&] { choices_ = sourceTypeChoices(SourceTypeSettings::load(appConfigDao(db))); });
  if (entry_) {
    loadQuietly(QStringLiteral("Error loading loan link"), [&] {
      if (auto link = loansDao(db).loanLinkForIncome(entry_->id)) {
        loanLink_ = std::move(link);
        // A linked record without an account is one whose money went elsewhere, so the checkbox
        // starts ticked for it.
        receivedOutside_ = !entry_->bankAccountId.has_value();
      }
    });
  }
  refresh();
}

// Sets the widgets from the members and can be called as often as needed. Source, amount and notes
// texts are not touched, so what the user has typed survives a change of type, date or account.
void AddEditMoneyReceivedScreen::refresh() {
  std::vector<std::pair<QString, QString>> entries;
  for (const SourceTypeChoice& c : choices_) entries.emplace_back(c.label, c.code);
  // Entries are added in the order of choices_, because the colour dots below are assigned by that
  // same index.
  type_->setEntries(entries, sourceType_, QString());
  for (int i = 0; i < int(choices_.size()); ++i)
    type_->combo()->setItemIcon(i, colorDotIcon(QColor::fromRgba(choices_[size_t(i)].color), 12));

  refreshSourceField();
  dateRow_->setSelectedDate(date_);
  status_->setSelected(status());

  // The slot is emptied before a card is added; without this each refresh would add another one.
  // The account slot works the same way.
  clearLayoutLater(loanSlot_);
  if (loanLink_) loanSlot_->addWidget(new LoanLinkCard(std::nullopt, loanLink_->payment, loanLink_->borrower));
  // The slot's parent is hidden with it, so an empty slot takes no space in the form.
  loanSlot_->parentWidget()->setVisible(loanLink_.has_value());

  clearLayoutLater(accountSlot_);
  if (!accounts_.empty()) {
    // The field gets the accounts and the chosen id when it is created, so a new choice is shown
    // by building it again.
    auto* field = new AccountPickerField(QStringLiteral("Received to account *"), accounts_, accountId_,
                                         [this] { pickAccount(); });
    field->setObjectName(QStringLiteral("receivedAccount"));
    accountSlot_->addWidget(field);
  }
  accountSlot_->parentWidget()->setVisible(!accounts_.empty());

  {
    // setChecked() emits toggled when the value changes. Blocking it keeps a redraw from passing
    // for a click by the user.
    const QSignalBlocker block(outside_);
    outside_->setChecked(receivedOutside_);
  }
  // The box matters only for a record linked to a loan that has no account; choosing an account
  // hides it.
  outside_->setVisible(loanLink_.has_value() && !accountId_);
}

// The type decides the label and the hint. The list is rebuilt too, because changing to or from a
// person can open or close it without any change in the text.
void AddEditMoneyReceivedScreen::refreshSourceField() {
  const bool person = sourceType_ == QLatin1String("person");
  source_->labelWidget()->setText(person ? QStringLiteral("Person's Name *") : QStringLiteral("Source *"));
  source_->edit()->setPlaceholderText(person ? QStringLiteral("Who gave you money")
                                             : QStringLiteral("Who or what it came from"));
  rebuildSuggestions();
}

// Names appear only if the source is a person, names were loaded and the field has the focus;
// otherwise the list is emptied and hidden. Runs on each change of text, type or focus.
void AddEditMoneyReceivedScreen::rebuildSuggestions() {
  const QStringList shown = suggestionForm() && sourceFocused_
                                ? filterPersonSuggestions(suggestions_, source_->edit()->text())
                                : QStringList();
  suggestionList_->clear();
  suggestionList_->addItems(shown);
  if (!shown.isEmpty()) {
    // The first row is selected at once, so Enter has a name to take and the arrow keys have a
    // place to start from.
    suggestionList_->setCurrentRow(0);
    const int row = suggestionList_->sizeHintForRow(0);
    // The list is as high as its rows until it reaches the limit. With rows of 26, three names
    // give 3 × 26 + 4 = 82, while ten would give 264 and are cut to 200, leaving the rest to
    // scrolling.
    suggestionList_->setFixedHeight(std::min(kSuggestionBoxMax, row * int(shown.size()) + 4));
  }
  suggestionList_->setVisible(!shown.isEmpty());
}

// Setting the text emits textChanged, which rebuilds the list and may show it again, so hiding has
// to come last. The callers pass the result of item->text(), which is a copy; the name therefore
// outlives the item that the rebuild deletes.
void AddEditMoneyReceivedScreen::acceptSuggestion(const QString& name) {
  source_->edit()->setText(name);
  source_->edit()->setCursorPosition(int(name.size()));
  // Chosen: the box closes until the text changes again.
  suggestionList_->hide();
}

// Handles focus and keys for the source field. Returning true stops an event there; everything
// else goes on to the base class and then to the field.
bool AddEditMoneyReceivedScreen::eventFilter(QObject* watched, QEvent* e) {
  if (watched == source_->edit()) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
      // Losing the focus closes the list. Clicking a name does not, because the list refuses the
      // focus; if it took it, the rows would be gone before the click could reach one.
      sourceFocused_ = e->type() == QEvent::FocusIn;
      rebuildSuggestions();
    } else if (e->type() == QEvent::KeyPress && suggestionList_->isVisible()) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      const int count = suggestionList_->count();
      if (key == Qt::Key_Down || key == Qt::Key_Up) {
        const int step = key == Qt::Key_Down ? 1 : -1;
        // Wraps at both ends. With three rows, Up from row 0 gives (0 - 1 + 3) % 3 = 2, and Down
        // from row 2 gives 3 % 3 = 0. Adding count keeps the left side from going negative, and
        // count is above 0 because the list is shown only with rows in it.
        suggestionList_->setCurrentRow((suggestionList_->currentRow() + step + count) % count);
        return true;
      }
      if (key == Qt::Key_Escape) {
        suggestionList_->hide();
        // Escape is used up here, so it closes just the list and does not travel on to the form
        // around it.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

void AddEditMoneyReceivedScreen::setPendingTagIds(QStringList ids) {
  // The tags of an edited record are tied to its stored row, so a pending list has no place there.
  if (isEditing()) return;
  tagIds_ = std::move(ids);
  // The field shows its own list, so it is updated together with the one that save() passes on.
  if (auto* field = findChild<TagChipsField*>()) field->setPendingTagIds(tagIds_);
}

void AddEditMoneyReceivedScreen::chooseType(const QString& code) {
  sourceType_ = code;
  refresh();
}

void AddEditMoneyReceivedScreen::chooseAccount(const QString& id) {
  accountId_ = id;
  refresh();
}

// Leaving the picker without a choice gives no id, and the account stays as it was.
ModalOverlay* AddEditMoneyReceivedScreen::pickAccount() {
  QPointer<AddEditMoneyReceivedScreen> self(this);
  return showAccountPickerAdaptive(this, accounts_, accountId_, [self](std::optional<QString> id) {
    if (self && id) self->chooseAccount(*id);
  });
}

// The rule is told the complete new date before refresh() reads the status from it; the other way
// round the button would show the state for the old date.
void AddEditMoneyReceivedScreen::setDate(const QDateTime& day) {
  date_ = dateWithDefaultTime(day, date_);
  pendingRule_.onDateChanged(date_);
  refresh();
}

ModalOverlay* AddEditMoneyReceivedScreen::pickDate() {
  const QDate first(2020, 1, 1);
  // Today is the last day offered, so money cannot be dated into the future from the calendar.
  // std::clamp needs the first day to be no later than this one.
  const QDate last = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  // A stored date outside the range opens the calendar at its nearer end.
  const QDate initial = std::clamp(date_.date(), first, last);
  QPointer<AddEditMoneyReceivedScreen> self(this);
  return showDatePickerDialog(this, initial, first, last, [self](std::optional<QDate> day) {
    if (self && day) self->setDate(QDateTime(*day, QTime(0, 0)));
  });
}

// Passes all three results on, including empty ones, which clears the marks of an earlier try. The
// notes error is a plain string where empty means no error, so it is converted to an empty
// optional.
void AddEditMoneyReceivedScreen::showErrors(const MoneyReceivedFieldErrors& errors) {
  source_->setError(errors.source);
  amount_->setError(errors.amount);
  notes_->setError(errors.notes.isEmpty() ? std::nullopt : std::optional<QString>(errors.notes));
}

// Disabling the button and setting the flag together keeps a second press or a direct call of
// save() from writing twice.
void AddEditMoneyReceivedScreen::setSaving(bool saving) {
  saving_ = saving;
  submit_->setEnabled(!saving);
  submit_->setText(saving ? QString()
                          : (isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Add Money Received")));
  // Centres the spinner over the emptied button: for a button 200 wide and a spinner 20 wide, x is
  // (200 - 20) / 2 = 90.
  if (saving) spinner_->move((submit_->width() - spinner_->width()) / 2, (submit_->height() - spinner_->height()) / 2);
  spinner_->setVisible(saving);
}

// Checks the fields first and the account after them, then collects the values and writes them in
// one call. The form closes only after a successful write; on any error it stays open with its
// values.
void AddEditMoneyReceivedScreen::save() {
  if (saving_ || !AppSession::isUnlocked()) return;
  const QString notesText = notes_->text().trimmed();
  const MoneyReceivedFieldErrors errors =
      validateMoneyReceivedFields(source_->edit()->text(), suggestionForm(), amount_->edit()->text(), notesText);
  showErrors(errors);
  if (errors.any()) return;
  // Weighs whether there are accounts to choose from, which one is chosen, whether a loan is
  // linked and whether the money is marked as received outside. The result belongs to no text
  // field, so it is shown as a snackbar.
  if (auto message = moneyReceivedAccountError(!accounts_.empty(), accountId_, loanLink_.has_value(), receivedOutside_)) {
    Snackbar::show(this, *message);
    return;
  }
  MoneyReceivedInput input;
  input.source = source_->edit()->text().trimmed();
  input.amount = parseAmount(amount_->edit()->text());
  // The outside mark is not saved on its own. A record without an account stands for it, and that
  // is how loadAll() reads it back.
  input.bankAccountId = accountId_;
  input.receivedDate = date_.toMSecsSinceEpoch();
  input.sourceType = sourceType_;
  // The form has no field for the category. An edit therefore passes on the one it was loaded
  // with, as it would otherwise be lost, and a new record gets none.
  input.categoryId = isEditing() ? categoryId_ : std::nullopt;
  input.notes = notesText.isEmpty() ? std::nullopt : std::optional<QString>(notesText);
  input.status = status();

  setSaving(true);
  QPointer<AddEditMoneyReceivedScreen> self(this);
  try {
    AppDatabase& db = AppSession::current()->database();
    // Each save is one write: a failure leaves nothing behind, so Save
    // can be pressed again without doubling the record.
    if (entry_) saveEditedMoneyReceived(db, entry_->id, input);
    else (void)saveNewMoneyReceived(db, input, tagIds_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(kMoneyReceivedSaveError, e);
    // The failure is logged in any case, but the message and the unlocked button need a screen
    // that still exists.
    if (self) {
      showSnackbar(self, kMoneyReceivedSaveError + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      setSaving(false);
    }
    return;
  }
  if (!self) return;
  setSaving(false);
  closeForm();
}

void AddEditMoneyReceivedScreen::closeForm() { closeIncomeForm(this); }

// Opens the form for a new record only; an existing one is reached through the route with its id.
void openMoneyReceivedForm(QWidget* context, std::optional<QString> accountId, const RouteSettings& route) {
  openFormAdaptive(
      context,
      [accountId](bool asDialog) { return new AddEditMoneyReceivedScreen(std::nullopt, accountId, asDialog); }, {},
      route);
}

void registerMoneyReceivedScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("AddEditMoneyReceivedScreen"), [](const RouteArgs& args) -> QWidget* {
    const bool asDialog = args.value(QStringLiteral("asDialog")).toBool();
    std::optional<QString> accountId;
    // An empty account id is treated as missing, so the form can still pick its default account.
    if (args.has(QStringLiteral("accountId")) && !args.value(QStringLiteral("accountId")).toString().isEmpty())
      accountId = args.value(QStringLiteral("accountId")).toString();
    std::optional<MoneyReceivedData> entry;
    const QString id = args.value(QStringLiteral("id")).toString();
    if (!id.isEmpty() && AppSession::isUnlocked()) {
      loadQuietly(QStringLiteral("Error loading money received"),
                  [&] { entry = incomeDao(AppSession::current()->database()).getMoneyReceivedById(id); });
      if (!entry) {
        // Archived meanwhile: nothing is left to edit, and a new record
        // would not be what was asked for.
        auto* gone = makeWrappedLabel(QStringLiteral("This record no longer exists."), TextRole::BodyMedium, true);
        gone->setContentsMargins(24, 24, 24, 24);
        // The actions area is an empty widget: there is nothing to save here, so the dialog has no
        // submit button.
        if (asDialog) return new FormDialogShell(QStringLiteral("Edit Money Received"), gone, new QWidget);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(makeScreenAppBar(page, QStringLiteral("Edit Money Received"), true));
        column->addWidget(gone);
        column->addStretch();
        return page;
      }
    }
    // Without an id the entry is empty and the form adds a record, using accountId if one was
    // given.
    return new AddEditMoneyReceivedScreen(std::move(entry), std::move(accountId), asDialog);
  });
  // The screens for types and payees are registered along with the form, so one call at startup
  // covers all of them.
  registerMoneyReceivedTypesScreen();
  registerMoneyReceivedPayeesScreen();
}

}  // namespace cw
