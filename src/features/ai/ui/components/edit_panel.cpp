/*
 * Lets the user correct one scanned record in a form and hands the result to a callback. The
 * constructor fills the widgets from a stored copy of the record. Type, category and date are then
 * tracked in members that the combo box and picker handlers update, while merchant, amount and
 * notes are read from their widgets only when the edited record is assembled. The stored copy
 * stays unchanged throughout and serves as the fallback and the basis for comparison.
 */
#include "features/ai/ui/components/edit_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The static list is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const std::vector<QString>& visionRecordTypes() {
  static const std::vector<QString> k = {QStringLiteral("expense"),           QStringLiteral("cc_charge"),
                                         QStringLiteral("income"),            QStringLiteral("investment_snapshot"),
                                         QStringLiteral("loan_payment"),      QStringLiteral("bank_snapshot")};
  return k;
}

namespace {

// Only the first ten characters count: "2024-03-05T18:30" becomes midnight on 2024-03-05. Text
// that is shorter or holds no valid date falls back to the current moment.
QDateTime readRecordDate(const QString& text) {
  const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
  if (text.size() >= 10 && d.isValid()) return QDateTime(d, QTime(0, 0));
  return QDateTime::fromMSecsSinceEpoch(nowMs());
}

}  // namespace

// The last three initializers read record_, not the parameter, which has already been moved from.
// This relies on record_ being declared before them in the class, since members are initialized in
// declaration order.
EditPanel::EditPanel(VisionRecord record, std::vector<Category> categories, OnSave onSave, QWidget* parent)
    : QWidget(parent),
      record_(std::move(record)),
      categories_(std::move(categories)),
      onSave_(std::move(onSave)),
      type_(record_.type),
      categoryId_(record_.categoryId),
      date_(readRecordDate(record_.date)) {
  setObjectName(QStringLiteral("visionEditPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 16);
  column->setSpacing(12);
  column->addWidget(makeBoldLabel(QStringLiteral("Edit Record"), TextRole::TitleLarge));

  typeBox_ = new QComboBox;
  typeBox_->setObjectName(QStringLiteral("editType"));
  for (const QString& t : visionRecordTypes()) typeBox_->addItem(t, t);
  // A type the list lacks stays chosen until the user picks another.
  const int typeIndex = typeBox_->findData(type_);
  // For an unknown type findData() gives -1, which leaves the box without a selection.
  typeBox_->setCurrentIndex(typeIndex);
  // The activated signal comes from user choices only, so the setCurrentIndex() call above cannot
  // overwrite type_.
  connect(typeBox_, &QComboBox::activated, this, [this](int i) {
    const QString t = typeBox_->itemData(i).toString();
    if (!t.isEmpty()) type_ = t;
  });
  column->addWidget(selectFieldDecoration(typeBox_, QStringLiteral("Type")));

  merchant_ = new QLineEdit(record_.merchant);
  merchant_->setObjectName(QStringLiteral("editMerchant"));
  column->addWidget(selectFieldDecoration(merchant_, QStringLiteral("Merchant / Source")));

  amount_ = new QLineEdit(QString::number(record_.amount, 'f', 2));
  amount_->setObjectName(QStringLiteral("editAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(amount_, QStringLiteral("$"));
  column->addWidget(selectFieldDecoration(amount_, QStringLiteral("Amount")));

  categoryBox_ = new QComboBox;
  categoryBox_->setObjectName(QStringLiteral("editCategory"));
  // The invalid QVariant marks "no category"; the handler below turns it back into nullopt, which
  // keeps it distinct from any real id.
  categoryBox_->addItem(QStringLiteral("Uncategorized"), QVariant());
  int categoryIndex = 0;
  for (const Category& c : categories_) {
    categoryBox_->addItem(c.name, c.id);
    // The entry just added is the last one, and "Uncategorized" holds index 0, so the first
    // category sits at index 1.
    if (categoryId_ && c.id == *categoryId_) categoryIndex = categoryBox_->count() - 1;
  }
  // An id none of the categories has shows as "Uncategorized" but is kept
  // until the user picks an entry.
  categoryBox_->setCurrentIndex(categoryIndex);
  connect(categoryBox_, &QComboBox::activated, this, [this](int i) {
    const QVariant v = categoryBox_->itemData(i);
    categoryId_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
  });
  column->addWidget(selectFieldDecoration(categoryBox_, QStringLiteral("Category")));

  dateButton_ = makeButton(QString(), ButtonVariant::Text);
  dateButton_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 4px; }"));
  dateButton_->setObjectName(QStringLiteral("editDate"));
  connect(dateButton_, &QPushButton::clicked, this, &EditPanel::openDatePicker);
  column->addWidget(selectFieldDecoration(dateButton_, QStringLiteral("Date")));
  // Gives the button its first text, so it has to come after the button is created.
  setDate(date_);

  notes_ = new QPlainTextEdit(record_.notes.value_or(QString()));
  notes_->setObjectName(QStringLiteral("editNotes"));
  notes_->setFrameShape(QFrame::NoFrame);
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; background: transparent; }"));
  // Room for two lines plus 16 px: a line spacing of 18 gives 18 * 2 + 16 = 52 px.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 16);
  column->addWidget(selectFieldDecoration(notes_, QStringLiteral("Notes (optional)")));

  QPushButton* apply = makeButton(QStringLiteral("Apply"), ButtonVariant::Filled);
  apply->setObjectName(QStringLiteral("editApply"));
  connect(apply, &QPushButton::clicked, this, &EditPanel::save);
  column->addWidget(apply);
  applyDialogInputTheme(this);
}

// Keeps the member and the button text in step; assigning date_ directly would leave the old day
// on screen.
void EditPanel::setDate(const QDateTime& date) {
  date_ = date;
  dateButton_->setText(date_.date().toString(QStringLiteral("yyyy-MM-dd")));
}

void EditPanel::openDatePicker() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  // The span is 365 days of 86,400 seconds, not a calendar year: from noon on 2024-01-10 the last
  // day is 2025-01-09, because 2024 is a leap year.
  const QDate last = now.addSecs(31'536'000).date();
  showDatePickerDialog(this, date_.date(), QDate(2000, 1, 1), last, [this](std::optional<QDate> picked) {
    // Closing the picker without a choice yields no value and leaves the date as it was.
    if (picked) setDate(QDateTime(*picked, QTime(0, 0)));
  });
}

// Starts from a default record, so a field added to VisionRecord must be copied here or "Apply"
// hands over its default.
VisionRecord EditPanel::editedRecord() const {
  VisionRecord r;
  r.type = type_;
  r.merchant = merchant_->text().trimmed();
  bool ok = false;
  const double amount = amount_->text().trimmed().toDouble(&ok);
  // Anything that is not a plain number ("1,234", "$5") keeps the old amount.
  r.amount = ok && std::isfinite(amount) ? amount : record_.amount;
  r.date = date_.date().toString(Qt::ISODate);
  r.currency = record_.currency;
  r.confidence = record_.confidence;
  // Notes of nothing but white space become nullopt, not an empty string.
  const QString notes = notes_->toPlainText().trimmed();
  r.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
  r.categoryId = categoryId_;
  // The comparison is with the original category, not with the history of clicks: picking another
  // one clears the flag, and going back to the first restores the original flag.
  r.aiSuggested = categoryId_ != record_.categoryId ? false : record_.aiSuggested;
  return r;
}

void EditPanel::save() {
  if (saved_) return;
  // Set before the callback runs, so a second click or a call from within the callback cannot hand
  // the record over twice.
  saved_ = true;
  if (onSave_) onSave_(editedRecord());
}

}  // namespace cw
