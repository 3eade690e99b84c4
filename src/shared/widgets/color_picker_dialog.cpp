/*
 * Lets the user choose a colour by preset chip, RGB sliders, hue wheel or typed hex, and hands it
 * back as hex text. The panels share one state, `hsl_`: each input ends in `setCurrent`, which
 * stores the colour, writes the hex field unless the text came from there, and calls `refresh` to
 * bring the controls in line. The sliders' and the ring's setters emit nothing, so `refresh`
 * starts no loop; the hex field does emit, and `writingHex_` holds that back. `showColorPicker`
 * puts the dialog into an overlay and turns its result into an optional string.
 */
#include "shared/widgets/color_picker_dialog.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "shared/widgets/flow_layout.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace color_picker {
namespace {

constexpr int kDialogBreakpoint = 600;
constexpr int kDialogMaxWidth = 400;
const QColor kFallback = QColor(0x1A, 0x73, 0xE8);

// Black at `darkAlpha` on a colour with a luminance above 0.35, else white at `lightAlpha`. The
// check mark of `PresetChip` switches at the same limit.
QColor textOn(const QColor& c, double darkAlpha, double lightAlpha) {
  QColor t = relativeLuminance(c) > 0.35 ? QColor(0, 0, 0) : QColor(255, 255, 255);
  t.setAlphaF(float(relativeLuminance(c) > 0.35 ? darkAlpha : lightAlpha));
  return t;
}

// These keys must equal the segment keys given to `modes_` in the constructor, or `setMode` would
// select a segment that does not exist.
QString modeName(Mode m) {
  switch (m) {
    case Mode::swatches: return QStringLiteral("swatches");
    case Mode::rgb: return QStringLiteral("rgb");
    case Mode::advanced: return QStringLiteral("advanced");
  }
  return QStringLiteral("swatches");
}

// Holds no colour of its own but reads the owner's at each paint, so `refresh` only has to call
// `update`.
class PreviewBar : public QWidget {
 public:
  PreviewBar(const ColorPickerDialog* owner, int height) : owner_(owner) { setFixedHeight(height); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = owner_->current();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    p.setPen(textOn(c, 0.54, 0.60));
    QFont f = textFont(TextRole::LabelLarge);
    p.setFont(f);
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, owner_->currentHex());
  }

 private:
  const ColorPickerDialog* owner_;
};

// Whether it is selected is fixed at construction, so a new selection needs new chips
// (`rebuildChips`).
class PresetChip : public QWidget {
 public:
  PresetChip(QColor color, bool selected, std::function<void()> onTap)
      : color_(std::move(color)), selected_(selected), onTap_(std::move(onTap)) {
    setFixedSize(40, 40);  // 32-pixel circle with room for the glow
    setCursor(Qt::PointingHandCursor);
    setToolTip(colorToHex(color_.rgba()));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the chip does nothing, so a press can be called off by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    if (selected_) {
      QColor glow = color_;
      glow.setAlphaF(0.35f);
      p.setPen(Qt::NoPen);
      p.setBrush(glow);
      // The glow has to come first: the circle above it reaches 16.5 pixels (radius 15 plus half
      // the 3-pixel pen), which leaves a rim of 3.5 pixels.
      p.drawEllipse(c, 20, 20);
    }
    p.setBrush(color_);
    if (selected_) {
      p.setPen(QPen(Qt::white, 3));
    } else {
      QColor faint = appColors().onSurface;
      faint.setAlphaF(0.12f);
      p.setPen(QPen(faint, 1));
    }
    p.drawEllipse(c, 15, 15);
    if (selected_) {
      const QColor mark = relativeLuminance(color_) > 0.35 ? QColor(0, 0, 0, 222) : QColor(255, 255, 255);
      p.drawPixmap(QRectF(c.x() - 9, c.y() - 9, 18, 18).toRect(),
                   materialPixmap(MaterialIcon::Check, 18, mark, devicePixelRatioF()));
    }
  }

 private:
  QColor color_;
  bool selected_;
  std::function<void()> onTap_;
};

class ColorSquare : public QWidget {
 public:
  explicit ColorSquare(const ColorPickerDialog* owner) : owner_(owner) { setFixedSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(appColors().outlineVariant, 1));
    p.setBrush(owner_->current());
    // Inset by half a pixel so that the 1-pixel outline falls on whole pixels and is not cut at
    // the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }

