/*
 * Links AI failures to the settings route by way of a snackbar button.
 */
#include "features/ai/ui/components/ai_settings_link.h"

#include <QPointer>

#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/widgets/action_snackbar.h"

namespace cw {

void openAiSettingsFrom(const QWidget* context) { pushNamedFrom(context, QStringLiteral("/settings/ai")); }

void showAiServerFailure(QWidget* context, const QString& message) {
  // The snackbar's button can be pressed after the widget is deleted; the guarded pointer then
  // turns that press into nothing.
  QPointer<QWidget> from(context);
  showActionSnackbar(context, message, QLatin1String(kConfigureAiLabel), [from] {
    if (from) openAiSettingsFrom(from);
  });
}

}  // namespace cw
