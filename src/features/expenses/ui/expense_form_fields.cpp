/*
 * Shows the expense form and reports what the user does, but leaves the decisions to its owner.
 * The owner passes in values and callbacks, reacts to a callback and sends the new state back
 * through setValues(), which brings the widgets into line. Parts that depend on the values are
 * rebuilt in empty layouts kept for them; the split rows are rebuilt just when their structure
 * changes, so that a field being typed in survives. The merchant, amount and notes texts live in
 * their widgets and are not touched by setValues(). A callback may be left empty, as each is
 * tested before it is called.
 */
#include "features/expenses/ui/expense_form_fields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/tag_chips_field.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The id of the "None" row in the chooser. Choosing "None" has to give a valid result, so that it
// differs from closing the chooser without a choice. No real option may use this id, or it would
// be read as "None".
const QString kNoneMarker = QStringLiteral("__none__");

// Starts hidden so that it takes no room under its field until there is an error to show.
QLabel* formErrorLine() {
  QLabel* l = makeLabel(QString(), TextRole::BodySmall);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  l->hide();
  return l;
}

// The main amount and the split amounts are both made here, so they take the same input rules from
// setUpAmountEdit.
QLineEdit* formAmountField(const QString& objectName) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  setUpAmountEdit(edit);
  return edit;
}

// A row that cannot be changed: icon, small label, name and a lock.
QWidget* lockedRow(MaterialIcon icon, const QString& label, const QString& name, const QString& objectName) {
  auto* row = new QFrame;
  row->setObjectName(objectName);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(4, 8, 4, 8);
  h->setSpacing(12);
  h->addWidget(new IconView(icon, 22, appColors().primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(label, TextRole::LabelSmall, true));
  QLabel* value = makeLabel(name, TextRole::BodyLarge);
  // The name label gets its own object name derived from the row's: "lockedLoan" gives
  // "lockedLoanName".
  value->setObjectName(objectName + QStringLiteral("Name"));
  texts->addWidget(value);
  h->addLayout(texts, 1);
  h->addWidget(new IconView(MaterialIcon::Lock, 18, appColors().onSurfaceVariant));
  return row;
}

QWidget* formSwitchRow(const QString& title, const QString& subtitle, bool on, const QString& objectName,
                       std::function<void(bool)> onChanged, QCheckBox** out = nullptr) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(title, TextRole::BodyLarge));
  QLabel* sub = makeLabel(subtitle, TextRole::BodySmall, true);
  sub->setWordWrap(true);
  texts->addWidget(sub);
  h->addLayout(texts, 1);
  auto* box = new QCheckBox;
  box->setObjectName(objectName);
  box->setAccessibleName(title);
  // The state is set before the signal is connected, so building the row does not report a change
  // the user never made.
  box->setChecked(on);
  QObject::connect(box, &QCheckBox::toggled, row, [cb = std::move(onChanged)](bool v) {
    if (cb) cb(v);
  });
  h->addWidget(box);
  // Callers that update the box in place later ask for it through out; the others rebuild the
  // whole row instead.
  if (out) *out = box;
  return row;
}

// A missing id and an unknown id both give an empty string, and the caller chooses the text to
// show for that.
QString formCategoryName(const std::vector<Category>& categories, const std::optional<QString>& id) {
  for (const Category& c : categories)
    if (id && c.id == *id) return c.name;
  return QString();
}

// The result points into the given vector, so it holds just as long as that vector is unchanged.
// Use it at once and do not store it.
const Category* findCategory(const std::vector<Category>& categories, const std::optional<QString>& id) {
  for (const Category& c : categories)
    if (id && c.id == *id) return &c;
  return nullptr;
}

}  // namespace

