/*
 * Builds the paycheck form once and then keeps it in step with a PaycheckFormState owned
 * elsewhere. Typed text goes straight from the fields into that state, while menus, dates, splits
 * and buttons call an action and leave it to the owner to change the state and call refresh. Fixed
 * widgets are updated in place; split cards, investment and deduction sections and source
 * suggestions are thrown away and built again inside slots that hold their position in the column.
 * Validation messages are kept in errors_, so they survive a refresh until showErrors replaces
 * them or their list changes length.
 */
#include "features/income/ui/components/income_period_form.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/income/ui/components/first_entry_type_prompt.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/components/source_options_view.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A layout cannot be hidden, so this hides the holder widget around it. Pass just slots made by
// addFormSlot: given the form's own column, it would hide the whole form.
void setSlotShown(QVBoxLayout* slot, bool shown) { slot->parentWidget()->setVisible(shown); }

// Notes keep line breaks but no other control characters, and 500 at most.
QString cleanNotes(const QString& text) {
  // Tabs and carriage returns are control characters too, so "a\tb\nc" comes out as "ab\nc".
  QString out;
  out.reserve(text.size());
  for (QChar ch : text)
    if (ch == u'\n' || !(ch.category() == QChar::Other_Control)) out.append(ch);
  // The cut comes after the filtering, so removed characters do not use up the 500.
  return out.left(500);
}

}  // namespace

