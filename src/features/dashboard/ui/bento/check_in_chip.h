#pragma once

#include <QAbstractButton>
#include <optional>

#include "features/checkup/checkup_provider.h"

namespace cw {

class AppDatabase;
class CheckInRing;
class ElidedLabel;

// The title-bar chip of today's check-in: a small ring and, on wide
// windows, the next step. Opens the check-in tile in a popover (from 900
// pixels) or a bottom sheet, and reloads when that closes.
class CheckInChip : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kPopoverWidth = 900;

  CheckInChip(AppDatabase& db, bool showLabel, QWidget* parent = nullptr);

  const std::optional<CheckInToday>& today() const { return today_; }
  QString labelText() const;

  void load();
  void open();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  void closed();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppDatabase& db_;
  bool showLabel_;
  std::optional<CheckInToday> today_;
  CheckInRing* ring_ = nullptr;
  ElidedLabel* label_ = nullptr;
};

}  // namespace cw
