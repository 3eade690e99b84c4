/*
 * Shows one charge as a card and runs the small sheets that edit its notes and reward percent. A
 * button on the card opens a sheet through openBatchSheet; the sheet writes to the database and
 * closes its route with a result, and the card's callback copies that result into its own fields,
 * renders again and calls onChanged_. Auto-categorizing takes the same last steps without a sheet,
 * once the suggestion arrives. Each write first checks that the session is unlocked, and callbacks
 * that can outlive their widget hold it in a QPointer.
 */
#include "features/expenses/ui/components/batch_detail_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/auto_categorize_service.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/expenses/payment_batch_logic.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kNotesSheetWidth = 440;

QPushButton* smallOutlined(const QString& text, MaterialIcon icon, const char* name) {
  auto* b = makeButton(text, ButtonVariant::Outlined);
  b->setObjectName(QLatin1String(name));
  b->setIcon(materialIcon(icon, appColors().primary));
  return b;
}

// Closes the sheet's frame with its result.
void closeWith(QWidget* sheet, const QVariant& result) {
  // A sheet that is not hosted in a route simply stays as it is.
  if (FormRoute* route = FormRoute::of(sheet)) route->close(result);
}

}  // namespace

// `context` is used only for messages. If it is destroyed while the model is working, the category
// is still written and both callbacks still run, so callers must guard whatever their callbacks
// touch.
void autoCategorizeCharge(QWidget* context, const std::vector<Category>& categories, const QString& chargeId,
                          const QString& merchant, std::function<void(const QString& categoryId)> onWritten,
                          std::function<void()> onFinished) {
  QPointer<QWidget> guard(context);
  auto say = [guard](const QString& text) {
    if (guard) Snackbar::show(guard, text);
  };
  // The detailed message goes to the log, while the user gets a fixed sentence.
  auto fail = [say, onFinished](const QString& message) {
    AppErrorLogger::log(QStringLiteral("Auto-categorize error"), QStringLiteral("AutoCategorizeError"), message);
    say(QStringLiteral("Auto-categorize failed. Please try again."));
    onFinished();
  };
  AutoCategorizeService::suggestCategoryId(
      categories, merchant,
      [say, chargeId, onWritten, onFinished](std::optional<QString> suggested) {
        // Having no suggestion is a normal outcome: nothing is written or logged, and onWritten is
        // not called.
        if (!suggested) {
          say(QStringLiteral("No matching category found."));
          onFinished();
          return;
        }
        try {
          // The session may have been locked while the suggestion was on its way, so it is checked
          // now and the database is fetched only here. Throwing sends this case through the same
          // log, message and onFinished as a failed write.
          if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
          creditCardsDao(AppSession::current()->database()).updateChargeCategory(chargeId, *suggested);
        } catch (const std::exception& e) {
          AppErrorLogger::log(QStringLiteral("Auto-categorize error"), e);
          say(QStringLiteral("Auto-categorize failed. Please try again."));
          onFinished();
          return;
        }
        // Called outside the try block, so an exception from the callback is not reported as a
        // failed write. It comes before onFinished so that the caller has the new category when it
        // finishes up.
        onWritten(*suggested);
        onFinished();
      },
      fail);
}

// The builder is told which form was chosen; the sheets here use that to show a drag handle only
// when they are not in a dialog.
FormRoute* openBatchSheet(QWidget* context, int dialogWidth, const std::function<QWidget*(bool asDialog)>& builder,
                          std::function<void(const QVariant&)> onClosed) {
  return openFormDialogOrSheet(context, builder, kBatchSheetBreakpoint, dialogWidth, std::move(onClosed));
}

// Installs the sheet's layout, so the sheet must not have one yet. Callers append their own fields
// to the returned column.
QVBoxLayout* makeSheetColumn(QWidget* sheet, const QString& title, bool withHandle) {
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(24, withHandle ? 12 : 24, 24, 24);
  column->setSpacing(12);
  if (withHandle) column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  column->addWidget(makeBoldLabel(title, TextRole::TitleMedium));
  return column;
}

BatchDetailRow::BatchDetailRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  row->addWidget(makeLabel(label, TextRole::BodySmall, true));
  value_ = makeLabel(value, TextRole::BodyMedium);
  value_->setObjectName(QStringLiteral("detailValue"));
  value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The value takes all the spare width, which leaves the label at its natural size.
  row->addWidget(value_, 1);
}

QString BatchDetailRow::value() const { return value_->text(); }

