/*
 * Derives the application's colours from one seed and applies them, with the fonts, as a palette
 * and a style sheet. The seed is converted to CIELAB, its hue and chroma feed a few tonal
 * palettes, and each colour role is a fixed tone of one of them, apart from the fixed error,
 * shadow and scrim colours. The resulting scheme is built once and shared by the palette and the
 * sheet, whose placeholders it fills. Widgets choose sheet rules through dynamic properties, so
 * the setters change a property and then repolish; a DeferFirstPolish scope can put off the first
 * polish of widgets that have no parent yet.
 */
#include "shared/widgets/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "shared/utils/color_parser.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/wheel_guard.h"

namespace cw {
namespace {

// --- CIELAB / LCh over sRGB (D65) -------------------------------------------------------------

struct Lab {
  // l is the lightness from 0 to 100; a runs from green to red and b from blue to yellow, both 0
  // for a grey.
  double l, a, b;
};

// Undoes the sRGB transfer curve for a channel from 0 to 1: a short straight piece near black, a
// power curve above it. A channel of 0.5 becomes about 0.214 of linear light.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The inverse of toLinear; its threshold is the other's divided by 12.92, so a value takes the
// matching branch on the way back.
double toGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

// The D65 white point. Each value is the sum of the matching matrix row in labOf, so pure white
// divides to 1 on every axis and comes out as lightness 100 with a and b at about 0.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;
// The CIE constants for where the cube root gives way to a straight line. Their product is 8, the
// lightness at which rgbOfLch switches branch.
constexpr double kEps = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;

// The two branches meet at kEps, where both give 24/116, about 0.207, so the curve has no step.
double labF(double t) { return t > kEps ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }
// Cubes first and picks the branch from the result, which is the same split as labF seen from the
// other side.
double labFInv(double f) {
  const double f3 = f * f * f;
  return f3 > kEps ? f3 : (116.0 * f - 16.0) / kKappa;
}

// Goes from sRGB through linear light and XYZ to CIELAB. The alpha channel is not read.
Lab labOf(const QColor& c) {
  const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
  const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Linear RGB of an LCh colour; false when it lies outside the sRGB gamut.
bool rgbOfLch(double l, double chroma, double hueDeg, double out[3]) {
  // Chroma and hue are polar coordinates of a and b. From there the steps of labOf run backwards,
  // ending in the inverse matrix. The array is filled with red, green and blue even when the
  // result is false, so the values may then lie outside 0 to 1.
  const double h = hueDeg * M_PI / 180.0;
  const double a = chroma * std::cos(h), b = chroma * std::sin(h);
  const double fy = (l + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
  const double x = labFInv(fx) * kXn;
  // Lightness alone fixes y, so the branch is chosen by l directly: above 8 the cube, otherwise
  // the straight line.
  const double y = (l > kKappa * kEps ? fy * fy * fy : l / kKappa) * kYn;
  const double z = labFInv(fz) * kZn;
  out[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  out[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  out[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  // Allows for floating-point rounding, so that a colour on the very edge of the gamut is not
  // rejected.
  constexpr double slack = 1e-6;
  return std::all_of(out, out + 3, [](double v) { return v >= -slack && v <= 1.0 + slack; });
}

// The colour of a given tone (L*) and hue with as much of the wanted chroma
// as the sRGB gamut allows at that tone.
QColor toneColor(double hue, double chroma, double tone) {
  // At the two ends of the scale the result is black or white whatever the hue and chroma, so no
  // search is needed.
  if (tone <= 0.0) return QColor(0, 0, 0);
  if (tone >= 100.0) return QColor(255, 255, 255);
  double rgb[3];
  // If the wanted chroma does not fit, a bisection looks for the largest one that does. lo stays
  // at a chroma known to fit, starting from grey, and hi at one that does not. Thirty halvings
  // shrink a range of 44 to about 0.00000004, far finer than an 8-bit channel can show.
  double lo = 0.0, hi = chroma;
  if (!rgbOfLch(tone, hi, hue, rgb)) {
    for (int i = 0; i < 30; ++i) {
      const double mid = (lo + hi) / 2.0;
      if (rgbOfLch(tone, mid, hue, rgb)) lo = mid; else hi = mid;
    }
    // The array still holds the last midpoint tried, which may have been out of gamut, so it is
    // worked out again for the chroma that fits.
    rgbOfLch(tone, lo, hue, rgb);
  }
  // The inner clamp removes the slack that rgbOfLch lets through before the curve is applied. A
  // linear 0.5 becomes about 0.735 and then 188.
  auto channel = [](double v) { return std::clamp(int(std::lround(toGamma(std::clamp(v, 0.0, 1.0)) * 255.0)), 0, 255); };
  return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

// One hue and wanted chroma, from which colours of any lightness are drawn. The chroma is an upper
// limit: tones near black or white may get less of it.
struct TonalPalette {
  double hue, chroma;
  QColor tone(double t) const { return toneColor(hue, chroma, t); }
};

// a over b, alpha of a applied (for state layers baked into sheets).
QColor blend(const QColor& base, const QColor& over, double amount) {
  // Mixes the encoded channels in a straight line: 0 gives the base, 1 the other colour, and a
  // channel of 100 mixed with 255 at 0.08 gives about 112. The result is opaque, as the alpha of
  // neither colour is used.
  return QColor::fromRgbF(float(base.redF() + (over.redF() - base.redF()) * amount),
                          float(base.greenF() + (over.greenF() - base.greenF()) * amount),
                          float(base.blueF() + (over.blueF() - base.blueF()) * amount));
}

struct TypeSpec {
  int px;
  int weight;
};

// Sizes and weights by role for fonts set in code. The QLabel[textRole=...] rules of the sheet
// repeat the same numbers, so a change here needs the same change there, or labels and painted
// controls drift apart.
TypeSpec typeSpec(TextRole role) {
  switch (role) {
    case TextRole::DisplaySmall: return {36, 400};
    case TextRole::HeadlineSmall: return {24, 400};
    case TextRole::TitleLarge: return {22, 400};
    case TextRole::TitleMedium: return {16, 500};
    case TextRole::TitleSmall: return {14, 500};
    case TextRole::BodyLarge: return {16, 400};
    case TextRole::BodyMedium: return {14, 400};
    case TextRole::BodySmall: return {12, 400};
    case TextRole::LabelLarge: return {14, 500};
    case TextRole::LabelMedium: return {12, 500};
    case TextRole::LabelSmall: return {11, 500};
  }
  // Reached for a value outside the enumerators above; it equals BodyMedium, as does the fallback
  // of roleName.
  return {14, 400};
}

// These strings are what the sheet's textRole selectors compare with. A spelling that differs from
// the sheet matches no rule, and the label silently loses its size.
const char* roleName(TextRole role) {
  switch (role) {
    case TextRole::DisplaySmall: return "displaySmall";
    case TextRole::HeadlineSmall: return "headlineSmall";
    case TextRole::TitleLarge: return "titleLarge";
    case TextRole::TitleMedium: return "titleMedium";
    case TextRole::TitleSmall: return "titleSmall";
    case TextRole::BodyLarge: return "bodyLarge";
    case TextRole::BodyMedium: return "bodyMedium";
    case TextRole::BodySmall: return "bodySmall";
    case TextRole::LabelLarge: return "labelLarge";
    case TextRole::LabelMedium: return "labelMedium";
    case TextRole::LabelSmall: return "labelSmall";
  }
  return "bodyMedium";
}

// In order of preference: Qt takes the first family that is installed. The fonts made in code and
// the sheet's font-family both read this list, so they agree.
const QStringList& fontFamilies() {
  static const QStringList families{QStringLiteral("Roboto"), QStringLiteral("Segoe UI"),
                                    QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
  return families;
}

// The style sheet, with {role} placeholders filled from the scheme.
const char* const kStyleSheet = R"CSS(
QWidget { font-family: {fontFamily}; }
QToolTip { background: {inverseSurface}; color: {onInverseSurface}; border: none; border-radius: 4px; padding: 4px 8px; }

QLabel[textRole="displaySmall"] { font-size: 36px; }
QLabel[textRole="headlineSmall"] { font-size: 24px; }
QLabel[textRole="titleLarge"] { font-size: 22px; }
QLabel[textRole="titleMedium"] { font-size: 16px; font-weight: 500; }
QLabel[textRole="titleSmall"] { font-size: 14px; font-weight: 500; }
QLabel[textRole="bodyLarge"] { font-size: 16px; }
QLabel[textRole="bodyMedium"] { font-size: 14px; }
QLabel[textRole="bodySmall"] { font-size: 12px; }
QLabel[textRole="labelLarge"] { font-size: 14px; font-weight: 500; }
QLabel[textRole="labelMedium"] { font-size: 12px; font-weight: 500; }
QLabel[textRole="labelSmall"] { font-size: 11px; font-weight: 500; }
QLabel[muted="true"] { color: {onSurfaceVariant}; }
QLabel[errorText="true"] { color: {error}; }
QLabel[miniTone="ok"] { color: #166534; background: #DCFCE7; border-radius: 6px; padding: 2px 6px; }
QLabel[miniTone="warn"] { color: #7A4D00; background: #FFF3CD; border-radius: 6px; padding: 2px 6px; }
QLabel[miniTone="mute"] { color: {onSurfaceVariant}; background: {surfaceContainerHighest}; border-radius: 6px; padding: 2px 6px; }

QPushButton {
  background: {primary}; color: {onPrimary}; border: none; border-radius: 20px;
  padding: 0px 24px; min-height: 40px; font-size: 14px; font-weight: 500;
}
QPushButton:hover { background: {primaryHover}; }
QPushButton:pressed { background: {primaryPressed}; }
QPushButton:disabled { background: {disabledContainer}; color: {disabledContent}; }
QPushButton:focus { outline: none; }
QPushButton[variant="tonal"] { background: {secondaryContainer}; color: {onSecondaryContainer}; }
QPushButton[variant="tonal"]:hover { background: {secondaryContainerHover}; }
QPushButton[variant="tonal"]:pressed { background: {secondaryContainerPressed}; }
QPushButton[variant="tonal"]:disabled { background: {disabledContainer}; color: {disabledContent}; }
QPushButton[variant="outlined"] { background: transparent; color: {primary}; border: 1px solid {outline}; }
QPushButton[variant="outlined"]:hover { background: {primaryVeil8}; }
QPushButton[variant="outlined"]:pressed { background: {primaryVeil12}; }
QPushButton[variant="outlined"]:disabled { background: transparent; color: {disabledContent}; border-color: {disabledContainer}; }
QPushButton[variant="text"], QPushButton[variant="dangerText"] { background: transparent; color: {primary}; padding: 0px 12px; }
QPushButton[variant="dangerText"] { color: {error}; }
QPushButton[variant="text"]:hover { background: {primaryVeil8}; }
QPushButton[variant="text"]:pressed { background: {primaryVeil12}; }
QPushButton[variant="dangerText"]:hover { background: {errorVeil8}; }
QPushButton[variant="dangerText"]:pressed { background: {errorVeil12}; }
QPushButton[variant="text"]:disabled, QPushButton[variant="dangerText"]:disabled { background: transparent; color: {disabledContent}; }

QPushButton[chip="true"] {
  background: transparent; color: {onSurfaceVariant}; border: 1px solid {outlineVariant};
  border-radius: 8px; padding: 0px 12px; min-height: 30px; font-weight: 500;
}
QPushButton[chip="true"]:hover { background: {onSurfaceVeil8}; }
QPushButton[chip="true"]:pressed { background: {onSurfaceVeil12}; }
QPushButton[chip="true"]:checked {
  background: {secondaryContainer}; color: {onSecondaryContainer}; border: 2px solid {primary};
  padding: 0px 11px; min-height: 28px;
}
QPushButton[chip="true"]:disabled { color: {disabledContent}; }

QPushButton[segmented="true"] {
  background: transparent; color: {onSurface}; border: 1px solid {outline}; border-radius: 0px;
  padding: 0px 12px; min-height: 38px;
}
QPushButton[segment="first"] { border-top-left-radius: 20px; border-bottom-left-radius: 20px; border-right: none; }
QPushButton[segment="middle"] { border-right: none; }
QPushButton[segment="last"] { border-top-right-radius: 20px; border-bottom-right-radius: 20px; }
QPushButton[segmented="true"]:hover { background: {onSurfaceVeil8}; }
QPushButton[segmented="true"]:checked { background: {secondaryContainer}; color: {onSecondaryContainer}; }

QPushButton[pinKey="true"] { background: transparent; color: {onSurface}; border-radius: 36px; padding: 0px; min-height: 72px; font-size: 26px; font-weight: 400; }
QPushButton[pinKey="true"]:hover { background: {onSurfaceVeil8}; }
QPushButton[pinKey="true"]:pressed { background: {onSurfaceVeil12}; }

QToolButton { background: transparent; border: none; border-radius: 20px; padding: 8px; color: {onSurfaceVariant}; }
QToolButton:hover { background: {onSurfaceVeil8}; }
QToolButton:pressed { background: {onSurfaceVeil12}; }
QToolButton[compact="true"] { border-radius: 14px; padding: 4px; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: {surfaceContainerHighest}; }
QCalendarWidget QToolButton { color: {onSurface}; border-radius: 8px; padding: 4px 8px; }
QCalendarWidget QToolButton:hover { background: {onSurfaceVeil8}; }

QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
  background: {surface}; color: {onSurface}; border: 1px solid {outline}; border-radius: 8px;
  padding: 0px 12px; min-height: 38px; selection-background-color: {primary}; selection-color: {onPrimary};
  font-size: 14px;
}
QPlainTextEdit, QTextEdit { padding: 6px 8px; }
QLineEdit:hover, QPlainTextEdit:hover, QTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover { border-color: {onSurface}; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
  border: 2px solid {primary}; padding: 0px 11px;
}
QPlainTextEdit:focus, QTextEdit:focus { padding: 5px 7px; }
QLineEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] { border: 1px solid {error}; }
QLineEdit[error="true"]:focus, QComboBox[error="true"]:focus { border: 2px solid {error}; }
QLineEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { color: {disabledContent}; border-color: {disabledContainer}; }
QLineEdit[dense="true"] { min-height: 30px; padding: 0px 8px; }
QLineEdit[dense="true"]:focus { padding: 0px 7px; }
QLineEdit[bare="true"], QLineEdit[bare="true"]:focus, QLineEdit[bare="true"]:hover,
QComboBox[bare="true"], QComboBox[bare="true"]:focus, QComboBox[bare="true"]:hover,
QAbstractSpinBox[bare="true"], QAbstractSpinBox[bare="true"]:focus { border: none; background: transparent; padding: 0px; min-height: 34px; }
QComboBox { combobox-popup: 0; }
QComboBox::drop-down { border: none; width: 32px; }
QComboBox::down-arrow { image: url(:/cw/widgets/arrow_drop_down.svg); width: 24px; height: 24px; }
QComboBox QAbstractItemView { background: {surfaceContainer}; border: none; selection-background-color: {secondaryContainer}; selection-color: {onSecondaryContainer}; outline: none; padding: 4px 0px; }

QWidget[cwSurface="dialog"] QLineEdit, QWidget[cwSurface="dialog"] QPlainTextEdit,
QWidget[cwSurface="dialog"] QComboBox, QWidget[cwSurface="dialog"] QAbstractSpinBox { background: {surfaceContainerHighest}; }
QWidget[cwSurface="dialog"] QLineEdit[bare="true"], QWidget[cwSurface="dialog"] QComboBox[bare="true"] { background: transparent; }

QFrame[decoratedField="true"] { background: {surface}; border: 1px solid {outline}; border-radius: 8px; }
QFrame[decoratedField="true"][focused="true"] { border: 2px solid {primary}; }
QFrame[decoratedField="true"][error="true"] { border: 1px solid {error}; }
QWidget[cwSurface="dialog"] QFrame[decoratedField="true"] { background: {surfaceContainerHighest}; }

QSlider { min-height: 28px; }
QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: {secondaryContainer}; }
QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: {primary}; }
QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: {secondaryContainer}; }
QSlider::handle:horizontal { width: 20px; height: 20px; margin: -8px 0px; border-radius: 10px; background: {primary}; }
QSlider::handle:horizontal:hover { background: {primaryHover}; }
QSlider::sub-page:horizontal:disabled { background: {disabledContent}; }
QSlider::handle:horizontal:disabled { background: {disabledContent}; }
QSlider[unset="true"]::sub-page:horizontal { background: {secondaryContainer}; }
QSlider[unset="true"]::handle:horizontal { width: 16px; height: 16px; margin: -8px 0px; border-radius: 10px;
  background: {surface}; border: 2px solid {outline}; }

QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: {outlineVariant}; border-radius: 3px; min-height: 24px; min-width: 24px; }
QScrollBar::handle:hover { background: {outline}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QMenu { background: {surfaceContainer}; border: none; border-radius: 4px; padding: 8px 0px; }
QMenu::item { padding: 8px 24px 8px 12px; color: {onSurface}; }
QMenu::item:selected { background: {onSurfaceVeil8}; }
QMenu::separator { height: 1px; background: {outlineVariant}; margin: 8px 0px; }

QProgressBar { border: none; background: {secondaryContainer}; border-radius: 2px; max-height: 4px; text-align: center; }
QProgressBar::chunk { background: {primary}; border-radius: 2px; }

QCheckBox, QRadioButton { spacing: 8px; color: {onSurface}; }

QFrame[divider="true"] { background: {outlineVariant}; border: none; }

QFrame#cwSurface[cwSurface="dialog"] { background: {surfaceContainerHigh}; border-radius: 28px; }
QFrame#cwSurface[cwSurface="sheet"] { background: {surfaceContainerLow}; border-top-left-radius: 28px; border-top-right-radius: 28px; }
QFrame#cwSurface[cwSurface="page"] { background: {surface}; }
QFrame#cwSurface[cwSurface="panel"] { background: {surface}; border-left: 1px solid {outlineVariant}; }
QFrame#cwSurface[cwSurface="popover"] { background: {surfaceContainerLow}; border-radius: 20px; border: 1px solid {outlineVariant}; }

QFrame#cwSnackbar { background: {inverseSurface}; border-radius: 4px; }
QFrame#cwSnackbar QLabel { color: {onInverseSurface}; font-size: 14px; }
QFrame#cwSnackbar QPushButton { background: transparent; color: {inversePrimary}; padding: 0px 12px; }

QWidget#cwAppBar { background: {surface}; }
QLabel#cwAppBarTitle { font-size: 22px; color: {onSurface}; }

)CSS";

}  // namespace

ColorScheme colorSchemeFromSeed(QRgb seed) {
  const QColor seedColor = QColor::fromRgb(seed);
  const Lab lab = labOf(seedColor);
  // The hue is the angle of the point (a, b). atan2 answers from -180 to 180 degrees, and negative
  // angles are moved up by a full turn, so -30 becomes 330.
  double hue = std::atan2(lab.b, lab.a) * 180.0 / M_PI;
  if (hue < 0) hue += 360.0;
  const double seedChroma = std::hypot(lab.a, lab.b);

  // Chromas in CIELAB units, chosen so the roles keep the seed's character
  // without shouting: primary at least moderately colourful, the rest muted.
  const TonalPalette p{hue, std::max(seedChroma, 44.0)};
  // The secondary and neutral palettes share the seed's hue and differ from the primary in chroma
  // alone, which is fixed here whatever the seed's own chroma is.
  const TonalPalette s{hue, 18.0};
  // The tertiary hue lies 60 degrees further round the circle; fmod wraps it, so 330 becomes 30.
  const TonalPalette t{std::fmod(hue + 60.0, 360.0), 28.0};
  const TonalPalette n{hue, 4.5};
  const TonalPalette nv{hue, 9.0};

  ColorScheme c;
  // Each fill colour and its "on" colour lie far apart in tone, 40 with 100 and 90 with 10, which
  // keeps text readable on its fill for any seed hue. Keep that distance when changing a tone.
  c.primary = p.tone(40);
  c.onPrimary = p.tone(100);
  c.primaryContainer = p.tone(90);
  c.onPrimaryContainer = p.tone(10);
  c.secondary = s.tone(40);
  c.onSecondary = s.tone(100);
  c.secondaryContainer = s.tone(90);
  c.onSecondaryContainer = s.tone(10);
  c.tertiary = t.tone(40);
  c.onTertiary = t.tone(100);
  c.tertiaryContainer = t.tone(90);
  c.onTertiaryContainer = t.tone(10);
  // The error colours do not depend on the seed, so an error looks the same under any scheme.
  c.error = QColor(0xBA, 0x1A, 0x1A);
  c.onError = QColor(0xFF, 0xFF, 0xFF);
  c.errorContainer = QColor(0xFF, 0xDA, 0xD6);
  c.onErrorContainer = QColor(0x41, 0x00, 0x02);
  // The surfaces are near-white tones of the neutral palette. From the lowest container to the
  // highest the tone falls from 100 to 90, so a higher container is a darker one.
  c.surface = n.tone(98);
  c.onSurface = n.tone(10);
  c.onSurfaceVariant = nv.tone(30);
  c.surfaceDim = n.tone(87);
  c.surfaceBright = n.tone(98);
  c.surfaceContainerLowest = n.tone(100);
  c.surfaceContainerLow = n.tone(96);
  c.surfaceContainer = n.tone(94);
  c.surfaceContainerHigh = n.tone(92);
  c.surfaceContainerHighest = n.tone(90);
  c.outline = nv.tone(50);
  c.outlineVariant = nv.tone(80);
  // The inverse roles turn the tones round, a dark surface with light text, and the sheet uses
  // them for tooltips and snackbars.
  c.inverseSurface = n.tone(20);
  c.onInverseSurface = n.tone(95);
  c.inversePrimary = p.tone(80);
  c.shadow = QColor(0, 0, 0);
  c.scrim = QColor(0, 0, 0);
  return c;
}

const ColorScheme& appColors() {
  // Built on the first call and kept, so the colour search runs once and the returned reference
  // stays valid until the program ends.
  static const ColorScheme scheme = colorSchemeFromSeed(kSeedColor);
  return scheme;
}

// Answers on the 0 to 100 scale that the tonal palettes use, so it can be compared with their
// tones.
double toneOf(const QColor& c) { return labOf(c).l; }

// Weighs linear light as the WCAG contrast formula expects, giving 0 for black and 1 for white. It
// is not on the scale of toneOf, and alpha is ignored.
double relativeLuminance(const QColor& c) {
  return 0.2126 * toLinear(c.redF()) + 0.7152 * toLinear(c.greenF()) + 0.0722 * toLinear(c.blueF());
}

QFont textFont(TextRole role) {
  const TypeSpec spec = typeSpec(role);
  QFont f;
  f.setFamilies(fontFamilies());
  // The size is in pixels to match the px sizes of the sheet; a point size would vary with the
  // screen's resolution setting.
  f.setPixelSize(spec.px);
  f.setWeight(QFont::Weight(spec.weight));
  // The app's texts need no shaping where their script does not: Qt then
  // skips the shaper (which cost about a tenth of each screen's first
  // paint) and still shapes scripts that require it.
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
  return f;
}

void setTextRole(QWidget* w, TextRole role) {
  // The property has to be in place before the repolish below, since the sheet's selectors are
  // matched while polishing and a changed property alone does not restyle the widget.
  w->setProperty("textRole", QString::fromLatin1(roleName(role)));
  // A title's face: a heading to a reader (unless it shows a figure).
  if (role == TextRole::DisplaySmall || role == TextRole::HeadlineSmall || role == TextRole::TitleLarge)
    markHeadingFace(w);
  // Painted controls read the font directly; labels get it from the sheet.
  w->setFont(textFont(role));
  repolish(w);
}

void setMutedText(QWidget* w, bool muted) {
  // The sheet matches muted="true", so setting false returns the label to its ordinary colour once
  // it is polished again.
  w->setProperty("muted", muted);
  repolish(w);
}

// Selects the sheet's rules for a button by name. Filled has an empty name because it is the look
// of the plain QPushButton rule, which applies where no variant selector matches.
void setButtonVariant(QAbstractButton* b, ButtonVariant v) {
  static const QHash<int, QString> names{{int(ButtonVariant::Filled), QString()},
                                         {int(ButtonVariant::Tonal), QStringLiteral("tonal")},
                                         {int(ButtonVariant::Outlined), QStringLiteral("outlined")},
                                         {int(ButtonVariant::Text), QStringLiteral("text")},
                                         {int(ButtonVariant::DangerText), QStringLiteral("dangerText")},
                                         {int(ButtonVariant::Icon), QStringLiteral("icon")}};
  const QString name = names.value(int(v));
  // An invalid QVariant removes the dynamic property, so a button switched back to Filled leaves
  // no old variant behind.
  b->setProperty("variant", name.isEmpty() ? QVariant() : QVariant(name));
  repolish(b);
}

namespace {

// Counts the DeferFirstPolish scopes now open, so they can be nested; first polishes are put off
// while it is above zero.
int deferFirstPolishDepth = 0;

// Where the sheet style keeps the font a widget had at its first polish; it
// puts that font back at every later polish, so a font set after the first
// polish never shows. Set on every widget the sheet ever polished, and kept.
constexpr char kSheetFont[] = "_q_styleSheetWidgetFont";
// Marks a widget whose first polish a DeferFirstPolish put off.
constexpr char kPolishDeferred[] = "cwPolishDeferred";

// A widget whose first polish was put off, with the palette the sheet style
// would have kept then (it puts that one back at every later polish too).
struct DeferredPolish {
  // A QPointer, because the widget may be deleted before the scope ends; it then reads as null and
  // is skipped.
  QPointer<QWidget> widget;
  // Whether the widget had a palette set on itself at that moment, as opposed to an inherited one.
  bool ownPalette;
  QPalette palette;
};
// Shared by repolish, which adds entries, and the outermost DeferFirstPolish, which empties it.
std::vector<DeferredPolish>& deferredPolishes() {
  static std::vector<DeferredPolish> list;
  return list;
}

}  // namespace

DeferFirstPolish::DeferFirstPolish() { ++deferFirstPolishDepth; }

DeferFirstPolish::~DeferFirstPolish() {
  // An inner scope leaves the list alone; the work is done when the last open scope ends.
  if (--deferFirstPolishDepth > 0) return;
  // A palette set since the put-off polish is dropped, as that polish would
  // have made the next one drop it.
  std::vector<DeferredPolish> list;
  // The swap leaves the shared list empty before any widget is touched, ready for the next
  // outermost scope.
  list.swap(deferredPolishes());
  for (const DeferredPolish& d : list) {
    QWidget* w = d.widget;
    // A widget that has been polished since, for example because it was shown, already went
    // through the style and needs nothing here.
    if (!w || w->testAttribute(Qt::WA_WState_Polished)) continue;
    // Writes the palette back when it differs from the recorded state: either one was set or
    // removed since, or the widget's own one was changed. For a widget that had none, an empty
    // QPalette clears the later one, so it inherits again.
    if (w->testAttribute(Qt::WA_SetPalette) != d.ownPalette || (d.ownPalette && w->palette() != d.palette))
      w->setPalette(d.ownPalette ? d.palette : QPalette());
  }
}

// Makes the sheet match its selectors again after a property change. Outside a DeferFirstPolish
// scope, or for a widget that has a parent or was polished before, this happens at once; otherwise
// the first polish is left to Qt.
void repolish(QWidget* w) {
  // A widget the sheet never styled and not yet placed is styled when it is:
  // what the polish now would keep (its font and palette) is kept for then.
  if (deferFirstPolishDepth > 0 && !w->parentWidget() && !w->testAttribute(Qt::WA_WState_Polished)) {
    // A second call before the first polish keeps the state recorded by the first one, and adds no
    // second entry to the list.
    if (w->property(kPolishDeferred).toBool()) return;
    // A font already kept by the sheet style means that the widget was polished by it earlier, so
    // the ordinary path below is taken.
    if (!w->property(kSheetFont).isValid()) {
      w->setProperty(kSheetFont, w->font());
      w->setProperty(kPolishDeferred, true);
      deferredPolishes().push_back({w, w->testAttribute(Qt::WA_SetPalette), w->palette()});
      return;
    }
  }
  // The pair drops what the style had set up for the widget and works it out afresh; the update
  // then asks for a repaint in the new look.
  w->style()->unpolish(w);
  w->style()->polish(w);
  w->update();
}

QColor storedColorOr(const std::optional<QString>& text, const QColor& fallback) {
  // The fallback is passed and the result read back with the alpha included, so a translucent
  // fallback keeps its transparency.
  return QColor::fromRgba(parseCategoryColor(text, fallback.rgba()));
}

// An opaque colour becomes upper-case #RRGGBB. Any other is written as rgba() with the alpha as a
// fraction of three decimals, so an alpha of 128 out of 255 gives 0.502.
QString cssColor(const QColor& c) {
  if (c.alpha() == 255) return c.name(QColor::HexRgb).toUpper();
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(QString::number(c.alphaF(), 'f', 3));
}

// Carries the scheme to whatever takes its colours from the palette and not from the sheet, such
// as placeholder text and links. It should be kept in step with appStyleSheet where both describe
// the same control.
QPalette appPalette() {
  const ColorScheme& c = appColors();
  QPalette pal;
  pal.setColor(QPalette::Window, c.surface);
  pal.setColor(QPalette::WindowText, c.onSurface);
  pal.setColor(QPalette::Base, c.surface);
  pal.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
  pal.setColor(QPalette::Text, c.onSurface);
  pal.setColor(QPalette::Button, c.surfaceContainerLow);
  pal.setColor(QPalette::ButtonText, c.primary);
  pal.setColor(QPalette::BrightText, c.error);
  pal.setColor(QPalette::Highlight, c.primary);
  pal.setColor(QPalette::HighlightedText, c.onPrimary);
  pal.setColor(QPalette::ToolTipBase, c.inverseSurface);
  pal.setColor(QPalette::ToolTipText, c.onInverseSurface);
  pal.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
  pal.setColor(QPalette::Link, c.primary);
  pal.setColor(QPalette::LinkVisited, c.tertiary);
  pal.setColor(QPalette::Light, c.surfaceBright);
  pal.setColor(QPalette::Midlight, c.surfaceContainerHigh);
  pal.setColor(QPalette::Mid, c.outlineVariant);
  pal.setColor(QPalette::Dark, c.outline);
  pal.setColor(QPalette::Shadow, c.shadow);
  const QColor disabledText = withAlpha(c.onSurface, 0.38);
  // setColor without a group writes the active, inactive and disabled groups alike, so the
  // disabled text has to come after the roles above or it would be overwritten. Its 0.38 is the
  // strength the sheet uses for disabled content.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    pal.setColor(QPalette::Disabled, role, disabledText);
  }
  return pal;
}

// Copies the sheet template while replacing each {name} by its text from the table. A new
// placeholder in the template needs an entry of the same name here.
QString appStyleSheet() {
  const ColorScheme& c = appColors();
  // Solid fills get their hover and pressed colours by blending, which stays opaque; transparent
  // controls get a veil, the same colour at a low alpha, so that what lies behind shows through.
  // Both use 0.08 for hover and 0.12 for pressed. The font names are quoted one by one because
  // some contain spaces.
  const QHash<QString, QString> roles{
      {QStringLiteral("fontFamily"), QLatin1Char('"') + fontFamilies().join(QStringLiteral("\", \"")) + QLatin1Char('"')},
      {QStringLiteral("primary"), cssColor(c.primary)},
      {QStringLiteral("onPrimary"), cssColor(c.onPrimary)},
      {QStringLiteral("primaryHover"), cssColor(blend(c.primary, c.onPrimary, 0.08))},
      {QStringLiteral("primaryPressed"), cssColor(blend(c.primary, c.onPrimary, 0.12))},
      {QStringLiteral("primaryVeil8"), cssColor(withAlpha(c.primary, 0.08))},
      {QStringLiteral("primaryVeil12"), cssColor(withAlpha(c.primary, 0.12))},
      {QStringLiteral("errorVeil8"), cssColor(withAlpha(c.error, 0.08))},
      {QStringLiteral("errorVeil12"), cssColor(withAlpha(c.error, 0.12))},
      {QStringLiteral("onSurfaceVeil8"), cssColor(withAlpha(c.onSurface, 0.08))},
      {QStringLiteral("onSurfaceVeil12"), cssColor(withAlpha(c.onSurface, 0.12))},
      {QStringLiteral("secondaryContainer"), cssColor(c.secondaryContainer)},
      {QStringLiteral("onSecondaryContainer"), cssColor(c.onSecondaryContainer)},
      {QStringLiteral("secondaryContainerHover"), cssColor(blend(c.secondaryContainer, c.onSecondaryContainer, 0.08))},
      {QStringLiteral("secondaryContainerPressed"), cssColor(blend(c.secondaryContainer, c.onSecondaryContainer, 0.12))},
      {QStringLiteral("disabledContainer"), cssColor(withAlpha(c.onSurface, 0.12))},
      {QStringLiteral("disabledContent"), cssColor(withAlpha(c.onSurface, 0.38))},
      {QStringLiteral("error"), cssColor(c.error)},
      {QStringLiteral("surface"), cssColor(c.surface)},
      {QStringLiteral("onSurface"), cssColor(c.onSurface)},
      {QStringLiteral("onSurfaceVariant"), cssColor(c.onSurfaceVariant)},
      {QStringLiteral("surfaceContainerLow"), cssColor(c.surfaceContainerLow)},
      {QStringLiteral("surfaceContainer"), cssColor(c.surfaceContainer)},
      {QStringLiteral("surfaceContainerHigh"), cssColor(c.surfaceContainerHigh)},
      {QStringLiteral("surfaceContainerHighest"), cssColor(c.surfaceContainerHighest)},
      {QStringLiteral("outline"), cssColor(c.outline)},
      {QStringLiteral("outlineVariant"), cssColor(c.outlineVariant)},
      {QStringLiteral("inverseSurface"), cssColor(c.inverseSurface)},
      {QStringLiteral("onInverseSurface"), cssColor(c.onInverseSurface)},
      {QStringLiteral("inversePrimary"), cssColor(c.inversePrimary)},
  };
  QString sheet = QString::fromUtf8(kStyleSheet);
  // Accepts nothing but letters and digits between the braces, so the braces of a CSS rule, which
  // enclose spaces, colons and semicolons, are not taken for a placeholder.
  static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9]+)\\}"));
  QString out;
  out.reserve(sheet.size() + 1024);
  qsizetype last = 0;
  // Each round appends the text since the previous match and then the replacement. In "color:
  // {primary}; }" that is "color: ", then the colour, and "; }" follows with the next round or the
  // tail.
  for (auto it = placeholder.globalMatch(sheet); it.hasNext();) {
    const auto m = it.next();
    out += QStringView(sheet).mid(last, m.capturedStart() - last);
    const auto found = roles.constFind(m.captured(1));
    // A name missing from the table is written back with its braces, so it stays visible in the
    // finished sheet.
    out += found != roles.constEnd() ? *found : m.captured(0);
    last = m.capturedEnd();
  }
  // The rest after the last match; without any match this is the whole template.
  out += QStringView(sheet).mid(last);
  return out;
}

// Sets up the look of the whole application, and is meant to run once the QApplication exists. The
// colours come from appColors throughout, so palette and sheet cannot disagree about the scheme.
void applyTheme(QApplication& app) {
  ensureIconFont();
  // Fusion draws the same on every platform, which gives the sheet a uniform base. The application
  // takes ownership of the style; if it cannot be created, the current one stays.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  app.setPalette(appPalette());
  // The default for widgets without a text role of their own; setTextRole replaces it widget by
  // widget.
  app.setFont(textFont(TextRole::BodyMedium));
  app.setStyleSheet(appStyleSheet());
  WheelGuard::install(app);
  InputBehaviour::install(app);
  installAccessibleParts();
}

}  // namespace cw
