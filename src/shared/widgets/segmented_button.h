#pragma once

#include <QButtonGroup>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <vector>

#include "shared/widgets/material_icons.h"

namespace cw {

struct Segment {
  QString value;
  QString label;
  std::optional<MaterialIcon> icon;
};

// A single-choice segmented button. It shows the value it is given and
// reports a press on another segment through chosen(); the owner decides.
class SegmentedButton : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentedButton(std::vector<Segment> segments, QWidget* parent = nullptr);
  void setSelected(const QString& value);
  QString selected() const { return selected_; }
  QPushButton* button(const QString& value) const;

 Q_SIGNALS:
  void chosen(const QString& value);

 private:
  std::vector<Segment> segments_;
  std::vector<QPushButton*> buttons_;
  QString selected_;
};

}  // namespace cw