 private:
  const ColorPickerDialog* owner_;
};

}  // namespace

QColor Hsl::toColor() const {
  // Brings any angle into 0 to 360, negative ones too: -30 becomes 330, and 360 becomes 0. The
  // single inner `fmod` would keep the minus sign.
  const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0;
  return QColor::fromHslF(float(h), float(std::clamp(saturation, 0.0, 1.0)), float(std::clamp(lightness, 0.0, 1.0)));
}

// QColor gives a grey the hue -1, which becomes 0 here. A trip through a grey QColor therefore
// forgets the hue.
Hsl Hsl::fromColor(const QColor& c) {
  const QColor hsl = c.toHsl();
  const double h = hsl.hslHueF();
  return {h < 0 ? 0.0 : h * 360.0, hsl.hslSaturationF(), hsl.lightnessF()};
}

// Takes six hex digits with or without a '#', with blanks around them allowed, and returns an
// opaque colour: "#4CAF50" gives 0xFF4CAF50. The three-digit short form is refused, as is an empty
// text.
std::optional<QColor> fromHex(const QString& text) {
  QString s = text.trimmed();
  if (const qsizetype hash = s.indexOf(QLatin1Char('#')); hash >= 0) s.remove(hash, 1);
  if (s.size() != 6) return std::nullopt;
  bool ok = false;
  const uint v = s.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return QColor::fromRgb(QRgb(0xFF000000u | v));
}

const std::vector<QColor>& presets() {
  // Built once, at the first call, and never changed; the dialog works on a copy, since it adds
  // colours of its own.
  static const std::vector<QColor> list = [] {
    std::vector<QColor> out;
    for (const char* hex : {"#D71E28", "#FFCD11", "#117ACA", "#003087", "#E31837", "#012169", "#003B70", "#56A0D3",
                            "#CC0000", "#004977", "#34B233", "#006B3C", "#F58220", "#0070C0", "#FF6600", "#231F20",
                            "#016FD0", "#C5A028", "#1B3A6B", "#C8A96E", "#7D2B8B", "#00A67C", "#4CAF50", "#2196F3",
                            "#FF9800", "#9C27B0", "#00BCD4", "#F44336", "#1C1C1C", "#616161"}) {
      out.push_back(QColor(QString::fromLatin1(hex)));
    }
    return out;
  }();
  return list;
}

GradientSlider::GradientSlider(double min, double max, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), value_(min) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(28);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Clamps and repaints but emits nothing, which lets `refresh` call it while a drag is being
// handled.
void GradientSlider::setValue(double v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  update();
}

void GradientSlider::setStops(const QColor& from, const QColor& to) {
  if (from == from_ && to == to_) return;
  from_ = from;
  to_ = to;
  update();
}

// Maps the track, which runs from 12 pixels to the width less 12, onto the range; beyond the ends
// the value is held. On a slider 224 wide for 0 to 255, x = 112 is halfway and gives 127.5. A
// widget of 24 pixels or less has no track and gives the minimum.
double GradientSlider::valueAt(double x) const {
  const double left = 12, right = width() - 12;
  const double f = right > left ? std::clamp((x - left) / (right - left), 0.0, 1.0) : 0.0;
  return min_ + f * (max_ - min_);
}

// The path for user input. `moved` carries the clamped value and is emitted even when the value
// stayed the same.
void GradientSlider::moveTo(double v) {
  setValue(v);
  Q_EMIT moved(value_);
}

void GradientSlider::mousePressEvent(QMouseEvent* e) { moveTo(valueAt(e->position().x())); }
void GradientSlider::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) moveTo(valueAt(e->position().x()));
}

void GradientSlider::keyPressEvent(QKeyEvent* e) {
  // A hundredth of the range, 2.55 for a colour channel: from 100 one key press gives 102.55,
  // which `setChannel` rounds to 103.
  const double step = (max_ - min_) / 100.0;
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Down) moveTo(value_ - step);
  else if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Up) moveTo(value_ + step);
  else QWidget::keyPressEvent(e);
}

void GradientSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 12-pixel margin must match `valueAt`, or the thumb would drift away from the pointer. It
  // also gives the thumb, 10 pixels in radius, room at both ends.
  const double left = 12, right = width() - 12, cy = height() / 2.0;
  QLinearGradient g(left, 0, right, 0);
  g.setColorAt(0, from_);
  g.setColorAt(1, to_);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(left - 4, cy - 5, right - left + 8, 10), 5, 5);
  const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
  const QPointF thumb(left + f * (right - left), cy);
  p.setPen(QPen(QColor(0, 0, 0, 60), 1));
  p.setBrush(Qt::white);
  p.drawEllipse(thumb, 10, 10);
  if (hasFocus()) {
    p.setPen(QPen(appColors().primary, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(thumb, 12, 12);
  }
}

HueRing::HueRing(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setCursor(Qt::CrossCursor);
}

void HueRing::setHue(double hue) {
  if (hue == hue_) return;
  hue_ = hue;
  update();
}

// The hue is the angle of the point around the centre, 0 at the right and growing clockwise
// because y grows downwards. `atan2` gives -180 to 180, so straight up comes out as -90 and
// becomes 270. The distance does not count: a press inside the ring sets the hue as well.
double HueRing::hueAt(const QPointF& point, const QSizeF& size) {
  double deg = std::atan2(point.y() - size.height() / 2, point.x() - size.width() / 2) * 180.0 / M_PI;
  if (deg < 0) deg += 360.0;
  return deg;
}

void HueRing::mousePressEvent(QMouseEvent* e) { Q_EMIT hueMoved(hueAt(e->position(), size())); }
void HueRing::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) Q_EMIT hueMoved(hueAt(e->position(), size()));
}

void HueRing::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(width() / 2.0, height() / 2.0);
  const double R = std::min(width(), height()) / 2.0 - 4;
  // The inner disc has a radius of R - 32, so a smaller widget has nothing sensible to draw. At
  // 200 by 200 pixels R is 96: the ring covers 70 to 96 and the disc reaches 64.
  if (R <= 32) return;
  // Screen angles grow clockwise; the conical gradient's grow the other way.
  QConicalGradient sweep(c, 0);
  for (int i = 0; i <= 360; ++i) {
    // Hue i goes to the stop 360 - i: hue 90 lies at 0.75, three quarters counterclockwise, which
    // is straight down, just where the marker and `hueAt` put it. Both ends are red, so the ring
    // closes without a seam.
    sweep.setColorAt(std::min(1.0, (360 - i) / 360.0), QColor::fromHslF(float((i % 360) / 360.0), 1.0f, 0.5f));
  }
  p.setPen(QPen(QBrush(sweep), 26));
  p.setBrush(Qt::NoBrush);
  // The 26-pixel pen is centred on this radius, so the outer edge lies at R. The marker uses the
  // same radius to sit in the middle of the ring.
  p.drawEllipse(c, R - 13, R - 13);
  const QColor pure = QColor::fromHslF(float(std::fmod(hue_, 360.0) / 360.0), 1.0f, 0.5f);
  p.setPen(Qt::NoPen);
  p.setBrush(pure);
  p.drawEllipse(c, R - 32, R - 32);
  const double a = hue_ * M_PI / 180.0;
  const QPointF marker(c.x() + (R - 13) * std::cos(a), c.y() + (R - 13) * std::sin(a));
  p.setPen(QPen(QColor(0, 0, 0, 110), 1));
  p.setBrush(Qt::white);
  p.drawEllipse(marker, 11, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(pure);
  p.drawEllipse(marker, 7, 7);
}

