#pragma once

#include "shared/widgets/form_dialog_helper.h"

namespace cw {

// Opens a form frame in the given style: the dialog when `dialog`, else the
// bottom sheet (narrowAsSheet) or a page. Defined with the adaptive openers.
FormRoute* openRoute(QWidget* context, const FormBuilder& builder, bool dialog, const FormFrameStyle& style,
                     const RouteSettings& settings);

// A dialog that a press outside or Escape closes from a window width of
// `breakpoint`, else a bottom sheet (or a page when `narrowAsPage`).
FormRoute* openDismissibleFrame(QWidget* context, const FormBuilder& builder, int breakpoint, int dialogWidth,
                                bool narrowAsPage, RouteResultCallback onClosed = {});

}  // namespace cw
