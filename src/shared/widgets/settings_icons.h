/*
 * Names further code points of the icon font as MaterialIcon constants, so settings screens can
 * pass them wherever a shared icon is accepted. glyph() only casts, so it cannot tell whether the
 * font holds a code point; a new entry has to be looked up in the font itself. The constants are
 * inline, so the program keeps one of each however many sources include the header.
 */
#pragma once

#include "shared/widgets/material_icons.h"

namespace cw::settings_icons {

// Glyphs of the icon font the settings area uses beyond the shared set.
constexpr MaterialIcon glyph(char16_t codepoint) { return static_cast<MaterialIcon>(codepoint); }

// The cast gives a MaterialIcon with the underlying value 0xe853, whether or not the enum lists a
// name for it.
inline constexpr MaterialIcon AccountCircle = glyph(0xe853);
inline constexpr MaterialIcon Backup = glyph(0xe864);
inline constexpr MaterialIcon BeachAccess = glyph(0xeb3e);
inline constexpr MaterialIcon BugReport = glyph(0xe868);
inline constexpr MaterialIcon CallSplit = glyph(0xe0b6);
inline constexpr MaterialIcon Chat = glyph(0xe0b7);
inline constexpr MaterialIcon DeleteForever = glyph(0xe92b);
inline constexpr MaterialIcon DeveloperMode = glyph(0xe1b0);
inline constexpr MaterialIcon EmojiEvents = glyph(0xea65);
inline constexpr MaterialIcon FileDownload = glyph(0xe2c4);
inline constexpr MaterialIcon FolderSpecial = glyph(0xe2c8);
inline constexpr MaterialIcon HelpOutline = glyph(0xe8fd);
// Common words such as Label or Storage are kept apart from other cw names by the nested
// namespace.
inline constexpr MaterialIcon Label = glyph(0xe892);
inline constexpr MaterialIcon LockClock = glyph(0xef57);
inline constexpr MaterialIcon LockOpen = glyph(0xe898);
inline constexpr MaterialIcon MailOutline = glyph(0xe0e1);
inline constexpr MaterialIcon MenuBook = glyph(0xea19);
inline constexpr MaterialIcon NoEncryption = glyph(0xe641);
inline constexpr MaterialIcon People = glyph(0xe7fb);
inline constexpr MaterialIcon PictureAsPdf = glyph(0xe415);
inline constexpr MaterialIcon PieChart = glyph(0xe6c4);
inline constexpr MaterialIcon PrivacyTip = glyph(0xf0dc);
inline constexpr MaterialIcon Psychology = glyph(0xea4a);
inline constexpr MaterialIcon Replay = glyph(0xe042);
inline constexpr MaterialIcon Security = glyph(0xe32a);
inline constexpr MaterialIcon ShowChart = glyph(0xe6e1);
inline constexpr MaterialIcon Storage = glyph(0xe1db);
inline constexpr MaterialIcon SystemUpdate = glyph(0xe62a);
inline constexpr MaterialIcon TableChart = glyph(0xe265);
inline constexpr MaterialIcon TableRows = glyph(0xf101);
inline constexpr MaterialIcon Tour = glyph(0xef75);
inline constexpr MaterialIcon Upload = glyph(0xf09b);
inline constexpr MaterialIcon Vibration = glyph(0xe62d);

}  // namespace cw::settings_icons
