/*
 * Shares text by copying it to the clipboard, with a notice only when there is a widget to show it
 * over.
 */
#include "platform/gui/share_service.h"

#include "platform/gui/clipboard.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

const QString ClipboardShareService::kCopiedText = QStringLiteral("Copied to clipboard");

void ClipboardShareService::shareText(QWidget* context, const QString& text) {
  clipboard_.setText(text);
  if (context) Snackbar::show(context, kCopiedText);
}

ShareService*& shareService() {
  // Null until the program assigns it through the returned reference.
  static ShareService* service = nullptr;
  return service;
}

}  // namespace cw
