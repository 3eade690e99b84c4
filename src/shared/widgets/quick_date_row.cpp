/*
 * Shows recent days as chips and reports which one is tapped or held. Setting the date or the day
 * count rebuilds the chips from the current clock, while the calendar button stays and just passes
 * its click on. Tapping a chip does not move the highlight: the owner does that through
 * setSelectedDate().
 */
#include "shared/widgets/quick_date_row.h"

#include <QHBoxLayout>

#include "core/clock.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A day outside this year shows its year: "Dec 23" alone would read as this one.
QString chipLabel(const QDateTime& day, const QDate& today) {
  const QDate date = day.toLocalTime().date();
  if (date.year() == today.year()) return dayChipLabel(day);
  // On 1 January, 31 December is 1 day back and keeps the plain label, while 30 December is 2 back
  // and gets its year.
  const qint64 back = date.daysTo(today);
  if (back == 0 || back == 1) return dayChipLabel(day);
  return formatDayMonth(day) + QStringLiteral(", ") + QString::number(date.year());
}

}  // namespace

QuickDateRow::QuickDateRow(const QDateTime& selectedDate, int dayCount, QWidget* parent)
    : QWidget(parent), selected_(selectedDate), dayCount_(dayCount) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* chipsBox = new QWidget;
  flow_ = new FlowLayout(chipsBox, 8, 8);
  row->addWidget(chipsBox, 1);
  calendar_ = makeIconButton(MaterialIcon::CalendarToday, tr("Pick a date"), true);
  connect(calendar_, &QToolButton::clicked, this, &QuickDateRow::pickRequested);
  row->addWidget(calendar_, 0, Qt::AlignTop);
  rebuild();
}

void QuickDateRow::setSelectedDate(const QDateTime& date) {
  selected_ = date;
  rebuild();
}

void QuickDateRow::setDayCount(int count) {
  dayCount_ = count;
  rebuild();
}

void QuickDateRow::setLongPressEnabled(bool on) {
  // Remembered as well as applied, because rebuild() makes new chips.
  longPress_ = on;
  for (ChipButton* chip : chips_) chip->setLongPressEnabled(on);
}

void QuickDateRow::rebuild() {
  flow_->clear();
  // Emptied along with the layout, so that chips_ holds only chips of the current build.
  chips_.clear();
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  const QDate selectedDay = selected_.toLocalTime().date();
  bool matched = false;
  for (int i = 0; i < dayCount_; ++i) {
    // A count of 7 runs from today to today minus 6, each at the start of its day.
    const QDateTime day = today.addDays(-i).startOfDay();
    auto* chip = new ChipButton(chipLabel(day, today));
    const bool on = day.date() == selectedDay;
    matched = matched || on;
    chip->setHighlighted(on);
    chip->setLongPressEnabled(longPress_);
    connect(chip, &ChipButton::clicked, this, [this, day] { Q_EMIT dateSelected(day); });
    connect(chip, &ChipButton::longPressed, this, [this, day] { Q_EMIT dateLongPressed(day); });
    flow_->addWidget(chip);
    chips_.push_back(chip);
  }
  // An invalid date matches no chip and adds none, so nothing is highlighted.
  if (!matched && selected_.isValid()) {
    auto* extra = new ChipButton(chipLabel(selected_, today));
    extra->setHighlighted(true);
    extra->setObjectName(QStringLiteral("selectedDateChip"));
    flow_->addWidget(extra);
    chips_.push_back(extra);
  }
}

}  // namespace cw
