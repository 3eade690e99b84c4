#pragma once

#include <QColor>
#include <QLabel>
#include <QProgressBar>
#include <QString>

#include "shared/widgets/material_icons.h"

// Colours, glyphs and small label helpers the per-card view's parts share.
namespace cw {

inline constexpr QRgb kCardPendingAmber = 0xFFFFA000;
inline constexpr QRgb kCardBilledBlue = 0xFF1E88E5;
inline constexpr QRgb kCardUtilGreen = 0xFF4CAF50;
inline constexpr QRgb kCardRewardGreen = 0xFF43A047;

// Glyphs of the icon font that the shared list does not name.
inline constexpr MaterialIcon kGlyphStars = MaterialIcon(0xe8d0);
inline constexpr MaterialIcon kGlyphDoneAll = MaterialIcon(0xe877);
inline constexpr MaterialIcon kGlyphTableRows = MaterialIcon(0xf101);
inline constexpr MaterialIcon kGlyphSearchOff = MaterialIcon(0xea76);
inline constexpr MaterialIcon kGlyphReceiptLong = MaterialIcon(0xef6e);

// Green below 0.30, amber below 0.70, else the error colour.
QColor utilizationLevelColor(double utilization);
// The colour at that alpha (0..255).
QColor withAlpha(const QColor& color, int alpha);
// Sets the label's text colour (and weight) through its style sheet.
QLabel* inkLabel(QLabel* label, const QColor& color, bool bold = false);
// A thin bar filled to `fraction` (0..1) in the colour.
QProgressBar* makeThinBar(double fraction, const QColor& color, int height = 6);
// A small caption with letter spacing, as the column headers use.
QLabel* spacedCaption(const QString& text, const QColor& color, double spacing);

}  // namespace cw
