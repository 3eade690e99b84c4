/*
 * Puts an action button on a snack bar and closes the bar before the action runs, so an action
 * that shows another bar finds this one hidden.
 */
#include "shared/widgets/action_snackbar.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>

#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

Snackbar* showActionSnackbar(QWidget* context, const QString& text, const QString& actionLabel,
                             std::function<void()> onAction, int durationMs) {
  Snackbar* bar = Snackbar::show(context, text, durationMs);
  auto* button = makeButton(actionLabel, ButtonVariant::Text);
  button->setObjectName(QStringLiteral("snackbarAction"));
  QPointer<Snackbar> self(bar);
  QObject::connect(button, &QPushButton::clicked, bar, [self, onAction = std::move(onAction)] {
    if (self) {
      self->hide();
      // Deleted later, since the button whose click is being handled sits in the bar.
      self->deleteLater();
    }
    if (onAction) onAction();
  });
  bar->layout()->addWidget(button);
  return bar;
}

}  // namespace cw
