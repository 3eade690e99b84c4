#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

class ModalOverlay;

// A calendar dialog limited to [first, last]: onPicked gets the day of "OK",
// nothing for "Cancel" or a dismissal; once, and only while `context` exists.
ModalOverlay* showDatePickerDialog(QWidget* context, const QDate& initial, const QDate& first, const QDate& last,
                                   std::function<void(std::optional<QDate>)> onPicked,
                                   const QString& title = QStringLiteral("Select date"));

// The same for a time of day (hours and minutes).
ModalOverlay* showTimePickerDialog(QWidget* context, const QTime& initial,
                                   std::function<void(std::optional<QTime>)> onPicked);

}  // namespace cw
