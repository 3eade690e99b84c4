#pragma once

#include <QtGlobal>

namespace cw {

// The live queries of one turn stop once they took this long; the rest run
// on the next turn, so a screen whose many reads land together never holds
// the window's thread for all of them at once. The test programs lift it, so
// a loaded machine takes as many turns as an idle one.
inline constexpr qint64 kLiveQueryTurnBudgetMs = 40;
qint64& liveQueryTurnBudgetMs();

}  // namespace cw
