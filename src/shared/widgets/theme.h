#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <optional>

class QApplication;
class QWidget;
class QAbstractButton;

namespace cw {

// The one colour the whole scheme grows from.
inline constexpr QRgb kSeedColor = 0xFF4A90D9;
// Fixed state colours: money gained or done (green), a warning (amber).
inline constexpr QRgb kSuccessGreen = 0xFF2E7D32;
inline constexpr QRgb kWarningAmber = 0xFFF59E0B;

// Colour roles of a light Material-style scheme. Every control paints with
// these; nothing picks its own colours outside them.
struct ColorScheme {
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, onSurfaceVariant;
  QColor surfaceDim, surfaceBright;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
  QColor surfaceContainerHigh, surfaceContainerHighest;
  QColor outline, outlineVariant;
  QColor inverseSurface, onInverseSurface, inversePrimary;
  QColor shadow, scrim;
};

// Tonal palettes from the seed's hue: primary, secondary (muted), tertiary
// (hue turned by 60°), neutrals; the error roles are the fixed red set.
ColorScheme colorSchemeFromSeed(QRgb seed);

// The app's scheme (seeded from kSeedColor), built once.
const ColorScheme& appColors();

// Tone of a colour: L* of CIELAB, 0 (black) to 100 (white).
double toneOf(const QColor& c);

// Relative luminance (WCAG), 0 to 1.
double relativeLuminance(const QColor& c);

// The type scale. Pixel sizes, since layouts are in logical pixels.
enum class TextRole {
  DisplaySmall,
  HeadlineSmall,
  TitleLarge,
  TitleMedium,
  TitleSmall,
  BodyLarge,
  BodyMedium,
  BodySmall,
  LabelLarge,
  LabelMedium,
  LabelSmall,
};
QFont textFont(TextRole role);

// Widgets carry their role as a property the application style sheet reads.
void setTextRole(QWidget* w, TextRole role);

// Tone of secondary text: the on-surface-variant colour.
void setMutedText(QWidget* w, bool muted = true);

enum class ButtonVariant { Filled, Tonal, Outlined, Text, DangerText, Icon };
void setButtonVariant(QAbstractButton* b, ButtonVariant v);

// Re-applies the style sheet after a dynamic property changed.
void repolish(QWidget* w);

QPalette appPalette();
QString appStyleSheet();

// Installs palette, font and style sheet on the application, and the wheel
// guard (value controls take the wheel only with focus).
void applyTheme(QApplication& app);

// "#RRGGBB" of a colour, or "rgba(...)" when it is translucent (for sheets).
QString cssColor(const QColor& c);
// The colour of a stored text, or the fallback when it is missing or unreadable.
QColor storedColorOr(const std::optional<QString>& text, const QColor& fallback);

}  // namespace cw
