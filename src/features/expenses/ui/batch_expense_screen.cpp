/*
 * Lets the user fill a grid of expense and income rows and writes them to the database one by one
 * or all together. Each row object owns its values and two text fields; rebuildGrid() moves the
 * fields into a fresh grid, while refresh() without a grid just recomputes the totals. After rows
 * are added or removed, the key handlers need their new indexes and the grid has to be rebuilt.
 * Dialogs, pickers and timers answer later, so their callbacks test the screen and then
 * indexOf(row) before they touch a row. Rows from the chat sheet, the paste sheet and the receipt
 * scan all end in appendParsedRows().
 */
#include "features/expenses/ui/batch_expense_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/widgets/accessible_parts.h"
#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/vision_parse_result.h"
#include "features/ai/data/vision_prompt.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "features/expenses/batch_ai_parser.h"
#include "features/expenses/ui/batch_ai_sheets.h"
#include "features/expenses/ui/batch_expense_screen/batch_grid.h"
#include "features/expenses/ui/batch_expense_screen/batch_row_editor.h"
#include "platform/gui/image_picker.h"
#include "shared/utils/future_then.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/json_node.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/choice_sheet.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kBatchDialogWidth = 900;
const QDate kBatchFirstPickableDay(2000, 1, 1);

// Moves between the two typed columns; the row index is fixed when the
// handler is installed.
class BatchKeyHandler : public QObject {
 public:
  BatchKeyHandler(BatchExpenseScreen* screen, int column, QObject* parent)
      : QObject(parent), screen_(screen), column_(column) {}
  // Position of the handler's row in rows_. attachKeyHandlers() sets it again when rows move; a
  // stale value would send the focus to the wrong row.
  int index = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !screen_) return QObject::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // A held key acts once. Its repeats go on to the field, so holding Enter, for instance,
    // doesn't add one row after another.
    if (key->isAutoRepeat()) return false;
    // True stops the key here and false lets the field handle it, as usual for an event filter.
    return screen_->handleKey(index, column_, key);
  }

 private:
  QPointer<BatchExpenseScreen> screen_;
  int column_;
};

// The field starts hidden because its first parent is the whole screen, where it would show up in
// a corner. rebuildGrid() shows it once a grid has taken it in.
QLineEdit* makeCellField(QWidget* owner, const char* name) {
  auto* edit = new QLineEdit(owner);
  edit->setObjectName(QLatin1String(name));
  QFont f = edit->font();
  f.setPixelSize(13);
  edit->setFont(f);
  edit->hide();
  return edit;
}

// The chips wrap onto more lines without passing a height-for-width up, so
// the dialog around the screen keeps the window's height.
class WrapBox : public QWidget {
 public:
  WrapBox() { flow = new FlowLayout(this, 16, 6); }
  FlowLayout* flow;
  bool hasHeightForWidth() const override { return false; }
  // The height is the one the chips need at the present width, so the layout gets a fitting size
  // although height-for-width is switched off.
  QSize sizeHint() const override { return {flow->sizeHint().width(), heightAt(width())}; }
  QSize minimumSizeHint() const override { return {flow->minimumSize().width(), heightAt(width())}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // A new width can wrap the chips onto more or fewer lines. Asking for a new layout only when
    // the needed height differs from the present one lets the resizing settle.
    if (heightAt(width()) != height()) updateGeometry();
  }

 private:
  // Before the first layout the width can be 0, so the flow's preferred width stands in for it;
  // otherwise the chips would be measured as if each had a line to itself.
  int heightAt(int w) const { return flow->heightForWidth(w > 0 ? w : flow->sizeHint().width()); }
};

QString chipHtml(const QString& label, const QString& value, const QColor& color) {
  const ColorScheme& c = appColors();
  // The label and value are escaped because the chip shows rich text, where a "<" or "&" would be
  // read as markup.
  return QStringLiteral("<span style=\"color:%1; font-size:11px;\">%2: </span><b style=\"color:%3;\">%4</b>")
      .arg(cssColor(c.outline), label.toHtmlEscaped(), cssColor(color), value.toHtmlEscaped());
}

}  // namespace

// The connections follow two signals on purpose. textChanged also fires for text set by code, so
// the value and the totals follow it in both cases. textEdited fires just for the user's own
// input, so a default name or an imported row doesn't open the suggestions.
BatchPendingRow::BatchPendingRow(BatchExpenseScreen* screen, const BatchDefaults& defaults) {
  values.date = QDateTime::fromMSecsSinceEpoch(nowMs());
  values.isPending = defaults.pending;
  merchant_ = makeCellField(screen, "merchantField");
  merchant_->setAccessibleName(QStringLiteral("Merchant"));
  amount_ = makeCellField(screen, "amountField");
  amount_->setAccessibleName(QStringLiteral("Amount"));
  amount_->setPlaceholderText(QStringLiteral("0.00"));
  amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(amount_, QStringLiteral("$"));
  attachInputFormatters(amount_, {useFormatter(CurrencyAmountFormatter{})});
  attachInputFormatters(merchant_, {useFormatter(kDenyControlChars)});
  QPointer<BatchExpenseScreen> owner(screen);
  // The handler captures the row itself. This holds because the row's destructor deletes the
  // field, and the connection with it, before the row's memory goes.
  QObject::connect(merchant_, &QLineEdit::textChanged, merchant_, [this, owner](const QString& text) {
    values.merchant = text;
    if (owner) owner->refresh();
  });
  QObject::connect(merchant_, &QLineEdit::textEdited, merchant_, [this, owner] {
    if (owner && owner->suggestions()) owner->suggestions()->showFor(this, owner->merchantMaps());
  });
  QObject::connect(amount_, &QLineEdit::textChanged, amount_, [this, owner](const QString& text) {
    values.amountText = text;
    if (owner) owner->refresh();
  });
  // The default name goes in through the setter, so the field and values.merchant start out equal.
  setMerchantText(defaults.name);
}

// The fields have the screen or a grid as their Qt parent, so they would outlive the row if it
// didn't delete them itself, and their handlers would then point at a dead row.
BatchPendingRow::~BatchPendingRow() {
  delete merchant_.data();
  delete amount_.data();
}

void BatchPendingRow::setMerchantText(const QString& text) {
  setTextAsGiven(merchant_, text);
  // Read back from the field and not taken from the argument, so the stored name is what the field
  // really shows, whatever it did with the text. setAmountText() does the same.
  values.merchant = merchant_->text();
}

