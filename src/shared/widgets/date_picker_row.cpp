/*
 * Shows a labelled date and changes it through the date dialog. A new label or date ends in
 * refresh, which rewrites the text and the property copied from it; a picked day is stored in the
 * row before the callback hears of it.
 */
#include "shared/widgets/date_picker_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

DatePickerRow::DatePickerRow(const QString& label, const QDateTime& date, Picked onPicked, QWidget* parent)
    : QWidget(parent), label_(label), date_(date), onPicked_(std::move(onPicked)) {
  setObjectName(QStringLiteral("datePickerRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  text_ = makeLabel(QString(), TextRole::BodyMedium);
  text_->setObjectName(QStringLiteral("datePickerRowText"));
  text_->setWordWrap(true);
  row->addWidget(text_, 1);
  change_ = makeButton(QStringLiteral("Change"), ButtonVariant::Text);
  change_->setObjectName(QStringLiteral("datePickerRowChange"));
  connect(change_, &QPushButton::clicked, this, &DatePickerRow::openPicker);
  row->addWidget(change_);
  refresh();
}

std::pair<QDate, QDate> DatePickerRow::pickerRange(const QDate& today) {
  // Plain day counts that ignore leap days: for 2024-03-01 the first day is 2023-03-02.
  return {today.addDays(-365), today.addDays(3 * 365)};
}

void DatePickerRow::setLabel(const QString& label) {
  label_ = label;
  refresh();
}

// Does not run the callback, so an owner may call it from there without a loop.
void DatePickerRow::setDate(const QDateTime& date) {
  date_ = date;
  refresh();
}

QString DatePickerRow::text() const { return text_->text(); }

void DatePickerRow::refresh() {
  text_->setText(label_ + QStringLiteral(": ") + date_.date().toString(u"M/d/yyyy"));
  setProperty("cwFormValue", text_->text());
}

void DatePickerRow::openPicker() {
  const auto [first, last] = pickerRange(QDate::currentDate());
  QPointer<DatePickerRow> self(this);
  showDatePickerDialog(this, date_.date(), first, last, [self](std::optional<QDate> day) {
    // The dialog answers later, when the row may be gone; a cancelled dialog gives no day and
    // changes nothing.
    if (!self || !day) return;
    // startOfDay gives the first moment that exists, even where a clock change skips midnight.
    const QDateTime picked = day->startOfDay();
    self->setDate(picked);
    if (self->onPicked_) self->onPicked_(picked);
  });
}

}  // namespace cw
