#include "features/onboarding/ui/shared/onboarding_forms.h"

#include <QPointer>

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
        QWidget* shownOver = ctx && ctx->isVisible() ? ctx.data() : nullptr;
        if (!runReportingErrors(shownOver, errorLabel, [&] { id = preSave(draft); })) return;
        if (onSaved) onSaved(draft, id);
      });
}

}  // namespace cw