void BatchPendingRow::setAmountText(const QString& text) {
  setTextAsGiven(amount_, text);
  values.amountText = amount_->text();
}

BatchTotalsBar::BatchTotalsBar(std::function<void()> onSaveAll, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("batchTotals"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(12);
  auto* chips = new WrapBox;
  chips_ = chips;
  flow_ = chips->flow;
  flow_->setContentsMargins(0, 0, 0, 0);
  row->addWidget(chips_, 1, Qt::AlignVCenter);
  save_ = makeButton(QStringLiteral("Save All"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("saveAll"));
  save_->setIcon(materialIcon(MaterialIcon::CheckCircleOutline, appColors().onPrimary));
  // The spinner is laid out over the middle of the button. update() empties the button's text and
  // icon while saving, so the two don't overlap.
  auto* spinnerRow = new QHBoxLayout(save_);
  spinnerRow->setContentsMargins(0, 0, 0, 0);
  spinner_ = new BusySpinner(18, appColors().onPrimary);
  spinner_->setObjectName(QStringLiteral("saveAllSpinner"));
  spinner_->hide();
  spinnerRow->addWidget(spinner_, 0, Qt::AlignCenter);
  connect(save_, &QPushButton::clicked, this, [onSaveAll = std::move(onSaveAll)] {
    if (onSaveAll) onSaveAll();
  });
  row->addWidget(save_, 0, Qt::AlignVCenter);
}

// Makes the chips anew from the prepared texts. An empty text means that its chip is left out, so
// the bar shows just what applies to the present rows. While saving, the button shows the spinner
// in place of its label.
void BatchTotalsBar::update(const BatchTotals& totals, bool saving) {
  const ColorScheme& c = appColors();
  const BatchTotalsTexts t = batchTotalsTexts(totals, saving);
  clearLayoutLater(flow_);
  QStringList plain;
  auto addChip = [&](const QString& label, const QString& value, const QColor& color, const char* name) {
    auto* chip = new QLabel;
    chip->setObjectName(QLatin1String(name));
    chip->setTextFormat(Qt::RichText);
    chip->setText(label.isEmpty() ? QStringLiteral("<b style=\"color:%1;\">%2</b>").arg(cssColor(color), value)
                                  : chipHtml(label, value, color));
    // Keeps the text without markup for chipTexts(), for example "In: " followed by the value.
    chip->setProperty("plainText", label.isEmpty() ? value : label + QStringLiteral(": ") + value);
    flow_->addWidget(chip);
  };
  if (!t.in.isEmpty()) addChip(QStringLiteral("In"), t.in, c.primary, "totalIn");
  if (!t.out.isEmpty()) addChip(QStringLiteral("Out"), t.out, c.error, "totalOut");
  if (!t.pending.isEmpty()) addChip(QStringLiteral("Pending"), t.pending, QColor(0xF5, 0x7C, 0x00), "totalPending");
  if (!t.zero.isEmpty()) addChip(QString(), t.zero, c.outline, "totalZero");
  if (!t.valid.isEmpty()) {
    auto* valid = makeLabel(t.valid, TextRole::BodySmall, true);
    valid->setObjectName(QStringLiteral("validCount"));
    valid->setProperty("plainText", t.valid);
    flow_->addWidget(valid);
  }
  // New chips can need a different number of lines at an unchanged width. No resize event would
  // report that, so the layout is told here.
  chips_->updateGeometry();
  save_->setText(saving ? QString() : t.saveLabel);
  save_->setIcon(saving ? QIcon() : materialIcon(MaterialIcon::CheckCircleOutline, c.onPrimary));
  spinner_->setVisible(saving);
  save_->setEnabled(t.saveEnabled);
}

// Returns the texts in the order the chips are shown, taken from the property that update() sets
// and not from the markup.
QStringList BatchTotalsBar::chipTexts() const {
  QStringList out;
  for (int i = 0; i < flow_->count(); ++i)
    if (QWidget* w = flow_->itemAt(i)->widget()) out << w->property("plainText").toString();
  return out;
}

BatchExpenseScreen::BatchExpenseScreen(Args args, QWidget* parent)
    : QWidget(parent), accountLabel_(std::move(args.accountLabel)), asDialog_(args.asDialog), narrow_(!args.asDialog) {
  setObjectName(QStringLiteral("BatchExpenseScreen"));
  setAutoFillBackground(true);
  target_.bankAccountId = std::move(args.bankAccountId);
  target_.creditCardId = std::move(args.creditCardId);
  // While locked the screen shows nothing.
  if (!AppSession::isUnlocked()) return;
  // From here on a session is open. A screen built while locked has returned already, and body_
  // stays null in it; the later methods test body_ to learn whether there is anything to work
  // with.
  AppDatabase& db = AppSession::current()->database();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  buildHeader(column);
  column->addWidget(makeDivider());
  body_ = new QStackedWidget;
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("batchEmpty"));
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new IconView(MaterialIcon::GridView, 56, appColors().outline), 0, Qt::AlignHCenter);
  auto* emptyText = makeLabel(QStringLiteral("No rows yet."), TextRole::BodyLarge, true);
  emptyText->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(emptyText);
  QPushButton* first = makeButton(QStringLiteral("Add First Row"), ButtonVariant::Filled);
  first->setObjectName(QStringLiteral("addFirstRow"));
  first->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(first, &QPushButton::clicked, this, [this] { addRow(); });
  emptyColumn->addWidget(first, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(1);
  // The order of the two pages matters: rebuildGrid() picks the empty page by index 0 and the
  // scrolled grid by index 1.
  body_->addWidget(empty);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("batchScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  body_->addWidget(scroll_);
  column->addWidget(body_, 1);
  column->addWidget(makeDivider());
  totals_ = new BatchTotalsBar([this] { saveAll(); });
  column->addWidget(totals_);
  suggestions_ = new MerchantSuggestionPopup(this);

  QPointer<BatchExpenseScreen> self(this);
  // The subscription starts after the pages, the totals bar and the popup exist, because its
  // callback rebuilds the grid and uses them. It rebuilds and doesn't just refresh, since a
  // changed category list has to reach the rows already on show.
  categoriesSub_ = categoriesDao(db).watchCategories([self](const std::vector<Category>& list) {
    if (!self) return;
    self->categories_ = list;
    self->rebuildGrid();
  });
  // The maps are just stored. They are read when a merchant is typed, so a change needs no redraw.
  mapsSub_ = merchantCategoryMapDao(db).watchAll([self](const std::vector<MerchantCategoryMapData>& maps) {
    if (self) self->merchantMaps_ = maps;
  });
  loadCustomSourceTypes();

  // The screen starts with one row to type into. Its handlers get index 0 because rows_ is still
  // empty at this point.
  auto row = std::make_unique<BatchPendingRow>(this, defaults_);
  attachKeyHandlers(row.get(), 0);
  rows_.push_back(std::move(row));
  rebuildGrid();
  // The focus waits for the event loop because the screen isn't in its window yet while the
  // constructor runs. By then the first row may have been removed, so the list is tested again.
  QTimer::singleShot(0, this, [self] {
    if (self && !self->rows_.empty()) self->rows_.front()->merchantEdit()->setFocus(Qt::OtherFocusReason);
  });
}

BatchExpenseScreen::~BatchExpenseScreen() {
  // The rows' fields go first, while the screen is still whole.
  rows_.clear();
}

void BatchExpenseScreen::buildHeader(QVBoxLayout* column) {
  const ColorScheme& c = appColors();
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("batchHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 10, 8, 10);
  row->setSpacing(10);
  row->addWidget(new IconView(MaterialIcon::GridView, 24, c.primary));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = makeBoldLabel(QStringLiteral("Batch Expenses"), TextRole::TitleMedium);
  setAccessibleRole(title, QAccessible::Heading);
  title->setObjectName(QStringLiteral("batchTitle"));
  titles->addWidget(title);
  if (accountLabel_) {
    auto* label = makeLabel(*accountLabel_, TextRole::BodySmall);
    label->setObjectName(QStringLiteral("accountLabel"));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    titles->addWidget(label);
  }
  row->addLayout(titles, 1);
  defaultsButton_ = makeIconButton(MaterialIcon::Tune, QStringLiteral("Batch defaults (name, pending)"));
  defaultsButton_->setObjectName(QStringLiteral("batchDefaults"));
  connect(defaultsButton_, &QToolButton::clicked, this, [this] { openDefaults(); });
  // The header's buttons sit close together so a narrow window keeps the title.
  auto* tools = new QHBoxLayout;
  tools->setSpacing(0);
  row->addLayout(tools);
  tools->addWidget(defaultsButton_);
  // Scan and chat show once the availability reads say so.
  paste_ = makeIconButton(MaterialIcon::Description, QStringLiteral("Import via external AI (no API key needed)"));
  paste_->setObjectName(QStringLiteral("batchPaste"));
  connect(paste_, &QToolButton::clicked, this, [this] { openExternalAiFlow(); });
  scan_ = makeIconButton(MaterialIcon::DocumentScanner, QStringLiteral("Scan receipt with AI"));
  scan_->setObjectName(QStringLiteral("batchScan"));
  connect(scan_, &QToolButton::clicked, this, [this] { openVisionScan(); });
  chat_ = makeIconButton(MaterialIcon::AutoAwesome, QStringLiteral("Describe expenses with AI"));
  chat_->setObjectName(QStringLiteral("batchChat"));
  connect(chat_, &QToolButton::clicked, this, [this] { openAiChat(); });
  for (QToolButton* b : {paste_, scan_, chat_}) tools->addWidget(b);
  aiSpinner_ = new BusySpinner(18, c.primary);
  aiSpinner_->setObjectName(QStringLiteral("aiBusy"));
  tools->addWidget(aiSpinner_);
  // Needs the three buttons and the spinner to exist. Both availability flags are still unset
  // here, so scan and chat start out hidden.
  updateAiButtons();
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("batchClose"));
  // The this-> is needed because the local button is also called close. The call goes to
  // BatchExpenseScreen::close(), which leaves the screen through closeScreen().
  connect(close, &QToolButton::clicked, this, [this] { this->close(); });
  tools->addWidget(close);
  column->addWidget(header);
}

void BatchExpenseScreen::updateDefaultsButton() {
  const ColorScheme& c = appColors();
  defaultsButton_->setIcon(materialIcon(MaterialIcon::Tune, defaults_.isActive() ? c.primary : c.onSurfaceVariant));
  defaultsButton_->setProperty("active", defaults_.isActive());
}

void BatchExpenseScreen::loadCustomSourceTypes() {
  try {
    customSourceTypes_ = AppConfigDao(AppSession::current()->database()).getCustomSourceTypes();
  } catch (const std::exception&) {
    // An unreadable list reads as none.
    customSourceTypes_.clear();
  }
}

// Gives null for an index outside the list, so focusAt() can be called without a range check.
BatchPendingRow* BatchExpenseScreen::row(int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<size_t>(index)].get();
}

// Compares addresses and never reads through the pointer. That is why late callbacks can ask about
// a row that may have been deleted in the meantime; -1 tells them to stop.
int BatchExpenseScreen::indexOf(const BatchPendingRow* row) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].get() == row) return static_cast<int>(i);
  return -1;
}

