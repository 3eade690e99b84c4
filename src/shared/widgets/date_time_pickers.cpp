/*
 * Puts a calendar or a time field into an alert dialog with Cancel and OK. Both functions hold
 * their input widget weakly and read it only when the overlay finishes, so what the user tries out
 * before OK is never reported.
 */
#include "shared/widgets/date_time_pickers.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QTimeEdit>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"

namespace cw {

namespace {

std::vector<AlertAction> okCancel() {
  return {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("pickerCancel")},
          {QStringLiteral("OK"), ButtonVariant::Filled, true, QStringLiteral("pickerOk")}};
}

}  // namespace

ModalOverlay* showDatePickerDialog(QWidget* context, const QDate& initial, const QDate& first, const QDate& last,
                                   std::function<void(std::optional<QDate>)> onPicked, const QString& title) {
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName(QStringLiteral("datePickerCalendar"));
  calendar->setDateRange(first, last);
  // std::clamp needs first <= last. A null initial date compares below any valid one, so it lands
  // on first.
  calendar->setSelectedDate(std::clamp(initial, first, last));
  calendar->setGridVisible(false);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  QPointer<QCalendarWidget> read(calendar);
  ModalOverlay* overlay = showAlertDialog(context, {title, calendar, okCancel()});
  // With context as the receiver, Qt drops the connection when context is destroyed, which keeps
  // the callback from reaching a dead caller.
  QObject::connect(overlay, &ModalOverlay::finished, context, [read, cb = std::move(onPicked)](const QVariant& r) {
    if (!cb) return;
    // If the calendar is already destroyed when the overlay finishes, even an accepted dialog
    // counts as no choice.
    cb(r.toBool() && read ? std::optional<QDate>(read->selectedDate()) : std::nullopt);
  });
  return overlay;
}

ModalOverlay* showTimePickerDialog(QWidget* context, const QTime& initial,
                                   std::function<void(std::optional<QTime>)> onPicked) {
  // Rebuilt from hour and minute because the field shows no seconds: 9:30:45 would otherwise come
  // back with 45 seconds the user never saw.
  auto* edit = new QTimeEdit(QTime(initial.hour(), initial.minute()));
  edit->setObjectName(QStringLiteral("timePickerEdit"));
  edit->setDisplayFormat(QStringLiteral("h:mm AP"));
  QPointer<QTimeEdit> read(edit);
  ModalOverlay* overlay = showAlertDialog(context, {QStringLiteral("Select time"), edit, okCancel()});
  QObject::connect(overlay, &ModalOverlay::finished, context, [read, cb = std::move(onPicked)](const QVariant& r) {
    if (!cb) return;
    cb(r.toBool() && read ? std::optional<QTime>(read->time()) : std::nullopt);
  });
  return overlay;
}

}  // namespace cw