// The banner does not remove itself when a button is clicked. It goes away when the owner sends
// values in which the suggestion is handled or absent and the category area is rebuilt.
SuggestionBanner::SuggestionBanner(const QString& categoryName, std::function<void()> onAccept,
                                   std::function<void()> onDismiss, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("suggestionBanner"));
  const ColorScheme& c = appColors();
  // The selector limits the background to the frame itself; without it the style would also reach
  // the label and the buttons inside.
  setStyleSheet(QStringLiteral("#suggestionBanner { background: %1; border-radius: 8px; }").arg(cssColor(c.primaryContainer)));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 6, 6, 6);
  QLabel* text = makeLabel(QStringLiteral("Suggested: ") + categoryName + QStringLiteral(" - use this?"), TextRole::BodySmall);
  text->setObjectName(QStringLiteral("suggestionText"));
  text->setWordWrap(true);
  h->addWidget(text, 1);
  QPushButton* accept = makeButton(QStringLiteral("Accept"), ButtonVariant::Text);
  accept->setObjectName(QStringLiteral("acceptSuggestion"));
  QPushButton* dismiss = makeButton(QStringLiteral("Dismiss"), ButtonVariant::Text);
  dismiss->setObjectName(QStringLiteral("dismissSuggestion"));
  connect(accept, &QPushButton::clicked, this, [cb = std::move(onAccept)] {
    if (cb) cb();
  });
  connect(dismiss, &QPushButton::clicked, this, [cb = std::move(onDismiss)] {
    if (cb) cb();
  });
  h->addWidget(accept);
  h->addWidget(dismiss);
}

