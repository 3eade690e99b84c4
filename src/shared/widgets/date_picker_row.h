#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <utility>

class QLabel;
class QPushButton;

namespace cw {

// A billing date line: "<label>: M/D/YYYY" and "Change", which opens the
// date picker from 365 days before today to 3 × 365 days after it. A date
// outside that range opens the picker at the nearest end. A picked day
// (local midnight) goes to the callback; the row shows what it is given.
class DatePickerRow : public QWidget {
  Q_OBJECT
 public:
  using Picked = std::function<void(const QDateTime&)>;
  DatePickerRow(const QString& label, const QDateTime& date, Picked onPicked, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setDate(const QDateTime& date);
  QDateTime date() const { return date_; }
  QString text() const;
  QPushButton* changeButton() const { return change_; }
  void openPicker();

  // The days the picker offers, from `today`.
  static std::pair<QDate, QDate> pickerRange(const QDate& today);

 private:
  void refresh();
  QString label_;
  QDateTime date_;
  Picked onPicked_;
  QLabel* text_;
  QPushButton* change_;
};

}  // namespace cw
