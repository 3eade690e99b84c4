/*
 * Applies filters to transaction lists held in memory and provides the two bottom sheets in which
 * those filters are edited. A sheet copies the filter it is opened with into its own state,
 * redraws through refresh() when something changes, and builds a new filter in result() when
 * "Apply Filters" is clicked. The caller's filter is never altered in place. Amount bounds live
 * only as text in the two fields until result() parses them, while dates, category and type flags
 * are kept as values. Both sheets share the layout helpers and the openFilterSheet template, which
 * carries the result to the caller.
 */
#include "features/expenses/ui/components/tx_filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// startOfDay gives the first moment of the local day, which is not 00:00 in zones where the clock
// change skips midnight.
qint64 startOfDayMs(const QDate& d) { return d.startOfDay().toMSecsSinceEpoch(); }

// The earliest day offered: for the From picker in every case, for the To picker while no From day
// is set.
QDate firstPickableDay() { return QDate(2020, 1, 1); }
// Taken from nowMs() rather than Qt's own current date, so the pickers follow the app's clock.
QDate filterToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

}  // namespace

// An expense has to pass each test that is set; unset ones are skipped. Amount bounds include
// their ends, so 10 to 20 keeps both 10 and 20.
std::vector<ExpenseWithCategory> TxFilter::apply(const std::vector<ExpenseWithCategory>& items) const {
  // The day bounds once, as epoch milliseconds: the list may hold a month.
  const std::optional<qint64> from = dateFrom ? std::optional(startOfDayMs(*dateFrom)) : std::nullopt;
  // The upper bound is the start of the day after dateTo and is itself excluded. With dateTo 31
  // March, an expense at 23:59 that day passes and one at 00:00 on 1 April does not. Stepping by a
  // calendar day stays right on days of 23 or 25 hours.
  const std::optional<qint64> before = dateTo ? std::optional(startOfDayMs(dateTo->addDays(1))) : std::nullopt;
  std::vector<ExpenseWithCategory> out;
  out.reserve(items.size());
  for (const ExpenseWithCategory& item : items) {
    const Expense& e = item.expense;
    // An expense without a category holds an empty optional, which differs from any set id, so it
    // is dropped here.
    if (categoryId && e.categoryId != categoryId) continue;
    if (from && e.date < *from) continue;
    if (before && e.date >= *before) continue;
    if (minAmount && e.amount < *minAmount) continue;
    if (maxAmount && e.amount > *maxAmount) continue;
    out.push_back(item);
  }
  return out;
}

// An empty categoryId is unequal to the loan id, so uncategorised expenses follow showExpenses.
bool AllTxFilter::showsExpenseKind(const std::optional<QString>& categoryId) const {
  return categoryId == QLatin1String(kLoanPaymentsCategory) ? showLoans : showExpenses;
}

// The unspecified id has to be handled before the plain comparison, since items without a category
// hold no id at all rather than that one. For an item with no category, the unspecified choice
// passes and a choice of "food" fails.
bool categoryChoicePasses(const std::optional<QString>& itemCategoryId, const std::optional<QString>& choice) {
  if (!choice) return true;
  if (*choice == QLatin1String(kUnspecifiedCategoryId)) return !itemCategoryId;
  return itemCategoryId == *choice;
}

// Items without an id only raise a flag, because their single option is added in finish(), after
// sorting. Later items with an id already seen are ignored, even if their name or colour differs.
void CategoryOptionCollector::add(const CategoryOptionFields& item) {
  if (!item.id) {
    unspecified_ = true;
    return;
  }
  if (seen_.contains(*item.id)) return;
  seen_.insert(*item.id);
  // An id without a name is labelled with the id itself, so the chip still has a text.
  options_.push_back({item.id, item.name.value_or(*item.id), hexToColor(item.color)});
}

