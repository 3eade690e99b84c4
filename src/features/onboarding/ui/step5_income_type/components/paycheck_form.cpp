/*
 * Builds the form for entering recent pay dates and amounts, with an estimate or a prediction card
 * below the rows. The view model owns the entries: the rows send edits to it by index, and sync()
 * reads it back into the widgets. The form does not refresh itself after an edit, so sync() has to
 * be called when the view model has changed. To leave a field alone while the user types, sync()
 * rebuilds the rows and the card only when what they depend on differs from what was last shown.
 */
#include "features/onboarding/ui/step5_income_type/components/paycheck_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/onboarding/step5_income_type/income_type_view_model.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Glyphs of the bundled icon font that the shared icon list does not name.
constexpr auto kPaidDatesIcon = MaterialIcon(0xe889);
constexpr auto kUpcomingIcon = MaterialIcon(0xe923);
constexpr auto kChartIcon = MaterialIcon(0xe6e1);
// The space left at the end of a row that has no remove button.
constexpr int kRemoveWidth = 40;

// Adds one line per date in the order given; an empty list leaves just the heading.
QWidget* dateColumn(const QString& label, const std::vector<qint64>& dates, MaterialIcon icon, const char* name) {
  auto* column = new QWidget;
  column->setObjectName(QLatin1String(name));
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new IconView(icon, 16, appColors().onSurfaceVariant));
  head->addWidget(makeLabel(label.toUpper(), TextRole::LabelSmall, true));
  head->addStretch();
  v->addLayout(head);
  for (qint64 d : dates) {
    QLabel* line = makeLabel(formatDate(d), TextRole::BodyMedium);
    line->setObjectName(QStringLiteral("predictionDate"));
    v->addWidget(line);
  }
  return column;
}

}  // namespace

QLabel* makeIncomeSectionLabel(const QString& text) { return makeSectionLabel(text.toUpper()); }

// The row keeps no link to the view model and reports through the callbacks in actions, each of
// which may be empty. The date is only displayed here; choosing another one is left to pickDate.
EntryRow::EntryRow(qint64 date, const QString& amount, const QString& currencySymbol, bool removable, Actions actions,
                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("entryRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  date_ = makeButton(formatDate(date), ButtonVariant::Outlined);
  date_->setObjectName(QStringLiteral("entryDate"));
  date_->setIcon(materialIcon(MaterialIcon::CalendarToday, appColors().primary));
  date_->setFixedWidth(160);  // rows line up whatever the month
  connect(date_, &QPushButton::clicked, this, [pick = actions.pickDate] {
    if (pick) pick();
  });
  row->addWidget(date_, 0, Qt::AlignBottom);

  auto* amountColumn = new QVBoxLayout;
  amountColumn->setSpacing(4);
  amountColumn->addWidget(makeLabel(QStringLiteral("Amount"), TextRole::BodySmall, true));
  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("entryAmount"));
  amount_->setAccessibleName(QStringLiteral("Amount"));
  amount_->setPlaceholderText(QStringLiteral("0.00"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false))});
  // The starting amount is set before textChanged is connected, so filling in the row is not
  // reported as an edit.
  amount_->setText(amount);
  setLineEditPrefix(amount_, currencySymbol);
  connect(amount_, &QLineEdit::textChanged, this, [changed = actions.changed](const QString& text) {
    if (changed) changed(text);
  });
  amountColumn->addWidget(amount_);
  row->addLayout(amountColumn, 1);

  if (removable) {
    remove_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"));
    remove_->setObjectName(QStringLiteral("entryRemove"));
    connect(remove_, &QToolButton::clicked, this, [remove = actions.remove] {
      if (remove) remove();
    });
    row->addWidget(remove_, 0, Qt::AlignBottom);
  } else {
    row->addSpacing(kRemoveWidth);
  }
}

// A card shows one prediction and has no way to update it; PaycheckForm::sync() makes a new card
// instead.
PredictionCard::PredictionCard(const PayPrediction& prediction, QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("predictionCard"));
  const ColorScheme& c = appColors();
  setFill(c.primaryContainer);
  // The colour is copied first, so the lower alpha affects this border and not the theme's primary
  // colour.
  QColor border = c.primary;
  border.setAlphaF(0.3);
  setBorder(border, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(kChartIcon, 20, c.primary));
  heading_ = makeLabel(QStringLiteral("Detected: ") + prediction.intervalLabel(), TextRole::TitleSmall);
  heading_->setObjectName(QStringLiteral("predictionHeading"));
  head->addWidget(heading_, 1);
  column->addLayout(head);
  auto* dates = new QHBoxLayout;
  dates->setSpacing(16);
  dates->addWidget(dateColumn(QStringLiteral("Last paid"), prediction.recentDates, kPaidDatesIcon, "lastPaid"), 1);
  dates->addWidget(
      dateColumn(QStringLiteral("Next predicted"), prediction.predictedDates, kUpcomingIcon, "nextPredicted"), 1);
  column->addLayout(dates);
}

QString PredictionCard::heading() const { return heading_->text(); }

