#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;

namespace cw {

// A flat card: bell icon, title over a muted subtitle, and a switch.
class ReminderCard : public QFrame {
  Q_OBJECT
 public:
  explicit ReminderCard(const QString& title, QWidget* parent = nullptr);
  QCheckBox* toggle() const { return toggle_; }
  QLabel* subtitle() const { return subtitle_; }
  // Sets the switch without reporting it as the user's change.
  void setState(bool on, const QString& subtitle);

 private:
  QCheckBox* toggle_;
  QLabel* subtitle_;
};

// "3 days before", "1 day before billing date" …: `days` with "day"/"days" and the tail.
QString reminderDaysText(int days, const QString& tail);

}  // namespace cw
