#pragma once

#include <QWidget>
#include <functional>

#include "core/schedule/bills_overview_models.h"

class QToolButton;

namespace cw {
class CardFrame;
class StatTileRow;
}  // namespace cw

namespace cw::schedule {

// A box on the lowest surface with an accent bar down its left edge
// (vertical) or along its top; content goes in its layout, inside `margins`.
CardFrame* makeAccentBox(const QColor& accent, int radius, bool vertical, const QMargins& margins);

// The four kinds of scheduled item at a glance, above the overview; the
// transfer card only when scheduled transfers exist. One line of cards from
// 640 px on, and only while every card's title and tag fit whole; else two
// per line, or one where two would cut them.
class ScheduleTypeCards : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kOneLineWidth = 640;
  ScheduleTypeCards(bool hasTransfers, std::function<void()> onDismiss, QWidget* parent = nullptr);
  QList<ScheduleKind> kinds() const { return kinds_; }
  // The card area's width from which the cards stand in one line.
  int oneLineWidth() const { return oneLineWidth_; }
  // The cards' area, left of the close button.
  StatTileRow* cardArea() const { return cards_; }
  QList<CardFrame*> cards() const;
  QToolButton* dismissButton() const { return dismiss_; }

 private:
  QList<ScheduleKind> kinds_;
  int oneLineWidth_ = kOneLineWidth;
  StatTileRow* cards_;
  QToolButton* dismiss_;
};

// One kind explained with examples, atop its tab.
class ScheduleTabExplainer : public QWidget {
  Q_OBJECT
 public:
  ScheduleTabExplainer(ScheduleKind kind, std::function<void()> onDismiss, QWidget* parent = nullptr);
  QToolButton* dismissButton() const { return dismiss_; }

 private:
  QToolButton* dismiss_;
};

}  // namespace cw::schedule