// The state is held by reference and must outlive the form. Whether it is an edit decides here,
// once, which widgets exist: when editing, prompt_, splits_, addSplit_, investment_ and
// deductions_ stay null, and the methods that use them test for that.
IncomePeriodForm::IncomePeriodForm(PaycheckFormState& state, IncomePeriodFormActions actions,
                                   QWidget* attachmentControl, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("IncomePeriodForm"));
  const bool editing = state_.isEditing();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  templateSlot_ = addFormSlot(column);
  // Hidden while empty, since a visible empty holder would still cost the column one extra spacing
  // at the top.
  setSlotShown(templateSlot_, false);

  if (!editing) {
    prompt_ = new FirstEntryTypePrompt([this](const QString& type) {
      if (actions_.promptType) actions_.promptType(type);
    });
    column->addWidget(prompt_);
  }

  amount_ = makeAmountInput(QStringLiteral("Income Amount *"), QStringLiteral("Amount deposited / take-home"),
                            state_.amountText, [this](const QString& t) { state_.amountText = t; });
  amount_->setObjectName(QStringLiteral("incomeAmount"));
  column->addWidget(amount_);

  type_ = new FormMenu(QStringLiteral("Income Type"));
  type_->setObjectName(QStringLiteral("incomeType"));
  connect(type_, &FormMenu::chosen, this, [this](const QString& key) {
    if (actions_.menuType) actions_.menuType(key);
  });
  column->addWidget(type_);

  auto* dateBox = new QWidget;
  auto* dateColumn = new QVBoxLayout(dateBox);
  dateColumn->setContentsMargins(0, 0, 0, 0);
  dateColumn->setSpacing(4);
  dateColumn->addWidget(makeLabel(QStringLiteral("Pay date"), TextRole::LabelMedium, true));
  dateRow_ = new QuickDateRow(state_.payDate, 7);
  dateRow_->setObjectName(QStringLiteral("payDateRow"));
  connect(dateRow_, &QuickDateRow::dateSelected, this, [this](const QDateTime& d) {
    if (actions_.day) actions_.day(d);
  });
  connect(dateRow_, &QuickDateRow::pickRequested, this, [this] {
    if (actions_.pickDate) actions_.pickDate();
  });
  dateColumn->addWidget(dateRow_);
  column->addWidget(dateBox);

  deposit_ = new FormMenu(QStringLiteral("Deposited to account *"));
  deposit_->setObjectName(QStringLiteral("depositAccount"));
  deposit_->combo()->setIconSize(QSize(18, 18));
  connect(deposit_, &FormMenu::chosen, this, [this](const QString& id) {
    if (actions_.depositAccount) actions_.depositAccount(id);
  });
  column->addWidget(deposit_);
  if (!editing) {
    splits_ = addFormSlot(column);
    addSplit_ = makeButton(QStringLiteral("Split to another account"), ButtonVariant::Text);
    addSplit_->setObjectName(QStringLiteral("addSplit"));
    addSplit_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
    connect(addSplit_, &QPushButton::clicked, this, [this] {
      if (auto run = postFrameCallbackOpt(this, actions_.addSplit)) run();
    });
    column->addWidget(addSplit_, 0, Qt::AlignLeft);
  }

  source_ = new FormTextInput(QStringLiteral("Employer / Client"), QStringLiteral("Optional - e.g. Acme Corp"));
  source_->setObjectName(QStringLiteral("incomeSource"));
  source_->edit()->setMaxLength(128);
  // The text must be set before textChanged is connected. That handler runs rebuildSuggestions,
  // which needs the suggestions_ slot, and the slot is created only further down.
  source_->edit()->setText(state_.sourceText);
  attachInputFormatters(source_->edit(), {useFormatter(kDenyControlChars), capitalizeWords()});
  // QLineEdit has no signal for gaining focus, so eventFilter watches for it and for its loss.
  source_->edit()->installEventFilter(this);
  connect(source_->edit(), &QLineEdit::textChanged, this, [this](const QString& t) {
    state_.sourceText = t;
    rebuildSuggestions();
  });
  // Return takes the first match for the current text, filtered the same way as the visible list.
  // With no match the key does nothing here.
  connect(source_->edit(), &QLineEdit::returnPressed, this, [this] {
    const auto shown = filterSourceOptions(state_.sourceSuggestions, state_.sourceText);
    if (shown.empty()) return;
    const IncomePrefill pick = shown.front();
    // A changed text fires textChanged, so state_.sourceText has been updated by the time
    // sourcePicked runs.
    syncText(source_->edit(), pick.incomeSource);
    if (actions_.sourcePicked) actions_.sourcePicked(pick);
  });
  column->addWidget(source_);
  suggestions_ = addFormSlot(column);
  setSlotShown(suggestions_, false);

  gross_ = makeAmountInput(QStringLiteral("Gross / Pre-tax Amount"), QStringLiteral("Optional - from your pay statement"),
                           state_.grossText, [this](const QString& t) { state_.grossText = t; });
  gross_->setObjectName(QStringLiteral("grossAmount"));
  column->addWidget(gross_);

  if (!editing) {
    investment_ = addFormSlot(column);
    deductions_ = addFormSlot(column);
  }

  auto* notesBox = new QWidget;
  auto* notesColumn = new QVBoxLayout(notesBox);
  notesColumn->setContentsMargins(0, 0, 0, 0);
  notesColumn->setSpacing(4);
  notesColumn->addWidget(makeLabel(QStringLiteral("Notes"), TextRole::LabelMedium, true));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("incomeNotes"));
  nameField(notes_, QStringLiteral("Notes"));
  notes_->setPlaceholderText(QStringLiteral("Optional - e.g. includes annual bonus"));
  notes_->setTabChangesFocus(true);
  // Room for two lines plus 24 pixels: a line spacing of 18 gives a height of 60.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 24);
  notes_->setPlainText(state_.notesText);
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = notes_->toPlainText();
    const QString clean = cleanNotes(text);
    if (clean != text) {
      // Without the blocker, setPlainText would emit textChanged and enter this handler again. It
      // also puts the cursor back at the start, hence the move to the end, where typing can go on.
      const QSignalBlocker block(notes_);
      notes_->setPlainText(clean);
      notes_->moveCursor(QTextCursor::End);
    }
    state_.notesText = clean;
  });
  notesColumn->addWidget(notes_);
  notesError_ = makeLabel(QString(), TextRole::BodySmall);
  notesError_->setProperty("errorText", true);
  notesError_->hide();
  notesColumn->addWidget(notesError_);
  column->addWidget(notesBox);

  if (attachmentControl) column->addWidget(attachmentControl);

  status_ = new SegmentedButton({{QStringLiteral("pending"), QStringLiteral("Pending"), MaterialIcon::Schedule},
                                 {QStringLiteral("posted"), QStringLiteral("Posted"), MaterialIcon::Check}});
  status_->setObjectName(QStringLiteral("incomeStatus"));
  connect(status_, &SegmentedButton::chosen, this, [this](const QString& value) {
    if (actions_.status) actions_.status(value);
  });
  column->addWidget(status_, 0, Qt::AlignLeft);

  save_ = makeButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Log Paycheck & See Breakdown"),
                     ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("savePaycheck"));
  save_->setMinimumHeight(44);
  // The spinner lives in a layout inside the button itself, so it turns in the middle of the
  // button while setSaving has blanked the text.
  auto* inside = new QHBoxLayout(save_);
  inside->setContentsMargins(0, 0, 0, 0);
  spinner_ = new BusySpinner(20, appColors().onPrimary);
  spinner_->hide();
  inside->addWidget(spinner_, 0, Qt::AlignCenter);
  connect(save_, &QPushButton::clicked, this, [this] {
    if (actions_.save) actions_.save();
  });
  column->addWidget(save_);
  column->addStretch();

  // Must stay last: refresh uses the fields, menus and slots created above without testing most of
  // them for null.
  refresh();
}