// Without a grid rebuild it recomputes just the totals, which is cheap enough to run on each
// keystroke and leaves the focus alone. rebuildGrid() ends with this light form, so the two don't
// call each other in a loop.
void BatchExpenseScreen::refresh(bool grid) {
  if (grid) {
    rebuildGrid();
    return;
  }
  if (!totals_) return;
  std::vector<const BatchRowData*> values;
  for (const auto& r : rows_) values.push_back(&r->values);
  totals_->update(batchTotals(values), saving_);
}

// Builds a new grid around the existing text fields, so their contents and handlers carry over.
// Used when the rows themselves change or a cell has to be drawn differently.
void BatchExpenseScreen::rebuildGrid() {
  if (!body_) return;
  // The popup belongs to a field that is about to move to another parent.
  if (suggestions_) suggestions_->dismiss();
  // The fields move into the new grid; keep the caret where it was.
  int focusRow = -1;
  int focusColumn = 0;
  int caret = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    for (int col = 0; col < 2; ++col) {
      QLineEdit* e = col == 0 ? rows_[i]->merchantEdit() : rows_[i]->amountEdit();
      if (e && e->hasFocus()) {
        focusRow = static_cast<int>(i);
        focusColumn = col;
        caret = e->cursorPosition();
      }
    }
  }
  // takeWidget() hands the old grid back instead of deleting it. That matters because the text
  // fields are still its children: they must move into the new grid before the old one goes, or
  // they would be destroyed with it.
  QWidget* old = scroll_->takeWidget();
  if (rows_.empty()) {
    grid_ = nullptr;
    body_->setCurrentIndex(0);
  } else {
    grid_ = new BatchGrid(this, narrow_);
    scroll_->setWidget(grid_);
    for (const auto& r : rows_) {
      // A widget is hidden when it changes its parent, and new fields start hidden, so both have
      // to be shown again.
      r->merchantEdit()->show();
      r->amountEdit()->show();
    }
    body_->setCurrentIndex(1);
  }
  if (old) {
    old->hide();
    old->setParent(nullptr);
    // Deleted later because the rebuild may have been started by a control inside the old grid
    // whose signal is still being handled.
    old->deleteLater();
  }
  // Moving a field takes its focus away, so focus and caret are put back. If the caret stood at
  // position 3 in the amount of row 2, it returns there and typing goes on undisturbed.
  if (focusRow >= 0) {
    QLineEdit* e = focusColumn == 0 ? rows_[size_t(focusRow)]->merchantEdit() : rows_[size_t(focusRow)]->amountEdit();
    e->setFocus(Qt::OtherFocusReason);
    e->setCursorPosition(caret);
  }
  // The rows may have changed, so the totals are brought up to date with the new grid.
  refresh();
}