ColorPickerDialog::ColorPickerDialog(const QString& startHex, const QString& title, bool advanced, bool asSheet,
                                     QWidget* parent)
    : QWidget(parent) {
  mode_ = advanced ? Mode::advanced : Mode::swatches;
  // A start text that cannot be read gives `kFallback`; either way the start colour gets a chip if
  // the presets lack it.
  const QColor start = fromHex(startHex).value_or(kFallback);
  hsl_ = Hsl::fromColor(start);
  chips_ = presets();
  addChipIfMissing(start);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, asSheet ? 20 : 24, 24, 20);
  column->setSpacing(14);
  QLabel* heading = makeLabel(title, TextRole::TitleLarge);
  QFont hf = heading->font();
  hf.setWeight(QFont::Bold);
  heading->setFont(hf);
  heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(heading);
  preview_ = new PreviewBar(this, asSheet ? 44 : 36);
  column->addWidget(preview_);
  modes_ = new SegmentedButton({{QStringLiteral("swatches"), tr("Swatches"), MaterialIcon::GridView},
                                {QStringLiteral("rgb"), tr("RGB"), MaterialIcon::Tune},
                                {QStringLiteral("advanced"), tr("Wheel"), MaterialIcon::Palette}});
  connect(modes_, &SegmentedButton::chosen, this, [this](const QString& v) {
    setMode(v == QLatin1String("rgb") ? Mode::rgb : v == QLatin1String("advanced") ? Mode::advanced : Mode::swatches);
  });
  column->addWidget(modes_);

  // The panels must be added in the order of the `Mode` values, because `setMode` uses the mode as
  // the index.
  panels_ = new QStackedWidget;
  // Swatches.
  auto* swatches = new QWidget;
  auto* swatchColumn = new QVBoxLayout(swatches);
  swatchColumn->setContentsMargins(0, 0, 0, 0);
  QLabel* caption = makeLabel(tr("PRESETS"), TextRole::LabelSmall, true);
  swatchColumn->addWidget(caption);
  auto* chipBox = new QWidget;
  chipFlow_ = new FlowLayout(chipBox, 2, 2);
  swatchColumn->addWidget(chipBox);
  swatchColumn->addStretch(1);
  panels_->addWidget(swatches);
  // RGB.
  auto* rgb = new QWidget;
  auto* rgbColumn = new QVBoxLayout(rgb);
  rgbColumn->setContentsMargins(0, 0, 0, 0);
  const QColor letters[3] = {QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5)};
  const char* names[3] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    auto* row = new QHBoxLayout;
    QLabel* letter = makeLabel(QString::fromLatin1(names[i]), TextRole::TitleSmall);
    letter->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cssColor(letters[i])));
    letter->setFixedWidth(16);
    row->addWidget(letter);
    rgb_[i] = new GradientSlider(0, 255);
    rgb_[i]->setObjectName(QStringLiteral("rgb%1").arg(QLatin1String(names[i])));
    connect(rgb_[i], &GradientSlider::moved, this, [this, i](double v) { setChannel(i, v); });
    row->addWidget(rgb_[i], 1);
    rgbValue_[i] = makeLabel(QString(), TextRole::BodyMedium);
    rgbValue_[i]->setFixedWidth(32);
    rgbValue_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(rgbValue_[i]);
    rgbColumn->addLayout(row);
  }
  rgbColumn->addStretch(1);
  panels_->addWidget(rgb);
  // Wheel.
  auto* wheel = new QWidget;
  auto* wheelColumn = new QVBoxLayout(wheel);
  wheelColumn->setContentsMargins(0, 0, 0, 0);
  ring_ = new HueRing;
  connect(ring_, &HueRing::hueMoved, this, &ColorPickerDialog::setHue);
  wheelColumn->addWidget(ring_);
  wheelColumn->addWidget(makeLabel(tr("Saturation"), TextRole::LabelMedium, true));
  saturation_ = new GradientSlider(0, 1);
  saturation_->setObjectName(QStringLiteral("saturation"));
  connect(saturation_, &GradientSlider::moved, this, &ColorPickerDialog::setSaturation);
  wheelColumn->addWidget(saturation_);
  wheelColumn->addWidget(makeLabel(tr("Lightness"), TextRole::LabelMedium, true));
  lightness_ = new GradientSlider(0, 1);
  lightness_->setObjectName(QStringLiteral("lightness"));
  // Set once here: black to white holds for any hue, so `refresh` recolours only the other
  // sliders.
  lightness_->setStops(Qt::black, Qt::white);
  connect(lightness_, &GradientSlider::moved, this, &ColorPickerDialog::setLightness);
  wheelColumn->addWidget(lightness_);
  panels_->addWidget(wheel);
  column->addWidget(panels_);

  // The hex field, under the RGB and wheel panels.
  hexBox_ = new QWidget;
  auto* hexColumn = new QVBoxLayout(hexBox_);
  hexColumn->setContentsMargins(0, 0, 0, 0);
  hexColumn->setSpacing(4);
  hexColumn->addWidget(makeLabel(tr("Hex"), TextRole::LabelMedium, true));
  hex_ = new QLineEdit;
  hex_->setObjectName(QStringLiteral("hexField"));
  hex_->setProperty("dense", true);
  hex_->setPlaceholderText(QStringLiteral("#RRGGBB"));
  // Keeps the text clear of the colour square, which lies inside the field as its child.
  hex_->setTextMargins(26, 0, 0, 0);
  hexSquare_ = new ColorSquare(this);
  hexSquare_->setParent(hex_);
  hexSquare_->move(10, 6);
  connect(hex_, &QLineEdit::textChanged, this, &ColorPickerDialog::onHexChanged);
  hexColumn->addWidget(hex_);
  hexError_ = makeLabel(tr("Invalid hex color"), TextRole::BodySmall);
  hexError_->setProperty("errorText", true);
  hexError_->setObjectName(QStringLiteral("hexError"));
  hexColumn->addWidget(hexError_);
  column->addWidget(hexBox_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* cancel = makeButton(tr("Cancel"), ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("colorCancel"));
  QPushButton* apply = makeButton(tr("Apply"), ButtonVariant::Filled);
  apply->setObjectName(QStringLiteral("colorApply"));
  connect(cancel, &QPushButton::clicked, this, &ColorPickerDialog::cancelled);
  connect(apply, &QPushButton::clicked, this, [this] { Q_EMIT applied(currentHex()); });
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  column->addLayout(buttons);

  // Has to wait until every control exists, since `refresh` touches them all. `setMode` follows,
  // so that the chips are marked by the colour just set.
  setCurrent(hsl_, true);
  setMode(mode_);
}

