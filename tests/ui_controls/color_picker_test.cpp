/*
 * Drives the colour picker through its public setters and its hex field, and checks the colour it
 * holds, its row of chips and the result it hands back. Swatches, RGB and the wheel edit one
 * current colour, and changing the mode is also the moment when a colour made on the wheel becomes
 * a chip. The last test opens the picker in its overlay, where closing it reports a colour or none
 * exactly once.
 */
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shared/widgets/color_picker_dialog.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

using color_picker::ColorPickerDialog;
using color_picker::Mode;

TEST(ColorPicker, StartingColour) {
  test::ensureTheme();
  // A start that cannot be read as a colour falls back to #1A73E8. That one is not among the 30
  // preset chips, so it is put in front as the 31st.
  for (const char* start : {"", "nonsense", "#12345"}) {
    ColorPickerDialog picker(QString::fromLatin1(start), QStringLiteral("Custom color"), false, false);
    EXPECT_EQ(picker.currentHex(), QStringLiteral("#1A73E8"));
    EXPECT_EQ(picker.chips().front(), QColor(0x1A, 0x73, 0xE8));
    EXPECT_EQ(picker.chips().size(), 31u);
  }
  // The start matches a preset although it is written in lower case, so no chip is added.
  ColorPickerDialog preset(QStringLiteral("#d71e28"), QStringLiteral("Custom color"), false, false);
  EXPECT_EQ(preset.chips().size(), 30u);
  EXPECT_EQ(preset.mode(), Mode::swatches);
  ColorPickerDialog wheel(QStringLiteral("#4A90D9"), QStringLiteral("Choose color"), true, false);
  EXPECT_EQ(wheel.mode(), Mode::advanced);
  EXPECT_EQ(wheel.hexField()->text(), QStringLiteral("#4A90D9"));
}