// The width of the window decides, not that of the screen, because a dialog is narrower than its
// window. The grid is rebuilt just when the limit is crossed; a width equal to kNarrowBelow counts
// as wide. This also corrects the first guess made in the constructor from asDialog.
void BatchExpenseScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!body_ || !window()) return;
  const bool narrow = windowWidthOf(this) < kNarrowBelow;
  if (narrow != narrow_) {
    narrow_ = narrow;
    rebuildGrid();
  }
}

void BatchExpenseScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The check runs once, at the first show. The flag is set before the call, so a further show
  // event doesn't start a second one.
  if (!aiChecked_ && body_) {
    aiChecked_ = true;
    checkAiAvailability();
  }
}

// Works in three steps: two settings are read, the assistant is asked in the background, and
// decide() combines the answers into the two flags behind the scan and chat buttons. If the first
// settings can't be read the check ends, and both buttons stay hidden.
void BatchExpenseScreen::checkAiAvailability() {
  std::optional<QString> provider;
  std::optional<QString> enabled;
  try {
    provider = batch_ai::readConfig(QStringLiteral("vision_provider"));
    enabled = batch_ai::readConfig(QStringLiteral("ai_enabled"));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("BatchExpenseScreen.checkAiAvailability"), e);
    return;
  }
  QPointer<BatchExpenseScreen> self(this);
  // Runs after the assistant has answered, so it may find the screen gone. The tier is read here;
  // if that fails the error is logged and the decision is made without a tier.
  auto decide = [self, provider, enabled](bool assistant) {
    if (!self) return;
    std::optional<QString> tier;
    try {
      tier = batch_ai::readConfig(QStringLiteral("ai_statement_tier"));
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("BatchExpenseScreen.checkAiAvailability"), e);
    }
    const BatchAiAvailability a = decideBatchAiAvailability(provider, enabled, assistant, tier);
    self->visionAvailable_ = a.vision;
    self->chatAvailable_ = a.chat;
    self->updateAiButtons();
  };
  QFuture<bool> assistant;
  try {
    assistant = batch_ai::isAssistantAvailable();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("BatchExpenseScreen.checkAiAvailability"), e);
    // A failed question counts as no assistant, but the decision is still made, because the
    // settings passed along also have a say in it.
    decide(false);
    return;
  }
  thenWhileAlive(assistant, this, [decide](QFuture<bool> done) {
    // Starts as no, so an exception of any kind leaves the assistant unavailable and decide()
    // still runs.
    bool yes = false;
    try {
      yes = done.result();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("BatchExpenseScreen.checkAiAvailability"), e);
    } catch (...) {
    }
    decide(yes);
  });
}

void BatchExpenseScreen::updateAiButtons() {
  // The buttons don't exist in a screen that was built while locked.
  if (!paste_) return;
  scan_->setVisible(visionAvailable_);
  chat_->setVisible(chatAvailable_);
  // One AI task at a time: during a scan the three ways of import are disabled together. The paste
  // button doesn't depend on availability, so it is never hidden here.
  for (QToolButton* b : {paste_, scan_, chat_}) b->setEnabled(!aiBusy_);
  aiSpinner_->setVisible(aiBusy_);
}

void BatchExpenseScreen::setAiBusy(bool busy) {
  aiBusy_ = busy;
  updateAiButtons();
}

void BatchExpenseScreen::openAiChat() {
  if (aiBusy_ || !body_) return;
  // The date comes from the app's clock, as the rows' own dates do, so the prompt and the rows
  // agree on what today is.
  const QString today = QDateTime::fromMSecsSinceEpoch(nowMs()).date().toString(QStringLiteral("yyyy-MM-dd"));
  QPointer<BatchExpenseScreen> self(this);
  // The sheet can stay open for a long time, so the callback holds a QPointer and does nothing
  // once the screen is gone.
  openBatchAiChatSheet(this, today, [self](const std::vector<BatchParseEntry>& entries) {
    if (self) self->addRowsFromChatEntries(entries);
  });
}

void BatchExpenseScreen::openExternalAiFlow() {
  if (aiBusy_ || !body_) return;
  QPointer<BatchExpenseScreen> self(this);
  openBatchExternalAiSheet(this, [self](const std::vector<BatchParseEntry>& entries) {
    if (self) self->addRowsFromChatEntries(entries);
  });
}