// Shows the chosen option and opens a list to change it. The picker does not update its own text
// or selectedId_ after a choice: it reports the id, and the form replaces it with a new picker
// when the owner sends the new values.
LinkedEntityPicker::LinkedEntityPicker(const QString& label, MaterialIcon icon, std::vector<LinkedEntityOption> options,
                                       std::optional<QString> selectedId,
                                       std::function<void(std::optional<QString>)> onChanged, QWidget* parent)
    : QFrame(parent), label_(label), options_(std::move(options)), selectedId_(std::move(selectedId)),
      onChanged_(std::move(onChanged)) {
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(4, 8, 4, 8);
  h->setSpacing(12);
  h->addWidget(new IconView(icon, 22, c.primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(label, TextRole::LabelSmall, true));
  QString shown;
  for (const auto& o : options_)
    if (selectedId_ && o.id == *selectedId_) shown = o.name;
  // An id that matches no option looks the same as no selection at all: "Tap to select" in the
  // outline colour.
  QLabel* value = makeLabel(shown.isEmpty() ? QStringLiteral("Tap to select") : shown, TextRole::BodyLarge);
  value->setObjectName(QStringLiteral("linkedEntityValue"));
  if (shown.isEmpty()) value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  texts->addWidget(value);
  h->addLayout(texts, 1);
  h->addWidget(new IconView(MaterialIcon::ChevronRight, 18, c.onSurfaceVariant));
}

void LinkedEntityPicker::mouseReleaseEvent(QMouseEvent* e) {
  // Acts on release and just inside the widget, so a press can still be called off by dragging
  // away before letting go.
  if (e->button() == Qt::LeftButton && rect().contains(e->pos())) openChooser();
}

void LinkedEntityPicker::openChooser() {
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  std::vector<std::pair<QString, QString>> rows{{kNoneMarker, QStringLiteral("None")}};
  for (const auto& o : options_) rows.emplace_back(o.id, o.name);
  // The overlay is made before the rows because each row's click is connected to it. The column
  // already belongs to the list shown in it, so rows added afterwards still appear.
  ModalOverlay* overlay = showAlertDialog(this, {label_, list, {}});
  for (const auto& [id, name] : rows) {
    // "None" is ticked when nothing is selected, and another row when its id matches. A selected
    // id that is missing from the options leaves every row without a tick.
    const bool selected = id == kNoneMarker ? !selectedId_ : (selectedId_ && *selectedId_ == id);
    auto* row = new ClickableRow;
    row->setObjectName(QStringLiteral("linkedOption"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 10, 8, 10);
    h->addWidget(makeLabel(name, TextRole::BodyLarge), 1);
    if (selected) h->addWidget(new IconView(MaterialIcon::Check, 18, appColors().primary));
    // The id is copied through an initialiser because a structured binding cannot be captured
    // directly in C++17. The copy is also needed because rows is gone by the time of the click.
    connect(row, &ClickableRow::clicked, overlay, [overlay, id = id] { overlay->finish(id); });
    column->addWidget(row);
  }
  QPointer<LinkedEntityPicker> self(this);
  // An invalid result means the chooser was closed without a choice, and the selection is left
  // alone. The "None" row gives a valid result and is passed on as an empty optional, which clears
  // the link.
  connect(overlay, &ModalOverlay::finished, this, [self](const QVariant& r) {
    if (!self || !r.isValid() || !self->onChanged_) return;
    const QString id = r.toString();
    self->onChanged_(id == kNoneMarker ? std::nullopt : std::optional<QString>(id));
  });
}

// Creates the parts that stay for the life of the form and, between them, empty layouts for the
// parts that depend on the values. The order in which they are added is the order on screen. The
// closing setValues() call fills the empty layouts.
ExpenseFormFields::ExpenseFormFields(const ExpenseFormValues& values, ExpenseFormCallbacks callbacks, QWidget* parent)
    : QWidget(parent), values_(values), cb_(std::move(callbacks)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  merchant_ = new QLineEdit;
  merchant_->setObjectName(QStringLiteral("merchantField"));
  merchant_->setPlaceholderText(QStringLiteral("e.g. Walmart, Amazon"));
  merchantError_ = formErrorLine();
  merchantError_->setObjectName(QStringLiteral("merchantError"));
  auto* merchantBox = makeLabelledField(QStringLiteral("Merchant *"), merchant_);
  merchantBox->layout()->addWidget(merchantError_);
  // Uses the same check as validate(), so the message shown while typing and the final verdict
  // cannot disagree. The amount field below is set up the same way.
  recheckWhileInvalid(merchant_, [this] { showFieldError(merchantError_, merchantFieldError(merchant_->text()), merchant_); });
  column->addWidget(merchantBox);
  // textChanged also fires when code sets the text, so the owner gets this callback when it fills
  // in the field itself. The amount field behaves alike.
  connect(merchant_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (cb_.merchantChanged) cb_.merchantChanged(t);
  });

  amount_ = formAmountField(QStringLiteral("amountField"));
  amountError_ = formErrorLine();
  amountError_->setObjectName(QStringLiteral("amountError"));
  auto* amountBox = makeLabelledField(QStringLiteral("Amount *"), amount_);
  amountBox->layout()->addWidget(amountError_);
  recheckWhileInvalid(amount_, [this] { showFieldError(amountError_, amountFieldError(amount_->text()), amount_); });
  column->addWidget(amountBox);
  connect(amount_, &QLineEdit::textChanged, this, [this] {
    if (cb_.amountChanged) cb_.amountChanged();
  });

  // Filled by rebuildCategoryArea(). The other areas below work the same way, each with its own
  // method that empties and refills it.
  categoryArea_ = new QVBoxLayout;
  categoryArea_->setSpacing(8);
  column->addLayout(categoryArea_);

  dateRow_ = new QuickDateRow(values_.date, 7);
  dateRow_->setObjectName(QStringLiteral("quickDateRow"));
  dateRow_->setLongPressEnabled(true);
  connect(dateRow_, &QuickDateRow::dateSelected, this, [this](const QDateTime& d) {
    if (cb_.selectDay) cb_.selectDay(d);
  });
  connect(dateRow_, &QuickDateRow::dateLongPressed, this, [this](const QDateTime& d) {
    if (cb_.longPressDay) cb_.longPressDay(d);
  });
  connect(dateRow_, &QuickDateRow::pickRequested, this, [this] {
    if (cb_.pickDate) cb_.pickDate();
  });
  column->addWidget(dateRow_);

  timeArea_ = new QVBoxLayout;
  column->addLayout(timeArea_);
  accountArea_ = new QVBoxLayout;
  column->addLayout(accountArea_);

  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("notesField"));
  notes_->setFixedHeight(64);
  column->addWidget(makeLabelledField(QStringLiteral("Notes"), notes_));

  TagChipsField::Config tagConfig;
  tagConfig.scope = QStringLiteral("expense");
  // A stored expense gives the tag field its id and type, and tag changes are then not reported
  // through tagsChanged. A new expense has no id to attach tags to, so the chosen ids are handed
  // to the owner, who keeps them. Editing without an id falls into the second case.
  if (values_.isEditing && values_.expenseId) {
    tagConfig.transactionId = values_.expenseId;
    tagConfig.transactionType = QStringLiteral("expense");
  } else {
    tagConfig.pendingTagIds = values_.tagIds;
    tagConfig.onChanged = [this](QStringList ids) {
      if (cb_.tagsChanged) cb_.tagsChanged(ids);
    };
  }
  tags_ = new TagChipsField(tagConfig);
  column->addWidget(tags_);

  // The box is kept in pendingSwitch_ because setValues() changes it in place instead of
  // rebuilding the row.
  column->addWidget(formSwitchRow(
      QStringLiteral("Pending"), QStringLiteral("Not yet posted to my bank account"), values_.pending,
      QStringLiteral("pendingSwitch"),
      [this](bool v) {
        if (cb_.pendingChanged) cb_.pendingChanged(v);
      },
      &pendingSwitch_));

  splitArea_ = new QVBoxLayout;
  splitArea_->setSpacing(8);
  column->addLayout(splitArea_);
  extraArea_ = new QVBoxLayout;
  column->addLayout(extraArea_);
  column->addStretch(1);

  // The argument is the member itself, so the first assignment in setValues() is a
  // self-assignment, which ExpenseFormValues has to tolerate.
  setValues(values_);
}

