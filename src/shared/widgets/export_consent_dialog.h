#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cw {

class ModalOverlay;

// Asks before writing an unencrypted export. True only for "Export <f>";
// Cancel, Escape or any other dismissal give false (a press outside does
// nothing). Callers export only on true.
ModalOverlay* showExportConsentDialog(QWidget* context, const QString& formatLabel,
                                      std::function<void(bool)> onResult);

}  // namespace cw