TEST(ColorPicker, HexTyping) {
  test::ensureTheme();
  ColorPickerDialog picker(QStringLiteral("#4A90D9"), QStringLiteral("Custom color"), false, false);
  picker.setMode(Mode::rgb);
  struct Case {
    const char* text;
    bool invalid;
    const char* current;
  };
  // The cases run in order on one picker, so each starts from the colour the last one left. An
  // error shows only for six characters that are not all hex digits; five or seven digits count as
  // unfinished and leave the colour alone.
  const std::vector<Case> cases{
      {"#12345", false, "#4A90D9"},    // still typing: no error, no change
      {"12345G", true, "#4A90D9"},
      {"#12345G", true, "#4A90D9"},
      {" #00FF80 ", false, "#00FF80"},  // blanks around a valid colour are fine
      {"1234567", false, "#00FF80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    picker.hexField()->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(picker.hexInvalid(), c.invalid);
    EXPECT_EQ(picker.currentHex(), QString::fromLatin1(c.current));
    EXPECT_EQ(picker.hexField()->text(), QString::fromLatin1(c.text));  // the typed text stays
  }
  // Channel 0 is red: 16.4 becomes 16, hex 10. Moving a channel rewrites the field, so the
  // leftover "1234567" gives way to the new colour.
  picker.setChannel(0, 16.4);
  EXPECT_EQ(picker.currentHex(), QStringLiteral("#10FF80"));
  EXPECT_EQ(picker.hexField()->text(), QStringLiteral("#10FF80"));
  EXPECT_FALSE(picker.hexInvalid());
}

TEST(ColorPicker, LeavingTheWheelAddsTheColourOnce) {
  test::ensureTheme();
  ColorPickerDialog picker(QStringLiteral("#D71E28"), QStringLiteral("Custom color"), false, false);
  picker.setMode(Mode::rgb);
  picker.setChannel(2, 200);
  picker.setMode(Mode::swatches);
  EXPECT_EQ(picker.chips().size(), 30u);  // swatches and RGB never add a chip
  picker.setMode(Mode::advanced);
  picker.setHue(200);
  picker.setMode(Mode::rgb);
  ASSERT_EQ(picker.chips().size(), 31u);
  // QColor's own comparison also looks at the colour model, so an HSV and an RGB form of one
  // colour can differ; rgba compares just the resulting bytes.
  EXPECT_EQ(picker.chips().front().rgba(), picker.current().rgba());
  // Going through the wheel again without a change must not add the same colour twice.
  picker.setMode(Mode::advanced);
  picker.setMode(Mode::swatches);
  EXPECT_EQ(picker.chips().size(), 31u);
  // Twenty more hues, 3 degrees apart, could bring the row from 31 to 51 chips, but it stops at
  // kMaxChips.
  for (int i = 0; i < 20; ++i) {
    picker.setMode(Mode::advanced);
    picker.setHue(i * 3.0);
    picker.setMode(Mode::swatches);
  }
  EXPECT_EQ(picker.chips().size(), size_t(color_picker::kMaxChips));
}

// A grey has no saturation, so turning the hue cannot change it. The picker has to keep the hue
// apart from the colour; otherwise the 120 would be lost and raising the saturation would not give
// green.
TEST(ColorPicker, GreyStaysGreyWhileTheHueTurns) {
  test::ensureTheme();
  ColorPickerDialog picker(QStringLiteral("#808080"), QStringLiteral("Custom color"), true, false);
  picker.setHue(120);
  EXPECT_EQ(picker.hueRing()->hue(), 120);
  EXPECT_EQ(picker.currentHex(), QStringLiteral("#808080"));
  picker.setSaturation(1.0);
  EXPECT_NE(picker.currentHex(), QStringLiteral("#808080"));
  EXPECT_GT(picker.current().green(), picker.current().red());
}

TEST(ColorPicker, HueOfAPointOnTheRing) {
  // The centre is at (100, 100) and y grows downwards, so the bottom point is 90 degrees and the
  // top one 270.
  const QSizeF size(200, 200);
  EXPECT_DOUBLE_EQ(color_picker::HueRing::hueAt({200, 100}, size), 0.0);
  EXPECT_DOUBLE_EQ(color_picker::HueRing::hueAt({100, 200}, size), 90.0);  // clockwise on screen
  EXPECT_DOUBLE_EQ(color_picker::HueRing::hueAt({0, 100}, size), 180.0);
  EXPECT_DOUBLE_EQ(color_picker::HueRing::hueAt({100, 0}, size), 270.0);
}

TEST(ColorPicker, ResultsAndPresentation) {
  struct Case {
    int width;
    OverlayPlacement placement;
    const char* button;
    std::optional<QString> expected;
  };
  // 600 is the narrowest window with a centred dialog; at 599 it sits at the bottom. A null button
  // stands for a press outside, which has to end like Cancel, with no colour.
  const std::vector<Case> cases{
      {600, OverlayPlacement::Center, "colorApply", QStringLiteral("#4A90D9")},
      {599, OverlayPlacement::Bottom, "colorApply", QStringLiteral("#4A90D9")},
      {800, OverlayPlacement::Center, "colorCancel", std::nullopt},
      {800, OverlayPlacement::Center, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto window = test::makeWindow(c.width, 900);
    // Collecting the results in a list shows a second call of the callback as well as a missing
    // one.
    std::vector<std::optional<QString>> results;
    ModalOverlay* overlay = showColorPicker(window.get(), QStringLiteral("#4a90d9"), QStringLiteral("Custom color"),
                                            [&results](std::optional<QString> r) { results.push_back(r); }, true);
    EXPECT_EQ(overlay->options().placement, c.placement);
    if (c.placement == OverlayPlacement::Center) {
      EXPECT_EQ(overlay->surface()->width(), 400);
    }
    auto* picker = overlay->findChild<ColorPickerDialog*>();
    picker->setHue(10);  // changes do not leak out through Cancel
    picker->hexField()->setText(QStringLiteral("#4A90D9"));
    if (c.button) test::click(test::child(overlay, c.button));
    else test::pressOutside(overlay);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
  }
}

}  // namespace
}  // namespace cw