// Call this once, after the last add(): the options are moved out, which leaves the collector
// spent. The stable sort keeps options with equal labels in the order in which they were first
// seen.
std::vector<TxSearchCategoryOption> CategoryOptionCollector::finish() {
  // QString's operator< compares UTF-16 code units: no locale, upper case first.
  std::stable_sort(options_.begin(), options_.end(),
                   [](const TxSearchCategoryOption& a, const TxSearchCategoryOption& b) { return a.label < b.label; });
  // Added after the sort so that it stays last: items in Travel, none and Food give Food, Travel,
  // "Not specified".
  if (unspecified_) options_.push_back({std::nullopt, QStringLiteral("Not specified"), std::nullopt});
  return std::move(options_);
}

// CategoryOptionFields holds only references, so it must be used while the item is alive;
// deriveCategoryOptions passes it straight to add().
std::vector<TxSearchCategoryOption> deriveExpenseCategoryOptions(const std::vector<ExpenseWithCategory>& items) {
  return deriveCategoryOptions(items, [](const ExpenseWithCategory& i) {
    return CategoryOptionFields{i.expense.categoryId, i.categoryName, i.categoryColor};
  });
}

namespace {

QLabel* filterCaption(const QString& text) {
  auto* l = makeLabel(text, TextRole::LabelSmall);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  return l;
}

// A bound already in force is written in the formatter's own style, so it looks as if it had been
// typed. Without a value the field stays empty and shows its placeholder.
QLineEdit* boundField(const QString& placeholder, const std::optional<double>& value, const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setPlaceholderText(placeholder);
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(edit, QStringLiteral("$"));
  attachInputFormatters(edit, {useFormatter(ThousandsInputFormatter(false))});
  if (value) edit->setText(ThousandsInputFormatter::format(*value));
  return edit;
}

// The button is handed back through clearAll because each sheet connects it to its own method and
// shows or hides it.
QWidget* filterHeadingRow(const QString& title, QPushButton** clearAll) {
  auto* host = new QWidget;
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(makeLabel(title, TextRole::TitleLarge), 1);
  *clearAll = makeButton(QStringLiteral("Clear all"), ButtonVariant::Text);
  (*clearAll)->setObjectName(QStringLiteral("clearAll"));
  row->addWidget(*clearAll);
  return host;
}

// The padded, scrolling body both sheets share.
QVBoxLayout* filterSheetColumn(QWidget* sheet) {
  // The padding belongs to the scrolling column, so the outer layout adds none of its own.
  auto* outer = new QVBoxLayout(sheet);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* column = addScrollingColumn(outer, QMargins(16, 16, 16, 16));
  column->setSpacing(8);
  return column;
}

// The amount range under its caption and the "Apply Filters" button.
void addBoundsAndApply(QVBoxLayout* column, const QString& title, std::optional<double> min, std::optional<double> max,
                       QLineEdit** minEdit, QLineEdit** maxEdit, QPushButton** apply) {
  // The fields and the button go back through the out parameters, since the sheet has to connect
  // them and later read the amounts.
  column->addWidget(filterCaption(title));
  *minEdit = boundField(QStringLiteral("Min"), min, "minAmount");
  *maxEdit = boundField(QStringLiteral("Max"), max, "maxAmount");
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(*minEdit, 1);
  row->addWidget(*maxEdit, 1);
  column->addLayout(row);
  column->addSpacing(16);
  *apply = makeButton(QStringLiteral("Apply Filters"), ButtonVariant::Filled);
  (*apply)->setObjectName(QStringLiteral("applyFilters"));
  column->addWidget(*apply);
  column->addStretch();
}

// When tryParseAmount gives no value, that side of the range simply has no bound.
std::optional<double> boundOf(const QLineEdit* edit) { return tryParseAmount(edit->text()); }

}  // namespace