void BatchExpenseScreen::openVisionScan() {
  if (aiBusy_ || !body_ || !batch_ai::imagePicker()) return;
  // A wide window goes straight to the gallery source. A narrow one first asks whether to use the
  // camera or the library.
  if (windowWidthOf(this) >= kNarrowBelow) {
    pickReceipt(int(ImageSource::Gallery));
    return;
  }
  QWidget* chooser = makeChoiceSheet(
      QStringLiteral("Scan Receipt"),
      {{QStringLiteral("camera"), QStringLiteral("Take Photo"), QString(), MaterialIcon(0xe3b0)},
       {QStringLiteral("library"), QStringLiteral("Photo Library"), QString(), MaterialIcon(0xe413)}},
      QStringLiteral("receiptSource"), QStringLiteral("receiptSource_"));
  QPointer<BatchExpenseScreen> self(this);
  openPickerAdaptive(
      this, chooser,
      [self](const QVariant& result) {
        const std::optional<QString> key = pickedId(result);
        // No key means that the chooser was closed without a choice.
        if (!self || !key) return;
        // Asked for again because the choice arrives later, when the replaceable picker may be a
        // different one or none.
        ImagePicker* picker = batch_ai::imagePicker();
        // Without a camera the photo choice opens the file dialog.
        const bool camera = *key == QLatin1String("camera") && picker && picker->hasCamera();
        self->pickReceipt(int(camera ? ImageSource::Camera : ImageSource::Gallery));
      },
      kNarrowBelow);
}

void BatchExpenseScreen::pickReceipt(int source) {
  ImagePicker* picker = batch_ai::imagePicker();
  if (!picker) return;
  constexpr int kQuality = 85;
  constexpr int kMaxWidth = 2048;
  QPointer<BatchExpenseScreen> self(this);
  // aiBusy_ is tested again in the callback, since a scan may have started while the picker was
  // open.
  picker->pick(this, this, ImageSource(source), kQuality, kMaxWidth, [self](std::optional<QByteArray> bytes) {
    // A cancelled pick ends the scan without a word.
    if (self && bytes && !self->aiBusy_) self->scanImage(*bytes);
  });
}

