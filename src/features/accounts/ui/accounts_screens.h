#pragma once

#include <functional>

namespace cw {

// What the account upkeep screens need from the composition root.
struct AccountsScreenServices {
  // Starts writing the working database into the data file; not awaited.
  std::function<void()> startCheckpoint;
};
AccountsScreenServices& accountsScreenServices();

// Puts the snapshot entry on its route and fills the services.
void registerAccountsScreens(AccountsScreenServices services);

// The Accounts tab's screen, the bank accounts route and the
// "AccountsSection" opener.
void registerAccountsWorkspaceScreens();

}  // namespace cw