// Brings the form into line with the owner's state. It may be called from a callback, and so from
// a click in a widget that is about to be replaced, which is why the areas are emptied with
// clearLayoutLater. Any new value that affects the display needs a line here or in one of the
// rebuild methods.
void ExpenseFormFields::setValues(const ExpenseFormValues& values) {
  values_ = values;
  rebuildCategoryArea();
  dateRow_->setSelectedDate(values_.date);
  rebuildTimeRow();
  rebuildAccountArea();
  // While editing, the tag field works from the expense's id, so there are no pending ids to put
  // back.
  if (!values_.isEditing) tags_->setPendingTagIds(values_.tagIds);
  {
    // setChecked() would otherwise emit toggled and report the owner's own value back to it as a
    // user's change, which could lead straight into another setValues() call.
    const QSignalBlocker block(pendingSwitch_);
    pendingSwitch_->setChecked(values_.pending);
  }
  // While the key stays the same the rows are left alone, so a split amount being typed in keeps
  // its focus and cursor. It also means that a changed amountText is not written to a row that
  // already exists. A key has at least two parts, so it differs from an empty splitKey_ and the
  // first call builds the section.
  if (splitStructureKey() != splitKey_) rebuildSplitSection();
  // Has to follow the possible rebuild, which replaces the label with an empty one. It runs even
  // without a rebuild, because amounts can change while the structure does not.
  updateAllocated(splitTotal(values_.splits), values_.parentAmount);
}

// Replaces whatever was in the section before. Null just empties it, and a widget that is given
// becomes a child of the form.
void ExpenseFormFields::setExtraSection(QWidget* extra) {
  clearLayoutLater(extraArea_);
  if (extra) extraArea_->addWidget(extra);
}

// Both checks run before anything is shown, so the user sees both errors at once instead of one
// after the other. Just the merchant and the amount are judged; the account, the category and the
// split total are left to the owner.
bool ExpenseFormFields::validate() {
  const auto merchantError = merchantFieldError(merchant_->text());
  const auto amountError = amountFieldError(amount_->text());
  showFieldError(merchantError_, merchantError, merchant_);
  showFieldError(amountError_, amountError, amount_);
  return !merchantError && !amountError;
}