// Sends the picture with the record prompt and turns the reply into rows. The busy flag is raised
// before the call, and each way out has to lower it again, or the AI buttons would stay disabled.
void BatchExpenseScreen::scanImage(const QByteArray& image) {
  if (aiBusy_) return;
  setAiBusy(true);
  QPointer<BatchExpenseScreen> self(this);
  // Shared by the immediate and the late failure. A missing configuration is something the user
  // can act on, so its message is shown as it is and not logged. Other errors are logged, and the
  // user sees a general text.
  auto fail = [self](const std::exception& e) {
    if (!self) return;
    if (const auto* notSet = dynamic_cast<const AiNotConfiguredException*>(&e)) {
      Snackbar::show(self, notSet->message(), kSnackMs);
    } else {
      AppErrorLogger::log(QStringLiteral("BatchExpenseScreen.scanImage"), e);
      Snackbar::show(self, QStringLiteral("AI scan failed. Try again."), kSnackMs);
    }
    self->setAiBusy(false);
  };
  QFuture<QString> reply;
  try {
    reply = batch_ai::callVision(image, visionRecordPrompt());
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  thenWhileAlive(reply, this, [self, fail](QFuture<QString> done) {
    try {
      const JsonNode root = JsonNode::parse(cleanBatchChatReply(done.result()));
      // Throwing here sends a reply such as a bare list down the same path as one that can't be
      // parsed at all.
      if (!root.isObject()) throw FormatError(QStringLiteral("The reply is not a JSON object"));
      const VisionParseResult parsed = VisionParseResult::fromJson(root);
      // The busy state ends before the rows are added, so the buttons are usable again even when
      // the reply held no usable record.
      self->setAiBusy(false);
      self->addRowsFromVisionRecords(parsed.records);
    } catch (const std::exception& e) {
      fail(e);
    } catch (...) {
      // fail() needs a std::exception to log, so anything else is wrapped in one.
      fail(std::runtime_error("unknown failure"));
    }
  });
}

// Takes over the new rows and puts them after the ones that already hold something. With a blank
// row, A, another blank and B on screen, two new rows give A at 0, B at 1 and the new ones at 2
// and 3.
void BatchExpenseScreen::appendParsedRows(std::vector<std::unique_ptr<BatchPendingRow>> made) {
  // Blank rows go as a deleted row goes; the rest move up and keep their keys.
  std::erase_if(rows_, [](const std::unique_ptr<BatchPendingRow>& r) { return r->values.isEmpty(); });
  // The kept rows have moved up, so their handlers get new indexes before the new rows are
  // numbered from the end of the list.
  for (size_t i = 0; i < rows_.size(); ++i) attachKeyHandlers(rows_[i].get(), static_cast<int>(i));
  for (auto& r : made) {
    // The present size is the index the row will have once it is pushed, so this has to come
    // before push_back.
    attachKeyHandlers(r.get(), static_cast<int>(rows_.size()));
    rows_.push_back(std::move(r));
  }
  rebuildGrid();
}

// Used by both the chat sheet and the paste sheet. The new rows are gathered in a separate list
// first, so the grid is rebuilt once for all of them and not once per entry.
void BatchExpenseScreen::addRowsFromChatEntries(const std::vector<BatchParseEntry>& entries) {
  if (!body_ || entries.empty()) return;
  std::vector<std::unique_ptr<BatchPendingRow>> made;
  for (const BatchParseEntry& e : entries) {
    // Parsed rows keep their own names: no batch default name.
    auto r = std::make_unique<BatchPendingRow>(this, BatchDefaults{});
    r->setMerchantText(e.merchant);
    // The field holds text, so the number is written with two decimals: 12.5 becomes "12.50".
    r->setAmountText(QString::asprintf("%.2f", e.amount));
    r->values.isIncome = e.isIncome;
    // The batch default can make a row pending but can't take away what the entry itself says.
    r->values.isPending = e.isPending || defaults_.pending;
    r->values.notes = e.notes.value_or(QString());
    // Without a usable date the row keeps the present time that its constructor gave it.
    if (auto day = batchEntryDate(e.date)) r->values.date = *day;
    made.push_back(std::move(r));
  }
  appendParsedRows(std::move(made));
}

// Like the import of chat entries, with two differences: a record can bring a category, and
// pending comes from the batch default alone.
void BatchExpenseScreen::addRowsFromVisionRecords(const std::vector<VisionRecord>& records) {
  if (!body_) return;
  std::vector<std::unique_ptr<BatchPendingRow>> made;
  for (const VisionRecord& rec : records) {
    const bool income = rec.type == QLatin1String("income");
    // Records of other types are skipped without a message unless nothing is left at the end.
    if (!income && rec.type != QLatin1String("expense")) continue;
    auto r = std::make_unique<BatchPendingRow>(this, BatchDefaults{});
    r->setMerchantText(rec.merchant);
    r->setAmountText(QString::asprintf("%.2f", rec.amount));
    r->values.isIncome = income;
    r->values.isPending = defaults_.pending;
    r->values.notes = rec.notes.value_or(QString());
    r->values.categoryId = rec.categoryId;
    if (auto day = batchEntryDate(rec.date)) r->values.date = *day;
    made.push_back(std::move(r));
  }
  // Returning here also keeps the blank rows on screen, which appendParsedRows() would have
  // removed.
  if (made.empty()) {
    Snackbar::show(this, QStringLiteral("No expense or income records found."), kSnackMs);
    return;
  }
  appendParsedRows(std::move(made));
}

QSize BatchExpenseScreen::sizeHint() const {
  // The dialog takes the window's height.
  if (asDialog_) return {kBatchDialogWidth, 4000};
  return QWidget::sizeHint();
}

// Adds a row that starts with the batch defaults and moves the focus to its merchant field.
// Returns null in a screen built while locked.
BatchPendingRow* BatchExpenseScreen::addRow() {
  if (!body_) return nullptr;
  auto made = std::make_unique<BatchPendingRow>(this, defaults_);
  // The plain pointer stays good after the move into rows_ and when the vector grows, because the
  // vector moves the owning pointers and not the rows.
  BatchPendingRow* row = made.get();
  attachKeyHandlers(row, static_cast<int>(rows_.size()));
  rows_.push_back(std::move(made));
  rebuildGrid();
  QPointer<BatchExpenseScreen> self(this);
  QTimer::singleShot(0, this, [self, row] {
    // The row may be removed before the timer fires, so it is looked up before it is used.
    if (self && self->indexOf(row) >= 0) row->merchantEdit()->setFocus(Qt::OtherFocusReason);
  });
  return row;
}

void BatchExpenseScreen::removeRow(BatchPendingRow* row) {
  const int index = indexOf(row);
  if (index < 0) return;
  if (suggestions_) suggestions_->dismiss();  // it may be showing for this row
  rows_.erase(rows_.begin() + index);
  // Rows before the removed one keep their index. Removing row 1 of four turns the old rows 2 and
  // 3 into 1 and 2.
  for (size_t i = size_t(index); i < rows_.size(); ++i) attachKeyHandlers(rows_[i].get(), static_cast<int>(i));
  rebuildGrid();
}

// Finds the rows by pointer, because indexes would shift while several rows are being erased. The
// pointers in the argument are dead after this call.
void BatchExpenseScreen::removeRows(const std::vector<BatchPendingRow*>& saved) {
  if (suggestions_) suggestions_->dismiss();
  std::erase_if(rows_, [&](const std::unique_ptr<BatchPendingRow>& r) {
    return std::find(saved.begin(), saved.end(), r.get()) != saved.end();
  });
  for (size_t i = 0; i < rows_.size(); ++i) attachKeyHandlers(rows_[i].get(), static_cast<int>(i));
  rebuildGrid();
}

void BatchExpenseScreen::stepDate(BatchPendingRow* row, int days) {
  if (indexOf(row) < 0) return;
  // Calendar days, so a day with a clock change still moves by one.
  row->values.date = row->values.date.addDays(days);
  rebuildGrid();
}

// Returns null when the row is no longer in the list, and otherwise the dialog, whose answer comes
// later.
ModalOverlay* BatchExpenseScreen::pickDate(BatchPendingRow* row) {
  if (indexOf(row) < 0) return nullptr;
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  // A row stepped past today opens on today, the picker's last day.
  const QDate initial = std::clamp(row->values.date.date(), kBatchFirstPickableDay, today);
  QPointer<BatchExpenseScreen> self(this);
  return showDatePickerDialog(this, initial, kBatchFirstPickableDay, today, [self, row](std::optional<QDate> day) {
    if (!self || !day || self->indexOf(row) < 0) return;
    // A picked day starts at midnight, whereas stepDate() keeps the time of day the row had.
    row->values.date = QDateTime(*day, QTime(0, 0));
    self->rebuildGrid();
  });
}

// No value clears the category. Like the setters for the type and pending fields, this updates the
// totals and leaves the grid as it is.
void BatchExpenseScreen::setCategory(BatchPendingRow* row, const std::optional<QString>& id) {
  if (indexOf(row) < 0) return;
  row->values.categoryId = id;
  refresh();
}

void BatchExpenseScreen::setSourceType(BatchPendingRow* row, const QString& code) {
  // An empty code is ignored, so it can't wipe the type the row already has.
  if (indexOf(row) < 0 || code.isEmpty()) return;
  row->values.sourceType = code;
  refresh();
}

void BatchExpenseScreen::setCashbackType(BatchPendingRow* row, const QString& code) {
  if (indexOf(row) < 0 || code.isEmpty()) return;
  row->values.cashbackType = code;
  refresh();
}

void BatchExpenseScreen::setPending(BatchPendingRow* row, bool pending) {
  if (indexOf(row) < 0) return;
  row->values.isPending = pending;
  refresh();
}

void BatchExpenseScreen::setIncome(BatchPendingRow* row, bool income) {
  // Setting the direction the row already has does nothing, which spares a rebuild of the grid.
  if (indexOf(row) < 0 || row->values.isIncome == income) return;
  // The row keeps its category and types; only its drop-down changes.
  row->values.isIncome = income;
  rebuildGrid();
}

void BatchExpenseScreen::onMerchantSelected(BatchPendingRow* row, const std::optional<QString>& categoryId) {
  if (indexOf(row) < 0) return;
  // The category that comes with a merchant just fills a gap. One already set on the row is kept,
  // and then there is no cell to redraw.
  if (categoryId && !row->values.categoryId) {
    row->values.categoryId = categoryId;
    rebuildGrid();
    return;
  }
  refresh();
}

// Opens the category form and gives the new category to the row. Its result is the id as text;
// closing without saving leaves it empty and changes nothing. The category list itself is updated
// through the subscription made in the constructor.
void BatchExpenseScreen::addCategory(BatchPendingRow* row) {
  QPointer<BatchExpenseScreen> self(this);
  openFormAdaptive(
      this, [](bool asDialog) { return new AddEditCategoryScreen(std::nullopt, asDialog); },
      [self, row](const QVariant& result) {
        if (!self || self->indexOf(row) < 0) return;
        const QString id = result.toString();
        if (id.isEmpty()) return;
        row->values.categoryId = id;
        self->rebuildGrid();
      });
}

ModalOverlay* BatchExpenseScreen::addSourceType(BatchPendingRow* row) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLineEdit;
  name->setObjectName(QStringLiteral("incomeTypeName"));
  attachInputFormatters(name, {useFormatter(kDenyControlChars)});
  column->addWidget(makeLabelledField(QStringLiteral("Name"), name));
  AlertSpec spec;
  spec.title = QStringLiteral("Add Income Type");
  spec.content = content;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, QVariant(), QStringLiteral("cancelType")},
                  {QStringLiteral("Add"), ButtonVariant::Filled, QStringLiteral("add"), QStringLiteral("addType")}};
  ModalOverlay* dialog = showAlertDialog(this, spec);
  QPointer<QLineEdit> field(name);
  // Enter ends the dialog with the same value as the Add button, so a single handler covers both.
  connect(name, &QLineEdit::returnPressed, dialog, [dialog] { dialog->finish(QStringLiteral("add")); });
  QPointer<BatchExpenseScreen> self(this);
  connect(dialog, &ModalOverlay::finished, this, [self, row, field](const QVariant& result) {
    // Cancel gives an empty result and fails the comparison. The field belongs to the dialog, so
    // it is tested before its text is read.
    if (!self || result.toString() != QLatin1String("add") || !field) return;
    self->addSourceTypeNamed(row, field->text().trimmed());
  });
  name->setFocus(Qt::OtherFocusReason);
  return dialog;
}

