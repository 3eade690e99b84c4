#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cw {

class ModalOverlay;

struct FullAccessWarningResult {
  bool confirmed = false;  // closed with "Send"
  bool suppress = false;   // the "don't show again" box as it was at closing
};

// Asks before the full financial summary goes to `providerLabel`. Stores
// nothing; the caller keeps the suppression.
ModalOverlay* showFullAccessWarningDialog(QWidget* context, const QString& providerLabel,
                                          std::function<void(FullAccessWarningResult)> onResult);

}  // namespace cw
