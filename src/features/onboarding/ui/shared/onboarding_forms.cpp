#include "features/onboarding/ui/shared/onboarding_forms.h"

#include <QPointer>

#include "core/error_logger.h"
#include "core/errors.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

FormRoute* showAdaptiveOnboardingDialog(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed) {
  return openFormDialogOrSheet(context, builder, kOnboardingDialogBreakpoint, kOnboardingDialogMaxWidth,
                               std::move(onClosed));
}

void showAndPresave(QWidget* context, const FormBuilder& builder, const QString& errorLabel,
                    std::function<QString(const QVariant& draft)> preSave,
                    std::function<void(const QVariant& draft, const QString& savedId)> onSaved) {
  QPointer<QWidget> ctx(context);
  showAdaptiveOnboardingDialog(
      context, builder,
      [ctx, errorLabel, preSave = std::move(preSave), onSaved = std::move(onSaved)](const QVariant& draft) {
        if (!draft.isValid()) return;
        QString id;
        try {
          id = preSave(draft);
        } catch (const std::exception& e) {
          AppErrorLogger::log(errorLabel, e);
          if (ctx && ctx->isVisible()) showSnackbar(ctx, errorLabel + QStringLiteral(": ") + errorMessage(e));
          return;
        }
        if (onSaved) onSaved(draft, id);
      });
}

}  // namespace cw
