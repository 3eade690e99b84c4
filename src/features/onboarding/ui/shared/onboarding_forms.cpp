/*
 * Opens onboarding forms and lays out their contents. showAndPresave() chains the steps: open the
 * form, take the draft it closes with, save it through preSave, then hand draft and id to onSaved.
 * layOutOnboardingSheet() builds the frame around a form's body and connects Cancel itself, while
 * the submit button is returned for the caller to connect.
 */
#include "features/onboarding/ui/shared/onboarding_forms.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/widget_helpers.h"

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
        // A context that is gone or hidden is not used to show an error over; null is passed
        // instead.
        QWidget* shownOver = ctx && ctx->isVisible() ? ctx.data() : nullptr;
        // preSave fills id through the reference capture, so id counts only when this returns
        // true. On false, onSaved is skipped.
        if (!runReportingErrors(shownOver, errorLabel, [&] { id = preSave(draft); })) return;
        if (onSaved) onSaved(draft, id);
      });
}

OnboardingSheetButtons layOutOnboardingSheet(QWidget* sheet, const QString& title, QWidget* body,
                                             const QString& submitText, bool asDialog) {
  auto* actions = new QWidget;
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(24, 12, 24, 16);
  row->setSpacing(12);
  OnboardingSheetButtons buttons{makeButton(QStringLiteral("Cancel"), ButtonVariant::Outlined),
                                 makeButton(submitText, ButtonVariant::Filled)};
  buttons.cancel->setObjectName(QStringLiteral("sheetCancel"));
  buttons.submit->setObjectName(QStringLiteral("sheetSubmit"));
  QObject::connect(buttons.cancel, &QPushButton::clicked, sheet, [sheet] {
    // The route is looked up at click time, so the sheet need not belong to one while it is laid
    // out.
    if (FormRoute* route = FormRoute::of(sheet)) route->close();
  });
  row->addWidget(buttons.cancel, 1);
  row->addWidget(buttons.submit, 1);
  auto* outer = new QVBoxLayout(sheet);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new FormDialogShell(title, body, actions, asDialog ? QMargins(24, 16, 24, 16) : QMargins(20, 12, 20, 12)));
  return buttons;
}

}  // namespace cw
