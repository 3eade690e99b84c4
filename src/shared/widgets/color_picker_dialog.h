#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace cw {

class FlowLayout;
class ModalOverlay;
class SegmentedButton;

namespace color_picker {

// A colour as hue (degrees), saturation and lightness, fully opaque.
struct Hsl {
  double hue = 0, saturation = 0, lightness = 0;
  QColor toColor() const;
  static Hsl fromColor(const QColor& c);
};

// " #4a90d9 " → #4A90D9; anything but six hex digits (after trimming and one
// "#") gives nothing.
std::optional<QColor> fromHex(const QString& text);
const std::vector<QColor>& presets();
inline constexpr int kMaxChips = 40;

// A horizontal track painted as a gradient with a round white thumb;
// reports every move (no steps).
class GradientSlider : public QWidget {
  Q_OBJECT
 public:
  GradientSlider(double min, double max, QWidget* parent = nullptr);
  void setValue(double v);
  double value() const { return value_; }
  void setStops(const QColor& from, const QColor& to);
  QSize sizeHint() const override { return {200, 28}; }
  // Value under an x position of the widget.
  double valueAt(double x) const;

 Q_SIGNALS:
  void moved(double value);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void moveTo(double v);
  double min_, max_, value_;
  QColor from_, to_;
};

// The hue ring with the current hue's marker and a centre disc.
class HueRing : public QWidget {
  Q_OBJECT
 public:
  explicit HueRing(QWidget* parent = nullptr);
  void setHue(double hue);
  double hue() const { return hue_; }
  // The hue of a point of the ring's square: 0 at the right, clockwise.
  static double hueAt(const QPointF& point, const QSizeF& size);
  int paintCount() const { return paints_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return w; }
  QSize sizeHint() const override { return {280, 280}; }

 Q_SIGNALS:
  void hueMoved(double hue);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  double hue_ = 0;
  int paints_ = 0;
};

enum class Mode { swatches, rgb, advanced };

// The picker itself: swatches, RGB sliders or the hue ring, all on one
// current colour, with a preview bar and a hex field.
class ColorPickerDialog : public QWidget {
  Q_OBJECT
 public:
  ColorPickerDialog(const QString& startHex, const QString& title, bool advanced, bool asSheet,
                    QWidget* parent = nullptr);

  QColor current() const { return hsl_.toColor(); }
  QString currentHex() const;
  Hsl hsl() const { return hsl_; }
  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  const std::vector<QColor>& chips() const { return chips_; }
  QLineEdit* hexField() const { return hex_; }
  bool hexInvalid() const { return invalid_; }
  HueRing* hueRing() const { return ring_; }
  GradientSlider* rgbSlider(int channel) const { return rgb_[size_t(channel)]; }
  GradientSlider* saturationSlider() const { return saturation_; }
  GradientSlider* lightnessSlider() const { return lightness_; }
  SegmentedButton* modeSelector() const { return modes_; }

  void selectChip(const QColor& color);
  void setChannel(int channel, double value);  // 0 red, 1 green, 2 blue; 0 to 255
  void setHue(double hue);
  void setSaturation(double s);
  void setLightness(double l);

 Q_SIGNALS:
  void applied(const QString& hex);
  void cancelled();

 private:
  void setCurrent(const Hsl& hsl, bool writeHex);
  void onHexChanged(const QString& text);
  void addChipIfMissing(const QColor& color);
  void rebuildChips();
  void refresh();
  int channel(int index) const;

  Hsl hsl_;
  Mode mode_ = Mode::swatches;
  bool invalid_ = false;
  bool writingHex_ = false;
  std::vector<QColor> chips_;
  QWidget* preview_;
  SegmentedButton* modes_;
  QStackedWidget* panels_;
  FlowLayout* chipFlow_;
  GradientSlider* rgb_[3];
  QLabel* rgbValue_[3];
  HueRing* ring_;
  GradientSlider* saturation_;
  GradientSlider* lightness_;
  QWidget* hexBox_;
  QLineEdit* hex_;
  QLabel* hexError_;
  QWidget* hexSquare_;
};

}  // namespace color_picker

// Lets the user choose a colour; onResult gets "#RRGGBB" after "Apply", or
// nothing after Cancel or any dismissal. A dialog at most 400 wide from a
// window width of 600 on, else a bottom sheet.
ModalOverlay* showColorPicker(QWidget* context, const QString& startHex, const QString& title,
                              std::function<void(std::optional<QString>)> onResult, bool advanced = false);

}  // namespace cw
