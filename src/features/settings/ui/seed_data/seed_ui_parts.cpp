/*
 * Turns the icon names and hex colour text of seed data into glyphs and colours ready for
 * painting, with a fallback for unknown or unreadable text.
 */
#include "features/settings/ui/seed_data/seed_ui_parts.h"

namespace cw {

MaterialIcon seedPlaylistGlyph(const QString& iconName) {
  if (iconName == QLatin1String("rocket_launch")) return seed_glyph::kRocketLaunch;
  if (iconName == QLatin1String("dataset")) return seed_glyph::kDataset;
  if (iconName == QLatin1String("emoji_events")) return seed_glyph::kEmojiEvents;
  if (iconName == QLatin1String("credit_card")) return MaterialIcon::CreditCard;
  if (iconName == QLatin1String("trending_up")) return MaterialIcon::TrendingUp;
  return MaterialIcon::AccountBalance;
}

QColor seedHexColor(const QString& text) {
  QString hex = text;
  const int hash = hex.indexOf(QLatin1Char('#'));
  if (hash >= 0) hex.remove(hash, 1);
  bool ok = false;
  // The mask below drops leading alpha digits: "#80FF0000" parses to 0x80FF0000 and still gives
  // opaque red.
  const uint value = hex.toUInt(&ok, 16);
  return QColor::fromRgb(0xFF000000u | (ok ? value & 0xFFFFFFu : 0u));
}

QColor seedWithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

}  // namespace cw
