/*
 * Keeps one process-wide opener in a function-local static that starts empty. Registering replaces
 * the previous opener, and opening forwards the request with both callbacks moved on, so while
 * none is installed neither callback runs and the caller gets false.
 */
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"

namespace cw {

namespace {

DiscoveryFormOpener& installedDiscoveryOpener() {
  static DiscoveryFormOpener opener;
  return opener;
}

}  // namespace

void registerDiscoveryFormOpener(DiscoveryFormOpener opener) { installedDiscoveryOpener() = std::move(opener); }

bool hasDiscoveryFormOpener() { return static_cast<bool>(installedDiscoveryOpener()); }

bool openDiscoveryForm(QWidget* context, const DiscoveryFormRequest& request, DiscoveryConfigured onConfigure,
                       std::function<void()> onClosed) {
  const DiscoveryFormOpener& opener = installedDiscoveryOpener();
  if (!opener) return false;
  return opener(context, request, std::move(onConfigure), std::move(onClosed));
}

}  // namespace cw
