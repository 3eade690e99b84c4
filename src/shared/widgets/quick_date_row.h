#pragma once

#include <QDateTime>
#include <QWidget>
#include <vector>

class QToolButton;

namespace cw {

class ChipButton;
class FlowLayout;

// One tap picks a recent day: chips for today and the days before it
// (newest first, at local midnight), plus a chip for a selected date the
// chips do not cover, and a calendar button for anything else.
class QuickDateRow : public QWidget {
  Q_OBJECT
 public:
  explicit QuickDateRow(const QDateTime& selectedDate, int dayCount = 7, QWidget* parent = nullptr);

  void setSelectedDate(const QDateTime& date);
  QDateTime selectedDate() const { return selected_; }
  void setDayCount(int count);
  // Long presses are reported (and no longer count as taps) once enabled.
  void setLongPressEnabled(bool on);

  const std::vector<ChipButton*>& chips() const { return chips_; }
  QToolButton* calendarButton() const { return calendar_; }

 Q_SIGNALS:
  void dateSelected(const QDateTime& day);
  void pickRequested();
  void dateLongPressed(const QDateTime& day);

 private:
  void rebuild();

  QDateTime selected_;
  int dayCount_;
  bool longPress_ = false;
  FlowLayout* flow_;
  QToolButton* calendar_;
  std::vector<ChipButton*> chips_;
};

}  // namespace cw
