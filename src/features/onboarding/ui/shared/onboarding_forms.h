#pragma once

#include <QVariant>
#include <functional>

class QPushButton;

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

// Lays out a setup sheet in `sheet`: the title header, the scrolling body
// and a row of two equal buttons, "Cancel" (closing with no result) and the
// filled submit button, which are handed back.
struct OnboardingSheetButtons {
  QPushButton* cancel;
  QPushButton* submit;
};
OnboardingSheetButtons layOutOnboardingSheet(QWidget* sheet, const QString& title, QWidget* body,
                                             const QString& submitText, bool asDialog);

}  // namespace cw
