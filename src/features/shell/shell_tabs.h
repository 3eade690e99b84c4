#pragma once

#include <array>
#include <optional>

namespace cw {

// Tab order of the main shell.
enum ShellTab { kTabHome = 0, kTabTransactions, kTabSchedule, kTabAnalytics, kTabAccounts, kTabSettings, kTabCount };

// The narrow bar's five slots; Settings has none.
inline constexpr std::array<int, 5> kMobileSlotOrder = {0, 1, 2, 4, 3};

inline std::optional<int> mobileSlotForTab(int tab) {
  for (int slot = 0; slot < static_cast<int>(kMobileSlotOrder.size()); ++slot)
    if (kMobileSlotOrder[slot] == tab) return slot;
  return std::nullopt;
}

// The rail's status mark for the month's reconciliation value.
inline constexpr int kReconciledDone = 2;
inline constexpr int kReconciledInProgress = 1;

}  // namespace cw
