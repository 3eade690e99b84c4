#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

class ModalOverlay;

// Asks for a one-time export phrase (typed twice) when no master phrase is
// set. `onResult` gets the trimmed phrase, or nothing when cancelled; the
// dialog itself stores and derives nothing.
ModalOverlay* showTemporaryPhraseDialog(QWidget* context, std::function<void(std::optional<QString>)> onResult);

// The dialog's check: nothing when the phrase may be used.
std::optional<QString> temporaryPhraseError(const QString& phrase, const QString& confirmation);

}  // namespace cw
