/*
 * Empties the route stack, shows a notice that must be acknowledged, and sends the user to PIN
 * entry once it closes.
 */
#include "features/settings/ui/components/data_replaced_notice.h"

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

void showDataReplacedNotice(QWidget* fallback, const QString& title, const QString& firstLine,
                            const QString& okObjectName) {
  AppNavigator* nav = AppNavigator::root();
  // The predicate matches no entry, so it never stops the popping; how far down that goes is left
  // to the navigator.
  if (nav) nav->popUntil([](const AppNavigator::Entry&) { return false; });
  QWidget* context = nav ? static_cast<QWidget*>(nav) : fallback;
  if (!context) return;
  AlertSpec done;
  done.title = title;
  done.content = makeWrappedLabel(firstLine + QStringLiteral("\n\nPlease restart the app to continue."),
                                  TextRole::BodyMedium);
  done.actions = {{QStringLiteral("OK"), ButtonVariant::Text, true, okObjectName}};
  done.barrierDismissible = false;
  done.escapeDismisses = false;
  ModalOverlay* overlay = showAlertDialog(context, done);
  // The navigator is looked up again when the notice closes, so the lambda holds no pointer taken
  // when it opened.
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [](const QVariant&) {
    if (auto* root = AppNavigator::root()) root->pushNamedAndRemoveAll(QStringLiteral("/pin-entry"));
  });
}

}  // namespace cw
