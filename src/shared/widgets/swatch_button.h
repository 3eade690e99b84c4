#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <functional>
#include <optional>

namespace cw {

// A round colour swatch of the category and tag forms: a colour, the
// no-colour swatch (×), or the custom swatch (+, filled with a custom colour).
// The ring of a selected swatch.
struct SwatchRing {
  double width = 3;
  bool primary = true;  // primary with a glow; else on-surface
};

class SwatchButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Kind { None, Color, Custom };
  using Ring = SwatchRing;
  SwatchButton(Kind kind, std::optional<QString> color, int diameter, bool selected, SwatchRing ring = SwatchRing(),
               QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  std::optional<QString> colorText() const { return color_; }
  // A selected colour swatch also shows a check mark.
  void setCheckMark(bool on) { checkMark_ = on; }
  bool hasCheckMark() const { return checkMark_ && selected_ && kind_ == Kind::Color; }
  QSize sizeHint() const override { return {diameter_ + 8, diameter_ + 8}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Kind kind_;
  std::optional<QString> color_;
  int diameter_;
  bool selected_;
  Ring ring_;
  bool checkMark_ = false;
};

// A wrapping row of swatches: optionally "no colour" first, the palette, then
// the custom swatch. A palette swatch is chosen only on an exact match of the
// text; any other colour shows on the custom swatch, which opens the colour
// picker (starting from the chosen colour, else `defaultCustom`).
struct SwatchRowOptions {
  QStringList palette;
  int diameter = 40;
  SwatchRing ring;
  bool allowNone = false;
  QString defaultCustom;
  int spacing = 12;
  bool allowCustom = true;
  bool checkMark = false;
  QString pickerTitle = QStringLiteral("Custom color");
  // Told each colour the user picks.
  std::function<void(const std::optional<QString>&)> onChanged;
};

class SwatchRow : public QWidget {
 public:
  SwatchRow(SwatchRowOptions options, std::optional<QString> color, QWidget* parent = nullptr);
  const std::optional<QString>& color() const { return color_; }

 private:
  void rebuild();
  void choose(std::optional<QString> color);

  SwatchRowOptions options_;
  std::optional<QString> color_;
};

// The plus sign on a custom colour: dark on light colours, else light.
QColor plusSignColorOn(const QColor& fill);
// The check mark on a chosen colour: black at 87 % on light colours, else white.
QColor checkMarkColorOn(const QColor& fill);

}  // namespace cw