// The view model is held by reference and must outlive the form. The labels start out empty, and
// the sync() at the end fills them, so it has to come after all the widgets have been created.
PaycheckForm::PaycheckForm(IncomeTypeViewModel& vm, const QString& noun, std::function<void(int)> pickDate,
                           QWidget* parent)
    : QWidget(parent), vm_(vm), noun_(noun), pickDate_(std::move(pickDate)) {
  setObjectName(QStringLiteral("paycheckForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  title_ = makeIncomeSectionLabel(QString());
  title_->setObjectName(QStringLiteral("paycheckFormTitle"));
  head->addWidget(title_);
  head->addStretch();
  counter_ = makeLabel(QString(), TextRole::LabelMedium, true);
  counter_->setObjectName(QStringLiteral("entryCounter"));
  head->addWidget(counter_);
  column->addLayout(head);
  help_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  help_->setObjectName(QStringLiteral("paycheckFormHelp"));
  column->addWidget(help_);
  rowsColumn_ = new QVBoxLayout;
  rowsColumn_->setSpacing(10);
  column->addLayout(rowsColumn_);
  add_ = makeButton(QStringLiteral("Add another ") + noun_, ButtonVariant::Text);
  add_->setObjectName(QStringLiteral("addEntry"));
  add_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(add_, &QPushButton::clicked, this, [this] { vm_.addEntry(); });
  column->addWidget(add_, 0, Qt::AlignLeft);
  estimate_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  estimate_->setObjectName(QStringLiteral("nextEstimate"));
  column->addWidget(estimate_);
  cardSlot_ = new QVBoxLayout;
  column->addLayout(cardSlot_);
  sync();
}

void PaycheckForm::rebuildRows() {
  // The old rows leave the layout and rows_ is emptied before new ones are added, so rows_ holds
  // only the current rows, in entry order.
  clearLayoutLater(rowsColumn_);
  rows_.clear();
  const std::vector<IncomeEntry> entries = vm_.entries();
  const bool single = vm_.isSingleEntrySchedule();
  // A single-entry schedule shows at most the first entry: with 3 entries it makes 1 row,
  // otherwise 3. An empty list gives no rows in either mode.
  const int shown = single ? std::min<int>(1, int(entries.size())) : int(entries.size());
  // Takes the first character of a formatted zero as the symbol, which relies on the formatter
  // putting a one-character symbol in front.
  const QString symbol = formatCurrency(0).left(1);
  for (int i = 0; i < shown; ++i) {
    const IncomeEntry& e = entries[size_t(i)];
    EntryRow::Actions actions;
    // The callbacks carry the entry's index, not the entry. Adding or removing an entry changes
    // the shape compared in sync(), so the rows are made again with fresh indexes.
    actions.pickDate = [this, i] {
      if (pickDate_) pickDate_(i);
    };
    actions.remove = [this, i] { vm_.removeEntry(i); };
    actions.changed = [this, i](const QString& text) { vm_.setEntryAmount(i, text); };
    // The remove button appears only with two or more entries, so the last one cannot be removed
    // from the form.
    auto* row = new EntryRow(e.date, e.amount, symbol, !single && entries.size() > 1, std::move(actions));
    rows_.push_back(row);
    rowsColumn_->addWidget(row);
  }
}

void PaycheckForm::sync() {
  const bool single = vm_.isSingleEntrySchedule();
  const std::vector<IncomeEntry> entries = vm_.entries();
  // What the rows show besides the typed amounts: the mode, how many, and their dates.
  std::vector<qint64> shape{single ? 1 : 0};
  // Two entries dated d1 and d2 give {0, d1, d2}, and switching to a single-entry schedule gives
  // {1, d1}, so the rows are rebuilt. Amounts are left out on purpose: a rebuild on each keystroke
  // would replace the field being typed in and lose its cursor.
  for (size_t i = 0; i < entries.size() && (!single || i == 0); ++i) shape.push_back(entries[i].date);
  if (shape != shownShape_) {
    shownShape_ = shape;
    rebuildRows();
  }
  if (single) {
    title_->setText((QStringLiteral("Most recent ") + noun_).toUpper());
    help_->setText(QStringLiteral("Enter your last ") + noun_ + QStringLiteral(". We'll predict all future dates automatically."));
    counter_->hide();
  } else {
    title_->setText((QStringLiteral("Recent ") + noun_ + QStringLiteral("s (up to %1)").arg(kMaxIncomeEntries)).toUpper());
    help_->setText(QStringLiteral("Add ") + noun_ + QStringLiteral("s from the last 2 months. Date + amount is all we need."));
    counter_->setText(QStringLiteral("%1/%2").arg(entries.size()).arg(kMaxIncomeEntries));
    counter_->show();
  }
  // The button goes away at the limit, and in single mode, where a second entry would not be
  // shown.
  add_->setVisible(!single && int(entries.size()) < kMaxIncomeEntries);
  const std::optional<qint64> next = vm_.predictedNextDate();
  estimate_->setText(next ? QStringLiteral("Next ") + noun_ + QStringLiteral(" estimated: ") + formatDate(*next) : QString());
  // Only the single-entry mode shows the estimate, and only when the view model can give a date.
  estimate_->setVisible(single && next);
  const std::optional<PayPrediction> prediction = vm_.prediction();
  std::optional<std::vector<qint64>> key;
  // The key stands for what the card was made from: recent dates d1 and d2 with an interval of 14
  // days give {d1, d2, 14}. No prediction leaves the key empty, which differs from any filled one,
  // so a prediction that disappears also removes its card.
  if (prediction) {
    key = prediction->recentDates;
    key->push_back(prediction->intervalDays);
  }
  // The second test makes a card when a prediction exists but none is shown, even if the key is
  // unchanged.
  if (key != shownPrediction_ || (prediction && !card_)) {
    shownPrediction_ = key;
    clearLayoutLater(cardSlot_);
    // The old card has just been cleared from the layout, so the pointer must not keep referring
    // to it when no new card follows.
    card_ = nullptr;
    if (prediction) {
      card_ = new PredictionCard(*prediction);
      cardSlot_->addWidget(card_);
    }
  }
}

// isHidden() looks at the label's own state, so the text is also returned while the form itself is
// not on screen.
QString PaycheckForm::estimateText() const { return estimate_->isHidden() ? QString() : estimate_->text(); }
QString PaycheckForm::titleText() const { return title_->text(); }

}  // namespace cw
