#pragma once

#include <QDateTime>
#include <QLabel>
#include <functional>
#include <memory>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_words.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_layout_widget.h"
#include "shared/widgets/painted_part.h"

namespace cw::schedule {

// A tag of a painted row: its text, colour and whether it is filled.
struct ScheduleTagLook {
  QString label;
  QColor tone;
  bool filled = true;
  QString text() const { return label; }
  QColor color() const { return tone; }
  bool isFilled() const { return filled; }
};

// One schedule item as a card: avatar, name, verb and date with its tags,
// the amount and the note; tappable when given a tap action. Painted whole
// and laid out as its labels were (a month's rows were ten widgets each,
// every one styled by the sheet); only a trailing menu stays a widget.
class ScheduleRow : public PaintedLayoutWidget<CardFrame> {
  Q_OBJECT
 public:
  ScheduleRow(const ScheduleItem& item, const QDateTime& now, std::function<void()> onTap, QWidget* menu,
              bool showKind, QWidget* parent = nullptr);
  ~ScheduleRow() override;
  const ScheduleItem& item() const { return item_; }
  // Whether a row built from these would look and act the same (rows with a
  // trailing menu never do: its actions read more than the item).
  bool showsSame(const ScheduleItem& item, const RowPresentation& presentation, bool showKind, bool tappable) const;
  // The status tag, or null when the status has none.
  const ScheduleTagLook* statusTag() const { return statusTag_ ? &*statusTag_ : nullptr; }
  const ScheduleTagLook* kindTag() const { return kindTag_ ? &*kindTag_ : nullptr; }
  QString verbAndDate() const { return texts_[kWhen].value; }
  QString name() const { return texts_[kName].value; }
  const PaintedText* amountLabel() const { return &texts_[kAmount]; }
  // Null without a note.
  const PaintedText* noteLabel() const { return parts_[kNote] ? &texts_[kNote] : nullptr; }
  // The avatar's glyph, or its letter when it shows one.
  std::optional<MaterialIcon> avatarGlyph() const { return glyph_; }
  QString avatarLetter() const { return glyph_ ? QString() : texts_[kLetter].value; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  enum Part { kAvatar, kLetter, kName, kWhen, kKindTag, kStatusTag, kAmount, kNote, kPartCount };
  PaintedPartItem* addPart(Part part, QLayout* into, QSize hint, Qt::Alignment alignment = {});
  void paintTag(QPainter& p, Part part, const ScheduleTagLook& tag) const;

  ScheduleItem item_;
  RowPresentation presentation_;
  bool showKind_ = false;
  bool hasMenu_ = false;
  std::optional<ScheduleTagLook> statusTag_;
  std::optional<ScheduleTagLook> kindTag_;
  std::optional<MaterialIcon> glyph_;
  QColor avatarInk_;
  PaintedText texts_[kPartCount];
  PaintedPartItem* parts_[kPartCount] = {};
};

}  // namespace cw::schedule