// Builds the category part: the suggest toggle, the category field, a possible banner and, for
// three special categories, the record the expense is linked to. A split expense has its
// categories in the split rows, so the area then stays empty and the link fields go with it.
void ExpenseFormFields::rebuildCategoryArea() {
  clearLayoutLater(categoryArea_);
  if (values_.isSplit) return;
  const ColorScheme& c = appColors();
  auto* suggestRow = new QHBoxLayout;
  suggestRow->addStretch(1);
  auto* toggle = new QToolButton;
  toggle->setObjectName(QStringLiteral("autoSuggestToggle"));
  toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle->setAutoRaise(true);
  toggle->setText(values_.autoSuggest ? QStringLiteral("Auto-suggest: On") : QStringLiteral("Auto-suggest: Off"));
  toggle->setIcon(materialIcon(MaterialIcon::AutoAwesome, values_.autoSuggest ? c.primary : c.outline));
  setTextRole(toggle, TextRole::LabelMedium);
  connect(toggle, &QToolButton::clicked, this, [this] {
    if (cb_.toggleAutoSuggest) cb_.toggleAutoSuggest();
  });
  suggestRow->addWidget(toggle);
  // The row is wrapped in a widget so that the area holds widgets alone, and removing one takes
  // its children along. The account and split areas follow the same pattern.
  auto* suggestBox = new QWidget;
  suggestBox->setLayout(suggestRow);
  suggestRow->setContentsMargins(0, 0, 0, 0);
  categoryArea_->addWidget(suggestBox);

  auto* field = new CategoryPickerField(values_.categories, values_.categoryId, [this] {
    if (cb_.pickCategory) cb_.pickCategory();
  });
  field->setObjectName(QStringLiteral("categoryField"));
  categoryArea_->addWidget(field);

  // A suggestion shows until the owner marks it handled. If its category is not in the list, the
  // banner says "Unknown" instead of leaving a gap in the sentence.
  if (values_.suggestion && !values_.suggestionHandled) {
    const QString name = formCategoryName(values_.categories, values_.suggestion->categoryId);
    categoryArea_->addWidget(new SuggestionBanner(name.isEmpty() ? QStringLiteral("Unknown") : name,
                                                  [this] { if (cb_.acceptSuggestion) cb_.acceptSuggestion(); },
                                                  [this] { if (cb_.dismissSuggestion) cb_.dismissSuggestion(); }));
  }

  const std::optional<QString>& linked = values_.linkedEntityId;
  // A loan link can be chosen just while the expense is new. When editing, an existing link is
  // shown locked, and an expense without one gets no row. With no loans to choose from, a new
  // expense gets no picker either.
  if (values_.categoryId == QLatin1String("loan-payments")) {
    if (values_.isEditing && linked) {
      // Stays as the shown name if the linked loan is not in the list. The linked account below
      // has the same kind of fallback.
      QString name = QStringLiteral("Linked Loan");
      for (const auto& l : values_.loans)
        if (l.loan.id == *linked) name = l.loan.name;
      categoryArea_->addWidget(lockedRow(MaterialIcon::AccountBalance, QStringLiteral("Linked Loan"), name,
                                         QStringLiteral("lockedLoan")));
    } else if (!values_.isEditing && !values_.loans.empty()) {
      std::vector<LinkedEntityOption> options;
      for (const auto& l : values_.loans) options.push_back({l.loan.id, l.loan.name});
      auto* picker = new LinkedEntityPicker(QStringLiteral("Linked Loan"), MaterialIcon::AccountBalance, options, linked,
                                            [this](std::optional<QString> id) { if (cb_.loanChosen) cb_.loanChosen(id); });
      picker->setObjectName(QStringLiteral("loanPicker"));
      categoryArea_->addWidget(picker);
    }
  } else if (values_.categoryId == QLatin1String("internal-transfer")) {
    if (values_.isEditing && linked) {
      QString name = QStringLiteral("Linked Account");
      for (const auto& a : values_.bankAccounts)
        if (a.id == *linked) name = a.name;
      categoryArea_->addWidget(lockedRow(MaterialIcon::SwapHoriz, QStringLiteral("Transfer to"), name,
                                         QStringLiteral("lockedDestination")));
    } else if (!values_.isEditing && values_.bankAccounts.size() > 1) {
      // The account the money comes from cannot also receive it. With accounts A, B and C and A as
      // the paying account, B and C are offered. This is also why at least two accounts are
      // needed, and why a change of the paying account has to rebuild this area.
      std::vector<BankAccountWithSnapshot> others;
      for (const auto& a : values_.bankAccounts)
        if (a.id != values_.accountId) others.push_back(a);
      auto* dest = new AccountPickerField(QStringLiteral("Transfer to account *"), others, linked, [] {});
      dest->setObjectName(QStringLiteral("destinationField"));
      // The list and the current choice are copied into the handler: others is local to this
      // method, and linked is a reference to a member that the next setValues() overwrites.
      connect(dest, &SelectField::tapped, this, [this, others, linked] {
        showAccountPickerAdaptive(this, others, linked, [this](std::optional<QString> id) {
          // An empty id is ignored, so a destination can be changed here but not cleared.
          if (id && cb_.destinationChosen) cb_.destinationChosen(*id);
        });
      });
      categoryArea_->addWidget(dest);
    }
  } else if (values_.categoryId == QLatin1String("investments") && !values_.investmentAccounts.empty()) {
    std::vector<LinkedEntityOption> options;
    for (const auto& a : values_.investmentAccounts) options.push_back({a.account.id, a.account.name});
    auto* picker = new LinkedEntityPicker(QStringLiteral("Linked Investment Account"), MaterialIcon::TrendingUp, options,
                                          linked, [this](std::optional<QString> id) {
                                            if (cb_.investmentChosen) cb_.investmentChosen(id);
                                          });
    picker->setObjectName(QStringLiteral("investmentPicker"));
    categoryArea_->addWidget(picker);
  }
}