TxFilterSheet::TxFilterSheet(const TxFilter& filter, QWidget* parent)
    : QWidget(parent), categoryId_(filter.categoryId), dateFrom_(filter.dateFrom), dateTo_(filter.dateTo) {
  setObjectName(QStringLiteral("TxFilterSheet"));
  QVBoxLayout* column = filterSheetColumn(this);
  column->addWidget(filterHeadingRow(QStringLiteral("Filter Expenses"), &clearAll_));
  column->addWidget(makeDivider());
  column->addSpacing(8);
  // A fixed place in the column for the category field, which refresh() replaces each time it
  // runs.
  categoryHost_ = new QWidget;
  new QVBoxLayout(categoryHost_);
  categoryHost_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(categoryHost_);
  column->addSpacing(8);
  column->addWidget(filterCaption(QStringLiteral("Date range")));
  auto* dates = new QHBoxLayout;
  dates->setSpacing(8);
  from_ = makeButton(QString(), ButtonVariant::Outlined);
  from_->setObjectName(QStringLiteral("fromDate"));
  to_ = makeButton(QString(), ButtonVariant::Outlined);
  to_->setObjectName(QStringLiteral("toDate"));
  for (QPushButton* b : {from_, to_}) {
    b->setIcon(materialIcon(MaterialIcon::CalendarToday, appColors().primary));
    dates->addWidget(b, 1);
  }
  clearDates_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Clear dates"));
  clearDates_->setObjectName(QStringLiteral("clearDates"));
  dates->addWidget(clearDates_);
  column->addLayout(dates);
  column->addSpacing(8);
  addBoundsAndApply(column, QStringLiteral("Amount range"), filter.minAmount, filter.maxAmount, &min_, &max_, &apply_);

  connect(clearAll_, &QPushButton::clicked, this, &TxFilterSheet::clearAll);
  connect(clearDates_, &QToolButton::clicked, this, [this] {
    dateFrom_.reset();
    dateTo_.reset();
    refresh();
  });
  QPointer<TxFilterSheet> self(this);
  // The bounds are worked out at the click, so they reflect the other date as it stands then. The
  // picker answers later: self guards against a sheet that has gone, and an answer without a day
  // leaves the current one alone.
  connect(from_, &QPushButton::clicked, this, [this, self] {
    const PickerBounds b = fromPickerBounds();
    showDatePickerDialog(this, b.initial, b.first, b.last, [self](std::optional<QDate> d) {
      if (self && d) self->setDateFrom(d);
    });
  });
  connect(to_, &QPushButton::clicked, this, [this, self] {
    const PickerBounds b = toPickerBounds();
    showDatePickerDialog(this, b.initial, b.first, b.last, [self](std::optional<QDate> d) {
      if (self && d) self->setDateTo(d);
    });
  });
  // Connected after the fields have received their starting amounts, so filling them doesn't call
  // refresh() on a half-built sheet.
  for (QLineEdit* e : {min_, max_}) connect(e, &QLineEdit::textChanged, this, &TxFilterSheet::refresh);

  // The categories once; an unreadable list leaves the field empty.
  if (AppSession* session = AppSession::current()) {
    // A failed read is logged and goes no further, so the dates and amounts can still be used.
    try {
      categories_ = categoriesDao(session->database()).categories();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading categories"), e);
    }
  }
  // Has to come last: it reads the amount fields and the categories, and gives the two date
  // buttons their first text.
  refresh();
}

// Goes by the raw text, so an entry that boundOf can't read still counts and "Clear all" stays
// available to remove it.
bool TxFilterSheet::isDirty() const {
  return categoryId_ || dateFrom_ || dateTo_ || !min_->text().trimmed().isEmpty() ||
         !max_->text().trimmed().isEmpty();
}

// The initial day must lie within the range offered. If today is 20 June, To is 10 June and From
// is unset, the picker opens on 10 June, which is also its last day. With To unset as well, it
// opens and ends on today.
TxFilterSheet::PickerBounds TxFilterSheet::fromPickerBounds() const {
  const QDate now = filterToday();
  const QDate last = dateTo_.value_or(now);
  QDate initial = dateFrom_.value_or(dateTo_ && now > *dateTo_ ? *dateTo_ : now);
  return {initial, firstPickableDay(), last};
}

// The mirror of the From bounds: the first day is the From day when there is one, and the last is
// today. Between them the two pickers keep a picked From from falling after To.
TxFilterSheet::PickerBounds TxFilterSheet::toPickerBounds() const {
  const QDate now = filterToday();
  return {dateTo_.value_or(now), dateFrom_.value_or(firstPickableDay()), now};
}

// Neither this nor setDateTo compares the two days; their order rests on the picker bounds. An
// empty value removes the limit.
void TxFilterSheet::setDateFrom(std::optional<QDate> day) {
  dateFrom_ = day;
  refresh();
}