EditChargeNotesSheet::EditChargeNotesSheet(QString chargeId, const std::optional<QString>& notes, bool asDialog,
                                           QWidget* parent)
    : QWidget(parent), chargeId_(std::move(chargeId)) {
  setObjectName(QStringLiteral("EditChargeNotesSheet"));
  QVBoxLayout* column = makeSheetColumn(this, QStringLiteral("Edit Notes"), !asDialog);
  column->addWidget(
      makeWrappedLabel(QStringLiteral("Merchant and amount are locked for paid charges."), TextRole::BodySmall, true));
  notes_ = new NotesEdit(QStringLiteral("Notes"));
  notes_->edit()->setObjectName(QStringLiteral("chargeNotesField"));
  notes_->edit()->setPlaceholderText(QStringLiteral("Add a note about this charge..."));
  // Room for three lines of text plus 26 pixels for the surroundings: with a line spacing of 16
  // the field is 74 high.
  notes_->edit()->setFixedHeight(3 * notes_->edit()->fontMetrics().lineSpacing() + 26);
  notes_->setText(notes.value_or(QString()));
  column->addWidget(notes_);
  submit_ = new FormSubmitButton(QStringLiteral("Save"));
  connect(submit_, &FormSubmitButton::clicked, this, &EditChargeNotesSheet::save);
  column->addWidget(submit_);
  column->addStretch();
  notes_->edit()->setFocus();
}

// The isSaving check drops a second click while a write is running, and a locked session makes
// Save do nothing.
void EditChargeNotesSheet::save() {
  if (submit_->isSaving() || !AppSession::isUnlocked()) return;
  const QString text = notes_->text();
  submit_->setSaving(true);
  QPointer<EditChargeNotesSheet> self(this);
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving notes"), [&] {
    creditCardsDao(AppSession::current()->database()).updateChargeNotes(chargeId_, text);
  });
  // The sheet may have been destroyed by the time the call returns, so no member is touched before
  // this check.
  if (!self) return;
  submit_->setSaving(false);
  // After a failure the sheet stays open with the text still in it, ready for another try. An
  // emptied note closes with an empty string, which is still a valid QVariant and so differs from
  // dismissing the sheet.
  if (saved) closeWith(this, text);
}

// Only the charge's own percent fills the field. The rule's percent appears just in the line above
// it, so saving does not silently turn the rule into an override.
EditChargeRewardSheet::EditChargeRewardSheet(QString chargeId, std::optional<double> ownPercent,
                                             std::optional<double> rulePercent, bool asDialog, QWidget* parent)
    : QWidget(parent), chargeId_(std::move(chargeId)) {
  setObjectName(QStringLiteral("EditChargeRewardSheet"));
  QVBoxLayout* column = makeSheetColumn(this, QStringLiteral("Reward Percent"), !asDialog);
  auto* rule = makeWrappedLabel(rewardRuleText(rulePercent), TextRole::BodySmall, true);
  rule->setObjectName(QStringLiteral("rewardRule"));
  column->addWidget(rule);
  field_ = new QLineEdit(rewardFieldText(ownPercent));
  field_->setObjectName(QStringLiteral("rewardPercentField"));
  field_->setPlaceholderText(QStringLiteral("1.5"));
  field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditSuffix(field_, QStringLiteral("%"));
  attachInputFormatters(field_, {useFormatter(kDenyControlChars)});
  connect(field_, &QLineEdit::returnPressed, this, &EditChargeRewardSheet::save);
  column->addWidget(new DecoratedField(field_, QStringLiteral("Reward %")));
  submit_ = new FormSubmitButton(QStringLiteral("Save"));
  connect(submit_, &FormSubmitButton::clicked, this, &EditChargeRewardSheet::save);
  column->addWidget(submit_);
  // Without an own percent there is nothing to clear, so the button is not made and clear_ stays
  // null; write() checks for that.
  if (ownPercent) {
    clear_ = makeButton(QStringLiteral("Clear override (use card rule)"), ButtonVariant::Outlined);
    clear_->setObjectName(QStringLiteral("clearRewardOverride"));
    connect(clear_, &QPushButton::clicked, this, &EditChargeRewardSheet::clear);
    column->addWidget(clear_);
  }
  column->addStretch();
  field_->setFocus();
}

void EditChargeRewardSheet::save() {
  const std::optional<double> percent = parseRewardPercent(field_->text());
  // Input that does not parse leaves the sheet open and the stored percent untouched.
  if (!percent) {
    Snackbar::show(this, QStringLiteral("Enter a valid percentage, e.g. 1.5"));
    return;
  }
  write(percent, *percent);
}

// Stores no percent but closes with -1, because an invalid result already means that the sheet was
// dismissed.
void EditChargeRewardSheet::clear() { write(std::nullopt, -1); }

// `percent` is what gets stored and `result` is what the opener receives; they differ only when
// clearing. Save and Clear share this path, so the isSaving check also keeps one from starting
// during the other.
void EditChargeRewardSheet::write(std::optional<double> percent, double result) {
  if (submit_->isSaving() || !AppSession::isUnlocked()) return;
  submit_->setSaving(true);
  if (clear_) clear_->setEnabled(false);
  QPointer<EditChargeRewardSheet> self(this);
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving reward percent"), [&] {
    creditCardsDao(AppSession::current()->database()).updateChargeRewardPercent(chargeId_, percent);
  });
  if (!self) return;
  submit_->setSaving(false);
  if (clear_) clear_->setEnabled(true);
  if (saved) closeWith(this, result);
}

