#include "features/accounts/ui/components/institution_links.h"

#include "features/accounts/snapshot_entry_logic.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/widget_services.h"

namespace cw {

void openInstitutionLink(const QString& link) {
  Launcher* launcher = widgetServices().launcher;
  if (!launcher) return;
  // A refusal is a failed open, so the next form of the link is tried.
  for (const QUrl& url : institutionLinkAttempts(link))
    if (!launcher->openLink(url)) return;
}

void openCardIssuerLink(const QString& link) {
  Launcher* launcher = widgetServices().launcher;
  const QUrl url = QUrl::fromUserInput(link.trimmed());
  if (!launcher || !url.isValid() || url.isEmpty()) return;
  (void)launcher->openLink(url);
}

}  // namespace cw