void TxFilterSheet::setDateTo(std::optional<QDate> day) {
  dateTo_ = day;
  refresh();
}

void TxFilterSheet::setCategoryAnswer(const QString& id) {
  if (id.isEmpty())
    categoryId_.reset();
  else
    categoryId_ = id;
  refresh();
}

void TxFilterSheet::pickCategory() {
  QPointer<TxFilterSheet> self(this);
  showCategoryPickerAdaptive(
      this, categories_, categoryId_,
      [self](std::optional<QString> id) {
        // Two answers must be kept apart: no value leaves the category as it is, while an empty
        // string clears it.
        if (self && id) self->setCategoryAnswer(*id);
      },
      CategoryPickerOptions{true, true});
}

// Category and dates are reset first because clearing a field that holds text already triggers
// refresh(). The call at the end is needed for when both fields were empty, as no textChanged is
// sent then.
void TxFilterSheet::clearAll() {
  categoryId_.reset();
  dateFrom_.reset();
  dateTo_.reset();
  min_->clear();
  max_->clear();
  refresh();
}

// Filled by position, so the order must match the members of TxFilter; swapping the two dates or
// the two amounts would still compile.
TxFilter TxFilterSheet::result() const {
  return TxFilter{categoryId_, dateFrom_, dateTo_, boundOf(min_), boundOf(max_)};
}

// The category field gets its selection through its constructor, so it is built anew. This can be
// the outcome of a click on the old field, which is why that one goes through clearLayoutLater
// rather than a direct delete. Don't keep categoryField_ across a call.
void TxFilterSheet::refresh() {
  clearLayoutLater(categoryHost_->layout());
  categoryField_ = new CategoryPickerField(categories_, categoryId_, [this] { pickCategory(); });
  categoryField_->setObjectName(QStringLiteral("categoryField"));
  categoryHost_->layout()->addWidget(categoryField_);
  from_->setText(dateFrom_ ? formatDate(startOfDayMs(*dateFrom_)) : QStringLiteral("From date"));
  to_->setText(dateTo_ ? formatDate(startOfDayMs(*dateTo_)) : QStringLiteral("To date"));
  clearDates_->setVisible(dateFrom_ || dateTo_);
  clearAll_->setVisible(isDirty());
}

namespace {

struct TypeChipSpec {
  const char* text;
  MaterialIcon icon;
};
// The position here is the index shared by chips_, flags_ and the object names: entry 3, "Loan
// Payments", belongs to flags_[3] and so to showLoans. A new order has to be matched in the
// constructor's flags_ list and in result().
constexpr TypeChipSpec kTypeChips[4] = {{"Expenses", MaterialIcon::Receipt},
                                         {"Income", MaterialIcon::TrendingUp},
                                         {"Money Received", MaterialIcon::Payments},
                                         {"Loan Payments", MaterialIcon::AccountBalance}};

}  // namespace

AllTxFilterSheet::AllTxFilterSheet(const AllTxFilter& filter, QWidget* parent)
    : QWidget(parent), flags_{filter.showExpenses, filter.showIncome, filter.showReceived, filter.showLoans} {
  setObjectName(QStringLiteral("AllTxFilterSheet"));
  QVBoxLayout* column = filterSheetColumn(this);
  column->addWidget(filterHeadingRow(QStringLiteral("Filter Transactions"), &clearAll_));
  column->addWidget(makeDivider());
  column->addSpacing(8);
  column->addWidget(filterCaption(QStringLiteral("Show transaction types")));
  auto* chipsHost = new QWidget;
  auto* flow = new FlowLayout(chipsHost, 8, 8);
  for (int i = 0; i < 4; ++i) {
    auto* chip = new ChipButton(QString::fromLatin1(kTypeChips[i].text));
    chip->setObjectName(QStringLiteral("typeChip%1").arg(i));
    chip->setIconSize(QSize(16, 16));
    // i is captured by value so that each chip keeps its own index. On a sheet opened with
    // everything shown, clicking chip 2 turns flags_[2] off, and applying then hides money
    // received.
    connect(chip, &QPushButton::clicked, this, [this, i] {
      flags_[i] = !flags_[i];
      refresh();
    });
    chips_.push_back(chip);
    flow->addWidget(chip);
  }
  column->addWidget(chipsHost);
  column->addSpacing(8);
  addBoundsAndApply(column, QStringLiteral("Amount range (absolute value)"), filter.minAmount, filter.maxAmount, &min_,
                    &max_, &apply_);
  connect(clearAll_, &QPushButton::clicked, this, &AllTxFilterSheet::clearAll);
  for (QLineEdit* e : {min_, max_}) connect(e, &QLineEdit::textChanged, this, &AllTxFilterSheet::refresh);
  refresh();
}

