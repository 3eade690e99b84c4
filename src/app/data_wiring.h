#pragma once

namespace cw {

struct NotificationSources;
struct ShellServices;

// Fills the shell's and the notification service's reads from the data
// access of the open database (the composition root calls this once).
void wireNotificationSources(NotificationSources& sources);
void wireShellServices(ShellServices& services);

}  // namespace cw
