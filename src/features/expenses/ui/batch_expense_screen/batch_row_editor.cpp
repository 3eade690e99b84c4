/*
 * Edits one batch row on working copies and hands the result back in a single callback. The
 * constructor splits the row's values into members, builds the form and then looks up whether
 * scheduled payments exist for the month. Changes of date, income flag or link update these
 * members and rebuild the parts that depend on them. Closing with Cancel leaves the caller's row
 * alone, as values leave the editor only in save(). Handlers for dialogs that may finish later
 * hold a guarded pointer, since the editor can be gone by then.
 */
#include "features/expenses/ui/batch_expense_screen/batch_row_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "features/expenses/expense_save_handler.h"
#include "features/expenses/ui/batch_expense_screen/batch_grid.h"
#include "features/expenses/ui/components/batch_detail_card.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/form_frame.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/scheduled_bill_picker.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QDate kRowEditorFirstDay(2000, 1, 1);
constexpr double kRowEditorSheetShare = 0.85;
// Added to the form width both for the dialog's minimum width and for the frame that opens it, so
// the two stay in step.
constexpr int kDialogPadding = 48;
constexpr int kWrapAllowance = 72;

QDateTime midnightOf(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

// Asks for the whole form's height (a plain scroll area caps its wish), so
// the dialog only scrolls when the window is too short.
class FormScroll : public QScrollArea {
 public:
  // Measures the form itself, preferring its height for a width because wrapped content grows
  // taller when narrow.
  QSize sizeHint() const override {
    QSize s = QScrollArea::sizeHint();
    if (const QWidget* w = widget()) {
      // Before the first layout the viewport may still be tiny, which would give a far too tall
      // result, so the form width is the least assumed.
      const int width = std::max(viewport()->width(), BatchRowEditor::kFormWidth);
      // The day chips' wrap is estimated short by about a line.
      s.setHeight((w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height()) + kWrapAllowance);
    }
    return s;
  }
};

}  // namespace