// With all kinds shown as the default, a single hidden kind is enough to count as a change.
bool AllTxFilterSheet::isDirty() const {
  return !flags_[0] || !flags_[1] || !flags_[2] || !flags_[3] || !min_->text().trimmed().isEmpty() ||
         !max_->text().trimmed().isEmpty();
}

// The flags come first so that a refresh() set off by clearing a field already draws the chips as
// on. The last call covers fields that were empty, where only the chips change.
void AllTxFilterSheet::clearAll() {
  std::fill(std::begin(flags_), std::end(flags_), true);
  min_->clear();
  max_->clear();
  refresh();
}

// Also filled by position: bounds first, then the four flags in chip order.
AllTxFilter AllTxFilterSheet::result() const {
  return AllTxFilter{boundOf(min_), boundOf(max_), flags_[0], flags_[1], flags_[2], flags_[3]};
}

void AllTxFilterSheet::refresh() {
  const ColorScheme& c = appColors();
  for (int i = 0; i < 4; ++i) {
    // The cast holds because the constructor puts nothing but ChipButton objects into chips_.
    auto* chip = static_cast<ChipButton*>(chips_[size_t(i)]);
    chip->setHighlighted(flags_[i]);
    chip->setIcon(materialIcon(kTypeChips[i].icon, flags_[i] ? c.onSecondaryContainer : c.onSurfaceVariant));
  }
  clearAll_->setVisible(isDirty());
}

namespace {

// Opens the sheet; "Apply Filters" hands back its result, any other way of
// closing hands back nothing.
template <class Sheet, class Filter>
ModalOverlay* openFilterSheet(QWidget* context, Sheet* sheet, std::function<void(std::optional<Filter>)> onDone) {
  // Shared by the two handlers below, which outlive this function: the Apply click writes it and
  // the finished handler reads it. It stays empty if Apply is never clicked.
  auto applied = std::make_shared<std::optional<Filter>>();
  ModalOverlay* overlay = ModalOverlay::open(context, sheet, OverlayOptions::bottomSheet());
  QPointer<ModalOverlay> guard(overlay);
  // The result is stored before finish() is called, because the finished handler reads it from
  // there; the other way round, the caller could be told that nothing was applied.
  QObject::connect(sheet->applyButton(), &QPushButton::clicked, sheet, [sheet, guard, applied] {
    *applied = sheet->result();
    if (guard) guard->finish(true);
  });
  // If the context widget is gone by the time the overlay finishes, the answer is dropped, since
  // onDone is likely to work on that widget.
  QPointer<QWidget> ctx(context);
  QObject::connect(overlay, &ModalOverlay::finished, context, [ctx, applied, onDone = std::move(onDone)](const QVariant&) {
    if (ctx && onDone) onDone(*applied);
  });
  return overlay;
}

}  // namespace

ModalOverlay* showTxFilterSheet(QWidget* context, const TxFilter& filter,
                                std::function<void(std::optional<TxFilter>)> onDone) {
  return openFilterSheet<TxFilterSheet, TxFilter>(context, new TxFilterSheet(filter), std::move(onDone));
}

ModalOverlay* showAllTxFilterSheet(QWidget* context, const AllTxFilter& filter,
                                   std::function<void(std::optional<AllTxFilter>)> onDone) {
  return openFilterSheet<AllTxFilterSheet, AllTxFilter>(context, new AllTxFilterSheet(filter), std::move(onDone));
}

}  // namespace cw