// The row is there just when the owner asks for it through showTime. Its text comes from the same
// date value the day row uses, so the owner has to keep day and time together in that one value.
void ExpenseFormFields::rebuildTimeRow() {
  clearLayoutLater(timeArea_);
  if (!values_.showTime) return;
  auto* row = new ClickableRow;
  row->setObjectName(QStringLiteral("timeRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(4, 8, 4, 8);
  h->setSpacing(12);
  h->addWidget(new IconView(MaterialIcon::Schedule, 22, appColors().onSurfaceVariant));
  h->addWidget(makeLabel(QStringLiteral("Time"), TextRole::BodyLarge), 1);
  QLabel* value = makeLabel(formatTime(values_.date.toMSecsSinceEpoch()), TextRole::BodyLarge);
  value->setObjectName(QStringLiteral("timeValue"));
  h->addWidget(value);
  h->addWidget(new IconView(MaterialIcon::ChevronRight, 16, appColors().onSurfaceVariant));
  connect(row, &ClickableRow::clicked, this, [this] {
    if (cb_.pickTime) cb_.pickTime();
  });
  timeArea_->addWidget(row);
}

void ExpenseFormFields::rebuildAccountArea() {
  clearLayoutLater(accountArea_);
  // With no accounts there is nothing to choose, so the field is left out entirely and the form
  // has no paying account.
  if (values_.bankAccounts.empty()) return;
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  auto* field = new AccountPickerField(QStringLiteral("Paid from account *"), values_.bankAccounts, values_.accountId, [] {});
  field->setObjectName(QStringLiteral("paidFromField"));
  connect(field, &SelectField::tapped, this, [this] {
    // The accounts and the selection are read from values_ when the field is tapped. As with the
    // destination, an empty id is ignored, because the field is required.
    showAccountPickerAdaptive(this, values_.bankAccounts, values_.accountId, [this](std::optional<QString> id) {
      if (id && cb_.paidFromChosen) cb_.paidFromChosen(*id);
    });
  });
  row->addWidget(field, 1);
  // The website button comes and goes with portalUrl, which is why it is rebuilt together with the
  // account field.
  if (values_.portalUrl) {
    QToolButton* web = makeIconButton(MaterialIcon::OpenInNew, QStringLiteral("Open bank website"));
    web->setObjectName(QStringLiteral("openWebsite"));
    connect(web, &QToolButton::clicked, this, [this] {
      if (cb_.openWebsite) cb_.openWebsite();
    });
    row->addWidget(web, 0, Qt::AlignBottom);
  }
  auto* box = new QWidget;
  box->setLayout(row);
  accountArea_->addWidget(box);
}

// Describes what the split section looks like, so that setValues() can tell whether it must be
// rebuilt. Two rows, one in category "food" and one without, with 12 known categories give
// "s|on|2|food|~|12"; a form that is not split gives "s|off" or "-|off". Amounts are left out on
// purpose: with them in the key, each typed digit would replace the field under the cursor.
// Anything new that changes which widgets a row has belongs in this key.
QString ExpenseFormFields::splitStructureKey() const {
  QStringList parts{values_.showSplitSwitch || values_.isSplit ? QStringLiteral("s") : QStringLiteral("-"),
                    values_.isSplit ? QStringLiteral("on") : QStringLiteral("off")};
  if (values_.isSplit) {
    parts << QString::number(values_.splits.size());
    for (const auto& s : values_.splits) parts << s.categoryId.value_or(QStringLiteral("~"));
    parts << QString::number(values_.categories.size());
  }
  return parts.join(QLatin1Char('|'));
}

void ExpenseFormFields::rebuildSplitSection() {
  // The key is stored before the early returns, so a hidden or switched-off section also counts as
  // up to date.
  splitKey_ = splitStructureKey();
  clearLayoutLater(splitArea_);
  // The old label is about to be deleted. Clearing the pointer before the returns below keeps
  // updateAllocated() from writing to it when no new label is made.
  allocated_ = nullptr;
  // An expense that is already split shows the switch even if showSplitSwitch is off, so that it
  // can be switched back.
  if (!values_.showSplitSwitch && !values_.isSplit) return;
  splitArea_->addWidget(formSwitchRow(QStringLiteral("Split this transaction"),
                                      QStringLiteral("Assign portions to different categories"), values_.isSplit,
                                      QStringLiteral("splitSwitch"), [this](bool v) {
                                        if (cb_.splitSwitched) cb_.splitSwitched(v);
                                      }));
  if (!values_.isSplit) return;
  const ColorScheme& c = appColors();
  // A split needs at least two rows. With three rows each has a remove button; once one is gone,
  // the remaining two have none.
  const bool removable = values_.splits.size() > 2;
  for (int i = 0; i < int(values_.splits.size()); ++i) {
    const SplitEntry& entry = values_.splits[size_t(i)];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("splitRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QLineEdit* amount = formAmountField(QStringLiteral("splitAmount"));
    amount->setFixedWidth(100);
    amount->setPlaceholderText(QStringLiteral("Amount"));
    // The text is set before textChanged is connected, so rebuilding the rows does not report
    // every amount as newly typed.
    amount->setText(entry.amountText);
    // The handlers of a row carry its position. That stays correct because adding or removing a
    // row changes the count in the key, which rebuilds all rows with fresh positions.
    connect(amount, &QLineEdit::textChanged, this, [this, i](const QString& t) {
      if (cb_.splitAmountChanged) cb_.splitAmountChanged(i, t);
    });
    h->addWidget(amount);
    auto* category = new ClickableRow;
    category->setObjectName(QStringLiteral("splitCategory"));
    category->setStyleSheet(QStringLiteral("#splitCategory { border: 1px solid %1; border-radius: 4px; }")
                                .arg(cssColor(c.outline)));
    auto* ch = new QHBoxLayout(category);
    ch->setContentsMargins(10, 6, 10, 6);
    ch->setSpacing(6);
    // A row without a category and a row whose category is not in the list both show "Select". The
    // pointer goes into values_ and is used just while this row is built.
    const Category* known = findCategory(values_.categories, entry.categoryId);
    if (known) {
      ch->addWidget(new CategoryColorCircle(known->color, 3));
      auto* name = new ElidedLabel(known->name);
      ch->addWidget(name, 1);
    } else {
      QLabel* select = makeLabel(QStringLiteral("Select"), TextRole::BodyMedium);
      select->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
      ch->addWidget(select, 1);
    }
    connect(category, &ClickableRow::clicked, this, [this, i] {
      if (cb_.pickSplitCategory) cb_.pickSplitCategory(i);
    });
    h->addWidget(category, 1);
    if (removable) {
      QToolButton* remove = makeIconButton(MaterialIcon::Cancel, QStringLiteral("Remove"), true, c.error);
      remove->setObjectName(QStringLiteral("removeSplit"));
      connect(remove, &QToolButton::clicked, this, [this, i] {
        if (cb_.removeSplitRow) cb_.removeSplitRow(i);
      });
      h->addWidget(remove);
    }
    splitArea_->addWidget(row);
  }
  // Made empty: setValues() fills in the text and colour through updateAllocated() right after the
  // rebuild.
  allocated_ = makeLabel(QString(), TextRole::LabelMedium);
  allocated_->setObjectName(QStringLiteral("allocatedLabel"));
  allocated_->setAlignment(Qt::AlignRight);
  splitArea_->addWidget(allocated_);
  auto* addRow = new QHBoxLayout;
  QPushButton* add = makeButton(QStringLiteral("Add Row"), ButtonVariant::Text);
  add->setObjectName(QStringLiteral("addSplitRow"));
  add->setIcon(materialIcon(MaterialIcon::Add, c.primary));
  connect(add, &QPushButton::clicked, this, [this] {
    if (cb_.addSplitRow) cb_.addSplitRow();
  });
  addRow->addWidget(add);
  addRow->addStretch(1);
  auto* addBox = new QWidget;
  addRow->setContentsMargins(0, 0, 0, 0);
  addBox->setLayout(addRow);
  splitArea_->addWidget(addBox);
}

// Changes nothing but the label, so it can run after each typed digit without disturbing the rows.
// It does nothing when there is no split section. Whether the total matches is decided by
// splitTotalAccepted, not by comparing the two numbers here.
void ExpenseFormFields::updateAllocated(double total, double parentAmount) {
  if (!allocated_) return;
  const bool off = !splitTotalAccepted(total, parentAmount);
  allocated_->setText(QStringLiteral("Allocated: ") + formatCurrency(total) + QStringLiteral(" of ") +
                      formatCurrency(parentAmount));
  // Keeps the same verdict the colour shows in a form that code can read, without having to look
  // at the style sheet.
  allocated_->setProperty("offBalance", off);
  allocated_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                                .arg(cssColor(off ? appColors().error : appColors().primary)));
}

}  // namespace cw