// Stores the new type first and gives it to the row only when that worked. A failed write is
// reported to the user and leaves the row as it was.
void BatchExpenseScreen::addSourceTypeNamed(BatchPendingRow* row, const QString& name) {
  if (name.isEmpty() || indexOf(row) < 0) return;
  QString code;
  const bool added = runReportingErrors(this, QStringLiteral("Error adding income type"), [&] {
    AppConfigDao config(AppSession::current()->database());
    code = addBatchSourceType(config, name, nowMs());
  });
  if (!added) return;
  // Loaded again before the rebuild, so the new grid can find the type that the row now refers to.
  loadCustomSourceTypes();
  row->values.sourceType = code;
  rebuildGrid();
}

void BatchExpenseScreen::openEditor(BatchPendingRow* row) {
  if (indexOf(row) < 0) return;
  QPointer<BatchExpenseScreen> self(this);
  // The editor gets a copy of the row's values, so leaving it without saving has no effect on the
  // row.
  showBatchEditDialog(this, kNarrowBelow, {isCard(), categories_, row->values}, [self, row](BatchRowData edited) {
    if (!self || self->indexOf(row) < 0) return;
    // The fields keep the texts as they show them.
    row->setMerchantText(edited.merchant);
    row->setAmountText(edited.amountText);
    // The order matters. The fields take the texts first, then the texts they actually hold are
    // copied into the edited values, and the whole set replaces the old one last. Replacing the
    // values earlier could leave a stored text that differs from the one in the field.
    edited.merchant = row->values.merchant;
    edited.amountText = row->values.amountText;
    row->values = std::move(edited);
    self->refresh(true);
  });
}

// Asks for the name and pending state that new rows start with, and passes the answer to
// applyDefaults(). Nothing changes while the dialog is open.
ModalOverlay* BatchExpenseScreen::openDefaults() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("batchDefaultsDialog"));
  content->setMinimumWidth(340);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(makeWrappedLabel(QStringLiteral("Applies to every row in this batch only."), TextRole::BodySmall,
                                     true));
  auto* name = new QLineEdit(defaults_.name);
  name->setObjectName(QStringLiteral("defaultName"));
  name->setPlaceholderText(QStringLiteral("e.g. Uber Eats"));
  attachInputFormatters(name, {useFormatter(kDenyControlChars), capitalizeWords()});
  QWidget* field = makeLabelledField(QStringLiteral("Name for every row"), name);
  column->addWidget(field);
  column->addWidget(makeWrappedLabel(QStringLiteral("Fills blank names; rows you typed are kept."),
                                     TextRole::BodySmall, true));
  auto* pending = new QCheckBox;
  pending->setObjectName(QStringLiteral("defaultPending"));
  pending->setChecked(defaults_.pending);
  column->addWidget(makeSwitchRow(QStringLiteral("Mark all as pending"),
                                  QStringLiteral("Every row in this batch starts as pending"), pending));
  AlertSpec spec;
  spec.title = QStringLiteral("Batch Defaults");
  spec.content = content;
  // Clear is offered only when there is a default to take away.
  if (defaults_.isActive())
    spec.actions.push_back({QStringLiteral("Clear"), ButtonVariant::Text, QStringLiteral("clear"),
                            QStringLiteral("clearDefaults")});
  spec.actions.push_back({QStringLiteral("Cancel"), ButtonVariant::Text, QVariant(), QStringLiteral("cancelDefaults")});
  spec.actions.push_back({QStringLiteral("Apply"), ButtonVariant::Filled, QStringLiteral("apply"),
                          QStringLiteral("applyDefaults")});
  ModalOverlay* dialog = showAlertDialog(this, spec);
  // Enter in the name field counts as Apply.
  connect(name, &QLineEdit::returnPressed, dialog, [dialog] { dialog->finish(QStringLiteral("apply")); });
  QPointer<BatchExpenseScreen> self(this);
  QPointer<QLineEdit> nameField(name);
  QPointer<QCheckBox> pendingBox(pending);
  connect(dialog, &ModalOverlay::finished, this, [self, nameField, pendingBox](const QVariant& result) {
    if (!self) return;
    const QString choice = result.toString();
    // Clearing means applying empty defaults, so it goes through the same rules as any other
    // change. Cancel gives an empty choice that matches neither branch.
    if (choice == QLatin1String("clear")) self->applyDefaults({});
    else if (choice == QLatin1String("apply") && nameField && pendingBox)
      self->applyDefaults({nameField->text().trimmed(), pendingBox->isChecked()});
  });
  name->setFocus(Qt::OtherFocusReason);
  return dialog;
}

// Brings the existing rows in line with the new defaults and then stores them for later rows. The
// old defaults are needed for the comparison, so they are replaced only after the loop.
void BatchExpenseScreen::applyDefaults(const BatchDefaults& next) {
  const BatchDefaults old = defaults_;
  for (const auto& r : rows_) {
    // The decision uses the row's present name and both default names; no value means that the
    // row's name stays.
    if (auto name = defaultNameFor(r->values.merchant, old.name, next.name)) r->setMerchantText(*name);
    // The rows change only when the pending default itself changed. If just the name is edited, a
    // row that was marked pending by hand keeps its mark.
    if (next.pending != old.pending) r->values.isPending = next.pending;
  }
  defaults_ = next;
  updateDefaultsButton();
  rebuildGrid();
}

