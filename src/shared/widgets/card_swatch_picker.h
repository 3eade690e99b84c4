#pragma once

#include <QWidget>
#include <optional>
#include <vector>

namespace cw {

// The optional card colour: a "no colour" circle and eight colours. Shows
// the hex text it is given (exact match) and reports a press via chosen.
class CardSwatchPicker : public QWidget {
  Q_OBJECT
 public:
  static const std::vector<QString>& colors();
  explicit CardSwatchPicker(std::optional<QString> selected = std::nullopt, QWidget* parent = nullptr);
  void setSelected(std::optional<QString> hex);
  std::optional<QString> selected() const { return selected_; }
  // Circle 0 is "no colour", then the eight colours.
  QWidget* circle(int index) const { return circles_.at(size_t(index)); }
  bool isMarked(int index) const;

 Q_SIGNALS:
  void chosen(std::optional<QString> hex);

 private:
  std::optional<QString> selected_;
  std::vector<QWidget*> circles_;
};

}  // namespace cw