// `values_` takes over the input first and the other members read from it, not from the moved-from
// input; it must therefore stay declared before them, as members are initialised in declaration
// order. It is kept unchanged as the base for save().
BatchRowEditor::BatchRowEditor(BatchRowEditorInput input, BatchRowUpdate onUpdate, bool asSheet, QWidget* parent)
    : QWidget(parent),
      values_(std::move(input.values)),
      onUpdate_(std::move(onUpdate)),
      isCard_(input.isCard),
      date_(midnightOf(values_.date.date())),
      categoryId_(values_.categoryId),
      sourceType_(values_.sourceType),
      cashbackType_(values_.cashbackType),
      subscriptionId_(values_.subscriptionId),
      localBillId_(values_.localBillId),
      pending_(values_.isPending),
      isIncome_(values_.isIncome),
      categories_(std::move(input.categories)) {
  setObjectName(QStringLiteral("BatchRowEditor"));
  try {
    customTypes_ = AppConfigDao(AppSession::current()->database()).getCustomSourceTypes();
  } catch (const std::exception&) {
    // The editor still opens when the custom types can't be read; the income list then has just
    // the built-in types, and a custom type the row already has is not among its entries.
    customTypes_.clear();
  }

  QVBoxLayout* outer = makeSheetColumn(this, QStringLiteral("Edit Row"), asSheet);
  auto* scroll = new FormScroll;
  scroll->setObjectName(QStringLiteral("editRowScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  buildForm(column);
  column->addStretch(1);
  scroll->setWidget(form);
  outer->addWidget(scroll, 1);

  QPushButton* cancel = makeButton(QStringLiteral("Cancel"), asSheet ? ButtonVariant::Outlined : ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("cancelEdit"));
  QPushButton* update = makeButton(QStringLiteral("Update Row"), asSheet ? ButtonVariant::Filled : ButtonVariant::Text);
  update->setObjectName(QStringLiteral("updateRow"));
  connect(cancel, &QPushButton::clicked, this, [this] { closeScreen(this); });
  connect(update, &QPushButton::clicked, this, [this] { save(); });
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  if (asSheet) {
    buttons->addWidget(cancel, 1);
    buttons->addWidget(update, 1);
  } else {
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(update);
  }
  outer->addLayout(buttons);
  if (!asSheet) setMinimumWidth(kFormWidth + kDialogPadding);
  // sizeHint() reads this back to tell a sheet from a dialog.
  setProperty("asSheet", asSheet);
  // Comes last because it fills the slot that buildForm creates.
  refreshScheduledOptions();
}

// Creates the fields from the working copies. Both check boxes get their state before they are
// connected, so opening the editor neither runs setIncome nor counts as setting pending by hand.
void BatchRowEditor::buildForm(QVBoxLayout* column) {
  dates_ = new QuickDateRow(date_, 7);
  dates_->setObjectName(QStringLiteral("editDates"));
  connect(dates_, &QuickDateRow::dateSelected, this, [this](const QDateTime& day) { selectDay(day); });
  connect(dates_, &QuickDateRow::pickRequested, this, [this] { pickDate(); });
  column->addWidget(dates_);

  merchant_ = new QLineEdit(values_.merchant);
  merchant_->setObjectName(QStringLiteral("editMerchant"));
  attachInputFormatters(merchant_, {useFormatter(kDenyControlChars)});
  column->addWidget(makeLabelledField(QStringLiteral("Merchant *"), merchant_));

  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("editAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(amount_, QStringLiteral("$ "));
  attachInputFormatters(amount_, {useFormatter(CurrencyAmountFormatter{})});
  // The formatter is already attached here, so a plain `setText` would run the stored amount
  // through it.
  setTextAsGiven(amount_, values_.amountText);
  column->addWidget(makeLabelledField(QStringLiteral("Amount *"), amount_));

  // A fixed place in the column. rebuildDropDown swaps what is inside, and the field keeps its
  // position between amount and notes.
  auto* dropDownSlot = new QWidget;
  dropDownHolder_ = new QVBoxLayout(dropDownSlot);
  dropDownHolder_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(dropDownSlot);
  rebuildDropDown();

  notes_ = new QLineEdit(values_.notes);
  notes_->setObjectName(QStringLiteral("editNotes"));
  attachInputFormatters(notes_, {useFormatter(kDenyControlChars)});
  column->addWidget(makeLabelledField(QStringLiteral("Notes"), notes_));

  income_ = new QCheckBox;
  income_->setObjectName(QStringLiteral("editIncome"));
  income_->setChecked(isIncome_);
  connect(income_, &QCheckBox::toggled, this, [this](bool on) { setIncome(on); });
  column->addWidget(makeSwitchRow(isCard_ ? QStringLiteral("Cashback") : QStringLiteral("Income"),
                                  isCard_ ? QStringLiteral("Credit, refund, or cashback on this card")
                                          : QStringLiteral("Money received or moved in"),
                                  income_));
  pendingBox_ = new QCheckBox;
  pendingBox_->setObjectName(QStringLiteral("editPending"));
  pendingBox_->setChecked(pending_.pending());
  connect(pendingBox_, &QCheckBox::toggled, this, [this](bool on) { setPendingByHand(on); });
  column->addWidget(
      makeSwitchRow(QStringLiteral("Pending"), QStringLiteral("Not yet posted to my bank account"), pendingBox_));

  auto* slot = new QWidget;
  auto* slotLayout = new QVBoxLayout(slot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(slot);
  // Points to the lasting slot and not to the button in it, which is made anew on each update. It
  // is null until here, and updateScheduledLine returns early on that.
  scheduledLine_ = slot;
}

// Replaces the drop-down to fit the present flag, categories and choices. The old one is taken out
// at once, so two never show together, but is deleted later: this can run while a signal of the
// old box is still being handled.
void BatchRowEditor::rebuildDropDown() {
  if (dropDownBox_) {
    dropDownBox_->hide();
    dropDownBox_->setParent(nullptr);
    dropDownBox_->deleteLater();
  }
  // The `false` leaves out "Add Type", in line with the empty `addSourceType` below.
  QComboBox* combo = makeBatchRowDropDown(isCard_, isIncome_, categories_, customTypes_, false, categoryId_,
                                          sourceType_, cashbackType_);
  connectBatchDropDown(combo, this,
                       {.setCategory = [this](const std::optional<QString>& id) { categoryId_ = id; },
                        .setSourceType = [this](const QString& code) { sourceType_ = code; },
                        .setCashbackType = [this](const QString& code) { cashbackType_ = code; },
                        .addCategory = [this] { addNewCategory(); },
                        .addSourceType = {}});
  dropDownBox_ = makeLabelledField(batchDropDownLabel(isCard_, isIncome_), combo);
  dropDownHolder_->addWidget(dropDownBox_);
}

// Asks again for the month of the current date. A failed lookup counts as no options, which hides
// the line unless the row is already linked.
void BatchRowEditor::refreshScheduledOptions() {
  try {
    hasScheduledOptions_ = hasScheduledPaymentOptions(billingMonthOf(date_));
  } catch (const std::exception&) {
    hasScheduledOptions_ = false;
  }
  updateScheduledLine();
}

void BatchRowEditor::updateScheduledLine() {
  if (!scheduledLine_) return;
  QLayout* slot = scheduledLine_->layout();
  // The line is rebuilt from scratch. The old button goes later rather than now, since its own
  // click may have led here through the picker.
  clearLayoutLater(slot);
  const bool linked = localBillId_ || subscriptionId_;
  // A linked row keeps the line even in a month without options, so that the link can still be
  // seen and changed. Income never shows it.
  const bool shown = !isIncome_ && (hasScheduledOptions_ || linked);
  scheduledLine_->setVisible(shown);
  if (!shown) return;
  const ColorScheme& c = appColors();
  auto* line = new QPushButton;
  line->setObjectName(QStringLiteral("scheduledLink"));
  line->setFlat(true);
  line->setCursor(Qt::PointingHandCursor);
  line->setMinimumHeight(52);
  line->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; background: transparent; }"));
  auto* h = new QHBoxLayout(line);
  h->setContentsMargins(4, 4, 4, 4);
  h->setSpacing(12);
  h->addWidget(new IconView(MaterialIcon::EditCalendar, 22, linked ? c.primary : c.onSurfaceVariant));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(QStringLiteral("Mark as scheduled payment"), TextRole::BodyLarge));
  QString subtitle;
  // The name is known only after a pick in this editor. A row that came in linked has ids but no
  // name, so it reads "Linked".
  if (linkLabel_) subtitle = *linkLabel_;
  else if (linked) subtitle = QStringLiteral("Linked");
  if (!subtitle.isEmpty()) {
    QLabel* sub = makeLabel(subtitle, TextRole::BodySmall, true);
    sub->setObjectName(QStringLiteral("scheduledSubtitle"));
    texts->addWidget(sub);
  }
  h->addLayout(texts, 1);
  h->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant));
  connect(line, &QPushButton::clicked, this, [this] { pickScheduled(); });
  slot->addWidget(line);
}