QString ColorPickerDialog::currentHex() const { return colorToHex(current().rgba()); }

// Rounded to the nearest 8-bit step, so a channel at one half reads as 128.
int ColorPickerDialog::channel(int index) const {
  const QColor c = current();
  const float f = index == 0 ? c.redF() : index == 1 ? c.greenF() : c.blueF();
  return std::clamp(int(std::lround(f * 255.0)), 0, 255);
}

// A new colour goes to the front, and the last chip gives way once there are more than
// `kMaxChips`. A colour already there stays in its place.
void ColorPickerDialog::addChipIfMissing(const QColor& color) {
  const QRgb argb = color.rgba();
  if (std::any_of(chips_.begin(), chips_.end(), [argb](const QColor& c) { return c.rgba() == argb; })) return;
  chips_.insert(chips_.begin(), color);
  if (chips_.size() > size_t(kMaxChips)) chips_.pop_back();
}

void ColorPickerDialog::setMode(Mode mode) {
  // Leaving the wheel keeps the colour mixed there as a swatch. This must look at `mode_` before
  // it is overwritten; the constructor passes the mode already set, so it adds nothing here.
  if (mode_ == Mode::advanced && mode != Mode::advanced) addChipIfMissing(current());
  mode_ = mode;
  modes_->setSelected(modeName(mode));
  panels_->setCurrentIndex(int(mode));
  // The stack takes the height of the panel shown, not of the tallest one.
  for (int i = 0; i < panels_->count(); ++i) {
    // Only the height policy changes. The width stays Preferred for each panel, so the hidden ones
    // still count towards the stack's width.
    panels_->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                      i == int(mode) ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  panels_->updateGeometry();
  hexBox_->setVisible(mode != Mode::swatches);
  // Needed even when no chip was added, as the colour may have changed on another panel since the
  // marks were made.
  rebuildChips();
}

void ColorPickerDialog::rebuildChips() {
  chipFlow_->clear();
  const QRgb now = current().rgba();
  for (const QColor& c : chips_) {
    // The colour is copied into the handler, because a later insert shifts the entries of
    // `chips_`.
    chipFlow_->addWidget(new PresetChip(c, c.rgba() == now, [this, c] { selectChip(c); }));
  }
}

void ColorPickerDialog::selectChip(const QColor& color) {
  setCurrent(Hsl::fromColor(color), true);
  rebuildChips();
}

// Reads all three channels from the current colour, replaces one and converts back to HSL. If the
// result is a grey, the hue falls to 0 and the wheel's marker moves there.
void ColorPickerDialog::setChannel(int index, double value) {
  int rgb[3] = {channel(0), channel(1), channel(2)};
  rgb[index] = std::clamp(int(std::lround(value)), 0, 255);
  setCurrent(Hsl::fromColor(QColor(rgb[0], rgb[1], rgb[2])), true);
}

void ColorPickerDialog::setHue(double hue) {
  Hsl next = hsl_;
  next.hue = hue;
  setCurrent(next, true);
}

void ColorPickerDialog::setSaturation(double s) {
  Hsl next = hsl_;
  next.saturation = s;
  setCurrent(next, true);
}

// Changes a copy of `hsl_` rather than going through a QColor, so hue and saturation survive:
// lightness drawn down to 0 and up again brings the same colour back instead of a grey.
void ColorPickerDialog::setLightness(double l) {
  Hsl next = hsl_;
  next.lightness = l;
  setCurrent(next, true);
}

// `writeHex` is false only when the colour came from the hex field, so that the text is not
// rewritten under the cursor while the user types.
void ColorPickerDialog::setCurrent(const Hsl& hsl, bool writeHex) {
  hsl_ = hsl;
  if (writeHex) {
    // `setText` emits `textChanged` at once. Without the flag `onHexChanged` would read the
    // rounded hex back into `hsl_`, and a grey would lose its hue.
    writingHex_ = true;
    hex_->setText(currentHex());
    writingHex_ = false;
    invalid_ = false;
  }
  refresh();
}

void ColorPickerDialog::onHexChanged(const QString& text) {
  if (writingHex_) return;
  if (const std::optional<QColor> c = fromHex(text)) {
    invalid_ = false;
    setCurrent(Hsl::fromColor(*c), false);
    return;
  }
  // The text gives no colour: `hsl_` stays at the last one that could be read, and this is what
  // Apply would hand back.
  QString bare = text;
  if (const qsizetype hash = bare.indexOf(QLatin1Char('#')); hash >= 0) bare.remove(hash, 1);
  // No error while the user is still typing.
  invalid_ = bare.size() == 6;
  refresh();
}

void ColorPickerDialog::refresh() {
  for (int i = 0; i < 3; ++i) {
    // Each slider shows what moving it would do, with the other two channels held: at (200, 100,
    // 50) the red one runs from (0, 100, 50) to (255, 100, 50).
    int lo[3] = {channel(0), channel(1), channel(2)};
    int hi[3] = {lo[0], lo[1], lo[2]};
    lo[i] = 0;
    hi[i] = 255;
    rgb_[i]->setStops(QColor(lo[0], lo[1], lo[2]), QColor(hi[0], hi[1], hi[2]));
    rgb_[i]->setValue(channel(i));
    rgbValue_[i]->setText(QString::number(channel(i)));
  }
  ring_->setHue(hsl_.hue);
  // From the grey of the current lightness to the pure hue at lightness 0.5, so the right end
  // stays vivid even when the colour is nearly black or white.
  saturation_->setStops(Hsl{hsl_.hue, 0, hsl_.lightness}.toColor(), Hsl{hsl_.hue, 1, 0.5}.toColor());
  saturation_->setValue(hsl_.saturation);
  lightness_->setValue(hsl_.lightness);
  hexError_->setVisible(invalid_);
  hex_->setProperty("error", invalid_);
  // A style sheet rule on a property takes effect only when the widget is polished again.
  repolish(hex_);
  preview_->update();
  hexSquare_->update();
}

}  // namespace color_picker

