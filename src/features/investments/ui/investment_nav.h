#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

// Opens an investment account's page where the accounts workspace decides:
// inside the workspace around `context`, on the Accounts tab of wide
// windows (always from callers in another feature's overlay, with
// `leaveOverlay`), else on the root navigator. `selectedId` is the ledger
// entry to select. onClosed runs when a pushed page closes, or at once when
// the request went to the Accounts tab.
void openInvestmentPage(QWidget* context, const QString& accountId, bool leaveOverlay = false,
                        std::optional<QString> selectedId = std::nullopt, std::function<void()> onClosed = {});

}  // namespace cw