// A second call replaces the earlier bar. When editing, or for a null bar, nothing happens, and a
// bar passed then is not adopted, so it remains the caller's to delete.
void IncomePeriodForm::setTemplateBar(QWidget* bar) {
  if (state_.isEditing() || !bar) return;
  clearLayoutLater(templateSlot_);
  templateSlot_->addWidget(bar);
  setSlotShown(templateSlot_, true);
}

// Setting an equal text would still move the cursor to the end and drop the selection and undo
// history, so a refresh in the middle of typing must leave the field alone.
void IncomePeriodForm::syncText(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

// May be called at any time after construction and as often as needed. Text that differs is
// written through the normal change handlers, which store it back into the state.
void IncomePeriodForm::refresh() {
  // Texts set from outside (a picked source, a template) show at once.
  syncText(amount_->edit(), state_.amountText);
  syncText(gross_->edit(), state_.grossText);
  syncText(source_->edit(), state_.sourceText);
  if (notes_->toPlainText() != state_.notesText) notes_->setPlainText(state_.notesText);

  std::vector<std::pair<QString, QString>> types;
  // The menu takes the label first and the key second, the reverse of what paycheckIncomeTypes
  // yields.
  for (const auto& [key, label] : paycheckIncomeTypes()) types.emplace_back(label, key);
  if (prompt_) {
    // Once shown, an answered prompt stays in place (as a short note) so the
    // fields under the pointer do not jump up.
    if (state_.showTypePrompt) promptShown_ = true;
    // promptShown_ is never reset. A prompt that was up and then answered is settled and stays
    // visible; one that was never asked for stays hidden.
    if (!state_.showTypePrompt && promptShown_) {
      // Starts as the raw key, so a type that is not in the list still gives the note some text.
      QString chosen = state_.incomeType;
      for (const auto& [label, key] : types)
        if (key == state_.incomeType) chosen = label;
      prompt_->settle(chosen);
    }
    prompt_->setVisible(state_.showTypePrompt || promptShown_);
  }
  type_->setEntries(types, state_.incomeType, QString());
  dateRow_->setSelectedDate(state_.payDate);

  // Without bank accounts there is nothing to choose or split between, so this menu and the split
  // button both disappear.
  deposit_->setVisible(!state_.bankAccounts.empty());
  deposit_->labelWidget()->setText(state_.splits.empty() ? QStringLiteral("Deposited to account *")
                                                          : QStringLiteral("Primary account *"));
  std::vector<std::pair<QString, QString>> accounts;
  for (const auto& a : state_.bankAccounts) accounts.emplace_back(bankAccountMenuText(a), a.id);
  deposit_->setEntries(accounts, state_.bankAccountId, QStringLiteral("Choose an account"));
  // Icons belong to the combo's items, so they are applied after setEntries, to whatever items it
  // then holds.
  for (int i = 0; i < deposit_->combo()->count(); ++i)
    deposit_->combo()->setItemIcon(i, materialIcon(MaterialIcon::AccountBalance, appColors().onSurfaceVariant));
  deposit_->setError(errors_.depositAccount);
  if (addSplit_) {
    addSplit_->setVisible(!state_.bankAccounts.empty());
    addSplit_->setEnabled(bool(actions_.addSplit) && state_.canAddSplit());
  }

  amount_->setError(errors_.amount);
  gross_->setError(errors_.gross);
  notesError_->setText(errors_.notes);
  notesError_->setVisible(!errors_.notes.isEmpty());
  status_->setSelected(state_.status());

  rebuildSplits();
  rebuildSections();
  rebuildSuggestions();
}

// The errors are copied and shown by a full refresh; passing a default PaycheckFormErrors clears
// the messages.
void IncomePeriodForm::showErrors(const PaycheckFormErrors& errors) {
  errors_ = errors;
  refresh();
}

void IncomePeriodForm::setSaving(bool saving) {
  save_->setEnabled(!saving);
  // A button reads a single ampersand as a shortcut marker, so the caption goes through
  // literalAmpersands before it is restored.
  save_->setText(saving ? QString()
                        : literalAmpersands(state_.isEditing() ? QStringLiteral("Save Changes")
                                                               : QStringLiteral("Log Paycheck & See Breakdown")));
  spinner_->setVisible(saving);
}

// Builds one card per split from scratch. When editing there is no slot, and splits are not shown
// at all.
void IncomePeriodForm::rebuildSplits() {
  if (!splits_) return;
  clearLayoutLater(splits_);
  // Messages belong to the cards they were found on; a changed list drops them.
  if (errors_.splits.size() != state_.splits.size()) errors_.splits.clear();
  for (int i = 0; i < int(state_.splits.size()); ++i) {
    // After the check above, the error list is either as long as the splits or empty. With three
    // splits and a dropped list, cards 0 to 2 each get a blank Split, meaning no message.
    const auto e = i < int(errors_.splits.size()) ? errors_.splits[size_t(i)] : PaycheckFormErrors::Split{};
    // Each card keeps its own copy of the callbacks and the index it was built with. After a split
    // is removed the cards have to be rebuilt: once split 0 is gone, the old card 2 stands for
    // split 1 but would still report 2.
    auto remove = actions_.removeSplit;
    auto account = actions_.splitAccount;
    splits_->addWidget(new SplitCard(
        i, state_.splits[size_t(i)], state_.splitAccountChoices(i), {e.account, e.amount},
        remove ? postFrameCallbackOpt(this, [remove, i] { remove(i); }) : std::function<void()>(),
        [account, i](const QString& id) {
          if (account) account(i, id);
        }));
  }
  setSlotShown(splits_, !state_.splits.empty());
}

// Both slots exist only for a new paycheck. The investment section appears when there are
// investment accounts, whereas the deduction section is present in every rebuild.
void IncomePeriodForm::rebuildSections() {
  if (!investment_ || !deductions_) return;
  if (errors_.deductions.size() != state_.deductions.size()) errors_.deductions.clear();
  if (errors_.contribs.size() != state_.invContribs.size()) errors_.contribs.clear();
  clearLayoutLater(investment_);
  if (!state_.investmentAccounts.empty())
    investment_->addWidget(new IncomeInvestmentSection(state_, errors_.contribs, actions_));
  setSlotShown(investment_, !state_.investmentAccounts.empty());
  clearLayoutLater(deductions_);
  deductions_->addWidget(new IncomeDeductionSection(state_, errors_.deductions, actions_));
}

// Runs on typing, on focus changes and on refresh. The list shows only while sourceFocused_ is set
// and at least one suggestion matches the text.
void IncomePeriodForm::rebuildSuggestions() {
  clearLayoutLater(suggestions_);
  const auto shown = filterSourceOptions(state_.sourceSuggestions, state_.sourceText);
  const bool visible = sourceFocused_ && !shown.empty();
  if (visible)
    suggestions_->addWidget(new SourceOptionsView(shown, [this](const IncomePrefill& pick) {
      syncText(source_->edit(), pick.incomeSource);
      // Cleared after syncText, whose textChanged may just have rebuilt the list as visible. The
      // rebuild below then closes it, even if the field keeps the keyboard focus; the next FocusIn
      // opens it again.
      sourceFocused_ = false;
      if (actions_.sourcePicked) actions_.sourcePicked(pick);
      rebuildSuggestions();
    }));
  setSlotShown(suggestions_, visible);
}

// Only notes the focus change and passes the event on, so the field still handles it as usual.
bool IncomePeriodForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == source_->edit() && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    sourceFocused_ = e->type() == QEvent::FocusIn;
    rebuildSuggestions();
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace cw