// Writes one row through the same function as a full save and then removes it, so a later save of
// all rows can't write it twice. The screen stays open, even if that was the last row.
void BatchExpenseScreen::saveSingleRow(BatchPendingRow* row) {
  if (indexOf(row) < 0 || saving_) return;
  if (!row->values.isValid()) {
    Snackbar::show(this, QStringLiteral("Fill in a name and valid amount first."), kSnackMs);
    return;
  }
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving row"), [&] {
    saveBatchRows(AppSession::current()->database(), target_, {&row->values});
  });
  if (saved) removeRow(row);
}

// Writes the valid rows in one call, removes them and closes the screen. Rows without a usable
// name or amount are left out and don't hold the others back.
void BatchExpenseScreen::saveAll() {
  if (saving_ || !AppSession::isUnlocked()) return;
  std::vector<BatchPendingRow*> valid;
  std::vector<const BatchRowData*> values;
  for (const auto& r : rows_)
    if (r->values.isValid()) {
      valid.push_back(r.get());
      // These point into the rows themselves, so rows_ must not change until the write is over.
      // valid holds the same rows for their removal afterwards.
      values.push_back(&r->values);
    }
  if (valid.empty()) return;
  // Set before the write so that a second press is turned away. The refresh that follows shows the
  // spinner.
  saving_ = true;
  refresh();
  QPointer<BatchExpenseScreen> self(this);
  // All or nothing: after a failure every row stays and a retry writes each once.
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving rows"), [&] {
    saveBatchRows(AppSession::current()->database(), target_, values);
  });
  // The call may have taken the screen with it, so no member is touched before this test.
  if (!self) return;
  saving_ = false;
  if (!saved) {
    // With saving_ lowered, this brings back the button's label and takes the spinner away, so the
    // save can be tried again.
    refresh();
    return;
  }
  removeRows(valid);
  close();
}

void BatchExpenseScreen::close() { closeScreen(this); }

// The first call for a row makes its two handlers, and later calls just change their index.
// Creating them each time would put several filters on one field, and a single key press would
// then move more than once. Each handler has its field as parent and goes with it.
void BatchExpenseScreen::attachKeyHandlers(BatchPendingRow* row, int index) {
  if (!row->merchantKeys_) {
    auto* merchantKeys = new BatchKeyHandler(this, 0, row->merchantEdit());
    auto* amountKeys = new BatchKeyHandler(this, 1, row->amountEdit());
    row->merchantEdit()->installEventFilter(merchantKeys);
    row->amountEdit()->installEventFilter(amountKeys);
    row->merchantKeys_ = merchantKeys;
    row->amountKeys_ = amountKeys;
  }
  static_cast<BatchKeyHandler*>(row->merchantKeys_)->index = index;
  static_cast<BatchKeyHandler*>(row->amountKeys_)->index = index;
}

// Returns true when the key was used here and false when the field should handle it. In the first
// row Up is passed on, and so is Down in the last.
bool BatchExpenseScreen::handleKey(int index, int column, QKeyEvent* event) {
  const int count = static_cast<int>(rows_.size());
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Shift and Tab together normally arrive as Key_Backtab, but Key_Tab with the Shift modifier
      // is accepted as well.
      if (event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) onTabReverse(index, column);
      else onTab(index, column);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter moves on like Tab (a suggestion is picked only by a press).
      onTab(index, column);
      return true;
    case Qt::Key_Up:
      if (index <= 0) return false;
      focusAt(index - 1, column);
      return true;
    case Qt::Key_Down:
      if (index >= count - 1) return false;
      focusAt(index + 1, column);
      return true;
    case Qt::Key_Left:
      // Left in the amount and Right in the merchant change the column wherever the caret stands.
      // The opposite directions stay with the field and move its caret.
      if (column != 1) return false;
      focusAt(index, 0);
      return true;
    case Qt::Key_Right:
      if (column != 0) return false;
      focusAt(index, 1);
      return true;
    default:
      return false;
  }
}

// Goes through the cells row by row, merchant before amount. With three rows, Tab in the amount of
// row 2 adds row 3, and addRow() puts the focus on its merchant field.
void BatchExpenseScreen::onTab(int index, int column) {
  if (column == 0) {
    focusAt(index, 1);
  } else if (index + 1 < static_cast<int>(rows_.size())) {
    focusAt(index + 1, 0);
  } else {
    addRow();
  }
}

// The way back through the same cells. In the first merchant field it does nothing, and
// handleKey() still uses up the key, so the focus stays in the grid.
void BatchExpenseScreen::onTabReverse(int index, int column) {
  if (column == 1) focusAt(index, 0);
  else if (index > 0) focusAt(index - 1, 1);
}

// Ignores a row that doesn't exist. The suggestions are closed first because they belong to the
// field being left. The focus is given with the Tab reason, on which Qt selects a line edit's
// whole text, so typing replaces the old content.
void BatchExpenseScreen::focusAt(int index, int column) {
  BatchPendingRow* r = row(index);
  if (!r) return;
  if (suggestions_) suggestions_->dismiss();
  (column == 0 ? r->merchantEdit() : r->amountEdit())->setFocus(Qt::TabFocusReason);
}

void registerBatchExpenseScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("BatchExpensesScreen"), [](const RouteArgs& args) -> QWidget* {
    // A missing or null argument becomes no value, while an empty text stays an empty text. The
    // constructor treats the two differently, for example when it decides whether to show the
    // account label.
    auto text = [&](const char* key) -> std::optional<QString> {
      const QVariant v = args.value(QLatin1String(key));
      if (!v.isValid() || v.isNull()) return std::nullopt;
      return v.toString();
    };
    BatchExpenseScreen::Args a;
    a.bankAccountId = text("bankAccountId");
    a.creditCardId = text("creditCardId");
    a.accountLabel = text("title");
    // "title" comes first, and "accountLabel" is used just when there is no title.
    if (!a.accountLabel) a.accountLabel = text("accountLabel");
    // Without this argument toBool() gives false, so the screen is built as a page.
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new BatchExpenseScreen(std::move(a));
  });
}

}  // namespace cw
