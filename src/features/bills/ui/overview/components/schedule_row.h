#pragma once

#include <QDateTime>
#include <QLabel>
#include <functional>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_words.h"
#include "shared/widgets/card_frame.h"

namespace cw::schedule {

// A small capital-letter tag: filled with the colour at 12 %, or outlined.
class ScheduleTag : public QLabel {
  Q_OBJECT
 public:
  ScheduleTag(const QString& text, const QColor& color, bool filled, QWidget* parent = nullptr);
  QColor color() const { return color_; }
  bool isFilled() const { return filled_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor color_;
  bool filled_;
};

// One schedule item as a card: avatar, name, verb and date with its tags,
// the amount and the note; tappable when given a tap action.
class ScheduleRow : public CardFrame {
  Q_OBJECT
 public:
  ScheduleRow(const ScheduleItem& item, const QDateTime& now, std::function<void()> onTap, QWidget* menu,
              bool showKind, QWidget* parent = nullptr);
  const ScheduleItem& item() const { return item_; }
  // Whether a row built from these would look and act the same (rows with a
  // trailing menu never do: its actions read more than the item).
  bool showsSame(const ScheduleItem& item, const RowPresentation& presentation, bool showKind, bool tappable) const;
  // The status tag, or null when the status has none.
  ScheduleTag* statusTag() const { return statusTag_; }
  ScheduleTag* kindTag() const { return kindTag_; }
  QString verbAndDate() const;
  QLabel* amountLabel() const { return amount_; }
  QLabel* noteLabel() const { return note_; }
  // The avatar's glyph, or its letter when it shows one.
  QWidget* avatar() const { return avatar_; }

 private:
  ScheduleItem item_;
  RowPresentation presentation_;
  bool showKind_ = false;
  bool hasMenu_ = false;
  ScheduleTag* statusTag_ = nullptr;
  ScheduleTag* kindTag_ = nullptr;
  QLabel* when_ = nullptr;
  QLabel* amount_ = nullptr;
  QLabel* note_ = nullptr;
  QWidget* avatar_ = nullptr;
};

}  // namespace cw::schedule
