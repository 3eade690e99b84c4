#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "shared/widgets/theme.h"

namespace cw {

class ModalOverlay;

struct AlertAction {
  QString label;
  ButtonVariant variant = ButtonVariant::Text;
  QVariant result;  // what the dialog closes with when this is pressed
  QString objectName;
};

struct AlertSpec {
  QString title;
  QWidget* content = nullptr;  // owned by the dialog
  std::vector<AlertAction> actions;
  bool barrierDismissible = true;
  bool escapeDismisses = true;
};

// A Material alert: title, content, right-aligned actions. Finishes with the
// pressed action's result, or an invalid QVariant when dismissed.
ModalOverlay* showAlertDialog(QWidget* context, const AlertSpec& spec);

// The same for yes/no questions: onResult gets true only for a result of
// true (dismissals give false), runs once, and only while `context` exists.
ModalOverlay* showYesNoDialog(QWidget* context, const AlertSpec& spec, std::function<void(bool)> onResult);

}  // namespace cw
