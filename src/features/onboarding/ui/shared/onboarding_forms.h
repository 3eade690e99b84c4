#pragma once

#include <QVariant>
#include <functional>

#include "shared/widgets/form_dialog_helper.h"

namespace cw {

// Onboarding forms open as a dialog from this window width on, else as a sheet.
inline constexpr int kOnboardingDialogBreakpoint = 820;
inline constexpr int kOnboardingDialogMaxWidth = 560;

// Opens an add or edit form of a setup step; onClosed gets what the form
// closed with (invalid when dismissed), only while `context` exists.
FormRoute* showAdaptiveOnboardingDialog(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed);

// Opens the form, then saves the draft it returns through `preSave` (which
// gives the saved row's id). A failure is logged under `errorLabel` and shown
// as "<errorLabel>: <error>"; onSaved runs only after a successful save.
void showAndPresave(QWidget* context, const FormBuilder& builder, const QString& errorLabel,
                    std::function<QString(const QVariant& draft)> preSave,
                    std::function<void(const QVariant& draft, const QString& savedId)> onSaved);

}  // namespace cw
