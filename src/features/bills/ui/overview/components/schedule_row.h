#pragma once

#include <QDateTime>
#include <QLabel>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_words.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"

namespace cw {
class PaintedPart;
}

namespace cw::schedule {

class RowFlow;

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
// the amount and the note; tappable when given a tap action. Painted whole,
// laid out as its labels were (a list's rows were eight widgets each, all
// styled by the sheet); only the trailing menu is a widget of its own.
class ScheduleRow : public CardFrame {
  Q_OBJECT
 public:
  ScheduleRow(const ScheduleItem& item, const QDateTime& now, std::function<void()> onTap, QWidget* menu,
              bool showKind, QWidget* parent = nullptr);
  ~ScheduleRow() override;
  const ScheduleItem& item() const { return item_; }
  // Whether a row built from these would look and act the same (rows with a
  // trailing menu never do: its actions read more than the item).
  bool showsSame(const ScheduleItem& item, const RowPresentation& presentation, bool showKind, bool tappable) const;
  // A tag as shown: its text, colour and whether it is filled (else outlined).
  struct Tag {
    QString text;
    QColor color;
    bool filled = false;
  };
  // The status tag, or none when the status has none.
  const std::optional<Tag>& statusTag() const { return statusTag_; }
  const std::optional<Tag>& kindTag() const { return kindTag_; }
  QString name() const;
  QString verbAndDate() const;
  QString amountText() const;
  QFont amountFont() const;
  // Empty when the item has no note.
  QString noteText() const;
  // The avatar's glyph, or none when it shows the name's letter.
  std::optional<MaterialIcon> avatarGlyph() const;
  QString avatarLetter() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ScheduleItem item_;
  RowPresentation presentation_;
  bool showKind_ = false;
  bool hasMenu_ = false;
  std::optional<Tag> statusTag_;
  std::optional<Tag> kindTag_;
  // Parts of the row's layout (owned by it).
  PaintedPart* avatar_ = nullptr;
  PaintedPart* name_ = nullptr;
  RowFlow* details_ = nullptr;
  PaintedPart* amount_ = nullptr;
  PaintedPart* note_ = nullptr;
};

}  // namespace cw::schedule