// The one path for a new date, from the chips and from the picker. The link options are looked up
// again only when the month changes: 5 to 20 March does not, 31 March to 1 April does, and so does
// the same month of another year.
void BatchRowEditor::selectDay(const QDateTime& day) {
  const QDate d = day.date();
  const bool monthChanged = d.year() != date_.date().year() || d.month() != date_.date().month();
  date_ = midnightOf(d);
  pending_.onDateChanged(date_);
  {
    // Without the block, setting the box would call setPendingByHand and record this automatic
    // value as the user's own choice.
    const QSignalBlocker block(pendingBox_);
    pendingBox_->setChecked(pending_.pending());
  }
  dates_->setSelectedDate(date_);
  if (monthChanged) refreshScheduledOptions();
}

ModalOverlay* BatchRowEditor::pickDate() {
  const QDate last = QDateTime::fromMSecsSinceEpoch(nowMs()).date().addDays(kPickAheadDays);
  QPointer<BatchRowEditor> self(this);
  // The row's date may lie outside the range offered, so it is clamped for the starting day. The
  // row itself changes only if a day is picked; closing without one passes nullopt.
  return showDatePickerDialog(this, std::clamp(date_.date(), kRowEditorFirstDay, last), kRowEditorFirstDay, last,
                              [self](std::optional<QDate> day) {
                                if (self && day) self->selectDay(midnightOf(*day));
                              });
}

void BatchRowEditor::setIncome(bool on) {
  isIncome_ = on;
  // A category that the new mode does not offer is dropped before the drop-down is rebuilt, so
  // save() can't return one the user no longer sees.
  if (categoryId_ && !isBatchCategoryOffered(categories_, on, categoryId_)) categoryId_.reset();
  // From the box's own signal the states already agree. The test and the block serve calls from
  // code, where setting the box would otherwise run this method a second time.
  if (income_->isChecked() != on) {
    const QSignalBlocker block(income_);
    income_->setChecked(on);
  }
  rebuildDropDown();
  updateScheduledLine();
}