ModalOverlay* showColorPicker(QWidget* context, const QString& startHex, const QString& title,
                              std::function<void(std::optional<QString>)> onResult, bool advanced) {
  // The top-level window decides, not `context`: from 600 pixels on a centred dialog, below that a
  // bottom sheet, with margins and preview height to match.
  const bool dialog = context->window()->width() >= color_picker::kDialogBreakpoint;
  auto* picker = new color_picker::ColorPickerDialog(startHex, title, advanced, !dialog);
  OverlayOptions options;
  if (dialog) {
    options.placement = OverlayPlacement::Center;
    // Equal minimum and maximum fix the width, so it stays the same from panel to panel.
    options.minWidth = color_picker::kDialogMaxWidth;
    options.maxWidth = color_picker::kDialogMaxWidth;
  } else {
    options = OverlayOptions::bottomSheet();
  }
  ModalOverlay* overlay = ModalOverlay::open(context, picker, options);
  QObject::connect(picker, &color_picker::ColorPickerDialog::applied, overlay,
                   [overlay](const QString& hex) { overlay->finish(hex); });
  QObject::connect(picker, &color_picker::ColorPickerDialog::cancelled, overlay, [overlay] { overlay->finish(); });
  if (onResult) {
    // With `context` as the receiver, the callback is dropped if that widget goes first. An
    // invalid result, as on Cancel, arrives as `nullopt`.
    QObject::connect(overlay, &ModalOverlay::finished, context, [cb = std::move(onResult)](const QVariant& r) {
      cb(r.isValid() ? std::optional<QString>(r.toString()) : std::nullopt);
    });
  }
  return overlay;
}

}  // namespace cw
