#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "features/ai/finance_builder/models/builder_session.h"

class QWidget;

namespace cw {

class AppDatabase;

// Which account form the discovery step wants, and how.
struct DiscoveryFormRequest {
  AppDatabase* database = nullptr;
  // "bank", "credit_card", "loan" or "investment".
  QString accountType;
  // Edit mode: the stored record's id; the form saves it itself.
  std::optional<QString> storedId;
  // Configure mode: the form's first values (an empty name is none).
  DiscoveredAccount prefill;
};

using DiscoveryConfigured = std::function<void(const discovery::DiscoveryFormValues&)>;
// Opens the form adaptively; onConfigure gets the values of a configure-mode
// save, onClosed runs when the form closes (saved or not). False when
// nothing opened: an unknown type or a stored record that cannot be read.
using DiscoveryFormOpener = std::function<bool(QWidget* context, const DiscoveryFormRequest& request,
                                               DiscoveryConfigured onConfigure, std::function<void()> onClosed)>;

// The account forms belong to other features: the composition root installs
// the opener that builds them.
void registerDiscoveryFormOpener(DiscoveryFormOpener opener);
bool hasDiscoveryFormOpener();
// False (nothing opens) until an opener is registered.
bool openDiscoveryForm(QWidget* context, const DiscoveryFormRequest& request, DiscoveryConfigured onConfigure,
                       std::function<void()> onClosed = {});

}  // namespace cw