// Notes, category name and own percent are copied out of the row into separate members, because
// the card changes them itself after an edit.
ChargeDetailInlineCard::ChargeDetailInlineCard(const CcChargeRow& charge, std::function<void()> onClose,
                                               std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent),
      charge_(charge),
      onClose_(std::move(onClose)),
      onChanged_(std::move(onChanged)),
      notes_(charge.notes),
      categoryName_(charge.categoryName),
      manualRewardPercent_(charge.manualRewardPercent) {
  setObjectName(QStringLiteral("ChargeDetailInlineCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("inlineCardBox"));
  box->setStyleSheet(QStringLiteral("#inlineCardBox { border: 1px solid %1; border-radius: 12px; background: %2; }")
                         .arg(cssColor(appColors().outlineVariant), cssColor(appColors().surface)));
  body_ = new QVBoxLayout(box);
  body_->setContentsMargins(16, 12, 12, 16);
  body_->setSpacing(8);
  outer->addWidget(box);
  outer->addStretch();

  // The categories are read once, to offer the model its choices and to turn the id it picks into
  // a name. If the session is locked or the read fails, the list stays empty and the card is still
  // shown.
  if (AppSession::isUnlocked()) {
    try {
      categories_ = categoriesDao(AppSession::current()->database()).categories();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading categories"), e);
    }
  }
  // The card is drawn before availability is known, so it does not wait for the answer; the second
  // render adds the button if a model is available.
  render();
  QPointer<ChargeDetailInlineCard> self(this);
  AutoCategorizeService::isAvailable([self](bool available) {
    if (!self) return;
    self->aiAvailable_ = available;
    self->render();
  });
}

// Expects the same charge as before: notes_, categoryName_ and manualRewardPercent_ are left
// alone, so with another charge they would still show the previous one's values.
void ChargeDetailInlineCard::setCharge(const CcChargeRow& charge) {
  if (charge == charge_) return;
  charge_ = charge;
  render();
}

std::optional<double> ChargeDetailInlineCard::effectiveRewardPercent() const {
  // The test is for presence, so an own percent of 0 still wins over the rule. With an own 3 and a
  // rule of 1.5 the result is 3, and once the own percent is cleared it is 1.5. With neither, the
  // rewards row is left out.
  return manualRewardPercent_ ? manualRewardPercent_ : charge_.rewardPercent;
}

bool ChargeDetailInlineCard::autoCategorizeOffered() const { return aiAvailable_ && charge_.amount >= 0; }

// Rebuilds the whole body from the members, so every change of state is followed by a call to it.
// It can run inside the click of the Auto Categorize button it is replacing, which is why the old
// widgets must not be deleted on the spot.
void ChargeDetailInlineCard::render() {
  clearLayoutLater(body_);
  const ColorScheme& c = appColors();
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  auto* merchant = new ElidedLabel(charge_.merchant);
  merchant->setObjectName(QStringLiteral("cardMerchant"));
  setTextRole(merchant, TextRole::TitleMedium);
  merchant->setStyleSheet(QStringLiteral("font-weight: bold;"));
  top->addWidget(merchant, 1);
  top->addWidget(makeChargeAmountLabel(charge_.amount, TextRole::TitleMedium, true));
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
  close->setObjectName(QStringLiteral("closeInlineCard"));
  connect(close, &QToolButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  top->addWidget(close);
  body_->addLayout(top);
  body_->addWidget(makeLabel(formatDate(charge_.chargeDate), TextRole::BodySmall, true));
  if (charge_.subscriptionFlag) body_->addWidget(new SubscriptionChip(*charge_.subscriptionFlag));
  if (categoryName_) {
    auto* row = new BatchDetailRow(QStringLiteral("Category"), *categoryName_);
    row->setObjectName(QStringLiteral("categoryRow"));
    body_->addWidget(row);
  }
  if (const std::optional<double> pct = effectiveRewardPercent()) {
    auto* row = new BatchDetailRow(QStringLiteral("Rewards"),
                                   rewardLine(charge_.amount, *pct, manualRewardPercent_.has_value()));
    row->setObjectName(QStringLiteral("rewardsRow"));
    body_->addWidget(row);
  }
  if (notes_ && !notes_->isEmpty()) {
    body_->addWidget(makeLabel(QStringLiteral("Notes"), TextRole::LabelMedium, true));
    auto* notes = makeWrappedLabel(*notes_, TextRole::BodyMedium);
    notes->setObjectName(QStringLiteral("cardNotes"));
    body_->addWidget(notes);
  }
  body_->addWidget(makeDivider());

  auto* actionsHost = new QWidget;
  auto* actions = new FlowLayout(actionsHost, 8, 8);
  actions->setContentsMargins(0, 4, 0, 0);
  const bool hasNotes = notes_ && !notes_->isEmpty();
  QPushButton* notesButton = smallOutlined(hasNotes ? QStringLiteral("Edit Notes") : QStringLiteral("Add Notes"),
                                           MaterialIcon::EditNote, "notesAction");
  connect(notesButton, &QPushButton::clicked, this, [this] { editNotes(); });
  actions->addWidget(notesButton);
  QPushButton* rewardButton =
      smallOutlined(manualRewardPercent_ ? QStringLiteral("Edit Reward %") : QStringLiteral("Set Reward %"),
                    MaterialIcon::Percent, "rewardAction");
  connect(rewardButton, &QPushButton::clicked, this, [this] { editRewardPercent(); });
  actions->addWidget(rewardButton);
  // A credit's category follows its credit type, so the model is not asked.
  if (autoCategorizeOffered()) {
    QPushButton* ai = smallOutlined(QStringLiteral("Auto Categorize"), MaterialIcon::AutoAwesome, "autoCategorize");
    // While a request runs, the button stays in place but disabled, with a spinner where its icon
    // was. The render after the request builds a normal button again.
    if (categorizing_) {
      ai->setEnabled(false);
      ai->setIcon(QIcon());
      auto* spin = new QHBoxLayout(ai);
      spin->setContentsMargins(10, 0, 0, 0);
      spin->addWidget(new BusySpinner(14, c.primary), 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    connect(ai, &QPushButton::clicked, this, [this] { autoCategorize(); });
    actions->addWidget(ai);
  }
  body_->addWidget(actionsHost);
}

// The builder gets copies of the id and notes and does not reach into the card. The result handler
// checks `self`, as the card can be gone before the sheet closes.
FormRoute* ChargeDetailInlineCard::editNotes() {
  QPointer<ChargeDetailInlineCard> self(this);
  const QString id = charge_.id;
  const std::optional<QString> notes = notes_;
  return openBatchSheet(
      this, kNotesSheetWidth,
      [id, notes](bool asDialog) -> QWidget* { return new EditChargeNotesSheet(id, notes, asDialog); },
      [self](const QVariant& result) {
        // An invalid result means the sheet was dismissed, so nothing changes and onChanged_ is
        // not called.
        if (!self || !result.isValid()) return;
        const QString trimmed = result.toString().trimmed();
        // The sheet returns the text as typed, and the card keeps it trimmed. Text of only spaces
        // becomes no notes at all, which hides the section and turns the button back to "Add
        // Notes".
        self->notes_ = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        self->render();
        if (self->onChanged_) self->onChanged_();
      });
}

FormRoute* ChargeDetailInlineCard::editRewardPercent() {
  QPointer<ChargeDetailInlineCard> self(this);
  const QString id = charge_.id;
  const std::optional<double> own = manualRewardPercent_;
  const std::optional<double> rule = charge_.rewardPercent;
  return openBatchSheet(
      this, kNotesSheetWidth,
      [id, own, rule](bool asDialog) -> QWidget* { return new EditChargeRewardSheet(id, own, rule, asDialog); },
      [self](const QVariant& result) {
        if (!self || !result.isValid()) return;
        const double value = result.toDouble();
        // Turns the sheet's -1 back into "no own percent", after which effectiveRewardPercent
        // falls back to the card rule. The exact comparison works because the value is passed
        // through unchanged, not calculated.
        self->manualRewardPercent_ = value == -1 ? std::nullopt : std::optional<double>(value);
        self->render();
        if (self->onChanged_) self->onChanged_();
      });
}

void ChargeDetailInlineCard::autoCategorize() {
  // This method is public, so the disabled button alone would not prevent a second request or one
  // for a credit.
  if (categorizing_ || !autoCategorizeOffered()) return;
  // Set before the request starts: if the callback ran at once, setting the flag afterwards would
  // leave the spinner on for good.
  categorizing_ = true;
  render();
  QPointer<ChargeDetailInlineCard> self(this);
  autoCategorizeCharge(
      this, categories_, charge_.id, charge_.merchant,
      [self](const QString& id) {
        if (!self) return;
        // An id that is not in the loaded list leaves the old name in place. No render is needed
        // here, because the finishing callback follows directly and does it.
        for (const Category& c : self->categories_)
          if (c.id == id) self->categoryName_ = c.name;
        if (self->onChanged_) self->onChanged_();
      },
      [self] {
        if (!self) return;
        // Runs after success, no match and failure alike, so the button becomes usable again in
        // each case.
        self->categorizing_ = false;
        self->render();
      });
}

}  // namespace cw
