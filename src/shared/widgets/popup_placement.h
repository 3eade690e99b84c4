#pragma once

#include <QRect>

namespace cw {

// Pop-up lists and menus open inside the window they belong to: one whose
// place would cross the window's edge is moved in, and a list taller than
// the window is cut to its height (it scrolls). Installed once for the
// application; later calls do nothing.
void keepPopupsInsideWindows();

// Where a pop-up asking for `wanted` goes inside `area` (global
// coordinates): moved in as little as it takes, and no taller than the
// area when `mayShrink`.
QRect placePopupInside(const QRect& wanted, const QRect& area, bool mayShrink);

}  // namespace cw