void BatchRowEditor::setPendingByHand(bool on) {
  pending_.setManually(on);
  if (pendingBox_->isChecked() != on) {
    const QSignalBlocker block(pendingBox_);
    pendingBox_->setChecked(on);
  }
}

// The present link goes along with the month so the picker knows it. Without a result nothing
// changes.
ModalOverlay* BatchRowEditor::pickScheduled() {
  QPointer<BatchRowEditor> self(this);
  return showScheduledBillPickerAdaptive(this, billingMonthOf(date_), localBillId_, subscriptionId_,
                                         [self](std::optional<ScheduledPickerResult> result) {
                                           if (self && result) self->applyScheduledPick(*result);
                                         });
}

// Both ids are overwritten, so a result without either removes the link. Merchant and amount then
// stay as typed. A bill goes before a subscription where both have a name.
void BatchRowEditor::applyScheduledPick(const ScheduledPickerResult& result) {
  localBillId_ = result.billId;
  subscriptionId_ = result.subscriptionId;
  linkLabel_ = result.billName ? result.billName : result.subscriptionName;
  if (result.billName) {
    merchant_->setText(*result.billName);
    // Two decimals and no grouping: 1234.5 becomes "1234.50", and a missing amount "0.00".
    setTextAsGiven(amount_, QString::asprintf("%.2f", result.billAmount.value_or(0)));
  } else if (result.subscriptionName) {
    merchant_->setText(*result.subscriptionName);
    setTextAsGiven(amount_, QString::asprintf("%.2f", result.subscriptionAmount.value_or(0)));
  }
  const std::optional<QString> pickedCategory =
      result.billCategoryId ? result.billCategoryId : result.subscriptionCategoryId;
  // Fills a gap only; a category the user already chose is kept. It must come before the rebuild,
  // which shows it.
  if (!categoryId_ && pickedCategory) categoryId_ = pickedCategory;
  rebuildDropDown();
  updateScheduledLine();
}

void BatchRowEditor::addNewCategory() {
  QPointer<BatchRowEditor> self(this);
  openFormAdaptive(
      this, [](bool asDialog) { return new AddEditCategoryScreen(std::nullopt, asDialog); },
      [self](const QVariant&) {
        // The form can be open for a while, and by the time it closes the editor may be gone or
        // the session locked, which leaves no database to read.
        if (!self || !AppSession::isUnlocked()) return;
        try {
          // Only the list is renewed. The new category is not selected, so the row keeps its
          // choice until the user picks another.
          self->categories_ = categoriesDao(AppSession::current()->database()).categories();
        } catch (const std::exception&) {
          return;  // the list stays as it was
        }
        self->rebuildDropDown();
      });
}

// Starts from the original values so that anything the form does not edit is carried through. The
// callback runs before the editor closes; without a callback it just closes.
void BatchRowEditor::save() {
  if (onUpdate_) {
    // Texts as they stand; the row may become invalid, which the grid shows.
    BatchRowData v = values_;
    v.merchant = merchant_->text();
    v.amountText = amount_->text();
    v.notes = notes_->text();
    v.date = date_;
    v.categoryId = categoryId_;
    v.sourceType = sourceType_;
    v.cashbackType = cashbackType_;
    v.subscriptionId = subscriptionId_;
    v.localBillId = localBillId_;
    v.isPending = pending_.pending();
    v.isIncome = isIncome_;
    onUpdate_(std::move(v));
  }
  closeScreen(this);
}

QSize BatchRowEditor::sizeHint() const {
  const QSize base = QWidget::sizeHint();
  if (!property("asSheet").toBool() || !window()) return base;
  // A sheet asks for at least 85 percent of the window, 680 of 800, and more if the form needs it.
  return {base.width(), std::max(base.height(), static_cast<int>(window()->height() * kRowEditorSheetShare))};
}

FormRoute* showBatchEditDialog(QWidget* context, int sheetBelow, BatchRowEditorInput input, BatchRowUpdate onUpdate) {
  return openDismissibleFrame(
      context,
      [input = std::move(input), onUpdate = std::move(onUpdate)](bool asDialog) -> QWidget* {
        // The captures are const in this lambda, so the editor gets copies and the lambda could
        // build another one. The frame reports a dialog, while the editor asks for a sheet, hence
        // the negation.
        return new BatchRowEditor(input, onUpdate, !asDialog);
      },
      sheetBelow, BatchRowEditor::kFormWidth + kDialogPadding, /*narrowAsPage=*/false);
}

}  // namespace cw
