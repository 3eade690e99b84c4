/*
 * Supplies the pieces the image-reading screen shows around its results: a busy view, an error
 * view, a save bar and a dialog for an image that could not be parsed. None of them starts work
 * itself; the user's choice goes back to the caller through callbacks. The widgets take their
 * texts and counts at construction and do not update them later.
 */
#include "features/ai/ui/components/vision_states.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "features/ai/ui/components/ai_settings_link.h"

namespace cw {

VisionLoadingBody::VisionLoadingBody(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("visionLoading"));
  auto* column = new QVBoxLayout(this);
  // Equal stretches above the spinner and below the text keep the pair centred at any height.
  column->addStretch(1);
  column->addWidget(new BusySpinner(36, appColors().primary), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(makeLabel(QStringLiteral("Analyzing image..."), TextRole::BodyLarge), 0, Qt::AlignHCenter);
  column->addStretch(1);
}

VisionErrorBody::VisionErrorBody(const QString& message, std::function<void()> onRetry,
                                 std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("visionError"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::ErrorOutline, 48, appColors().error), 0, Qt::AlignHCenter);
  auto* text = makeWrappedLabel(message, TextRole::BodyLarge);
  text->setObjectName(QStringLiteral("visionErrorMessage"));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  QPushButton* retry = makeButton(QStringLiteral("Try Again"), ButtonVariant::Text);
  retry->setObjectName(QStringLiteral("visionErrorRetry"));
  // The retry button is present even without a callback, so the check is made at the click, and an
  // empty callback does nothing.
  connect(retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
    if (onRetry) onRetry();
  });
  column->addWidget(retry, 0, Qt::AlignHCenter);
  // Here the callback is tested before the button is made, so the lambda can call it without a
  // check. An empty `onSettings` leaves the button out altogether.
  if (onSettings) {
    QPushButton* configure = makeButton(QLatin1String(kConfigureAiLabel), ButtonVariant::Text);
    configure->setObjectName(QStringLiteral("visionErrorSettings"));
    connect(configure, &QPushButton::clicked, this, [onSettings = std::move(onSettings)] { onSettings(); });
    column->addWidget(configure, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
}

QString VisionSaveBar::labelFor(int count) {
  // Only a count of exactly 1 drops the plural: 0 gives "Save 0 confirmed records" and 1 gives
  // "Save 1 confirmed record".
  return QStringLiteral("Save ") + QString::number(count) + QStringLiteral(" confirmed record") +
         (count == 1 ? QString() : QStringLiteral("s"));
}

VisionSaveBar::VisionSaveBar(int count, std::function<void()> onSave, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("visionSaveBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 12);
  button_ = makeButton(labelFor(count), ButtonVariant::Filled);
  button_->setObjectName(QStringLiteral("visionSave"));
  // Label and enabled state both come from the count given here. When the number of ticked records
  // changes, the caller must replace the bar, or update the button through button() and labelFor.
  button_->setEnabled(count > 0);
  // Expanding sideways makes the button fill the bar between its margins.
  button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(button_, &QPushButton::clicked, this, [onSave = std::move(onSave)] {
    if (onSave) onSave();
  });
  row->addWidget(button_);
}

// Returns at once with the overlay already shown; the answer arrives later through its `finished`
// signal.
ModalOverlay* showVisionRetryDialog(QWidget* context, std::function<void()> onManual, std::function<void()> onRetry) {
  AlertSpec spec;
  spec.title = QStringLiteral("Could not parse this image");
  spec.content = makeWrappedLabel(QStringLiteral("The AI was unable to extract structured data from this image after "
                                                 "two attempts. You can try again or enter records manually."),
                                  TextRole::BodyMedium);
  spec.barrierDismissible = false;
  // With outside taps and Escape both off, the user has to choose one of the two buttons.
  spec.escapeDismisses = false;
  // The third entry of each action is the result compared in the handler below, so the two places
  // must change together.
  spec.actions = {{QStringLiteral("Enter Manually"), ButtonVariant::Text, QStringLiteral("manual"),
                   QStringLiteral("visionRetryManual")},
                  {QStringLiteral("Try Again"), ButtonVariant::Filled, QStringLiteral("retry"),
                   QStringLiteral("visionRetryAgain")}};
  ModalOverlay* overlay = showAlertDialog(context, spec);
  // Using `context` as the receiver drops the connection if that widget is destroyed first, so the
  // callbacks do not run for a screen that has gone.
  QObject::connect(overlay, &ModalOverlay::finished, context,
                   [onManual = std::move(onManual), onRetry = std::move(onRetry)](const QVariant& result) {
                     // A result that is neither word, such as an empty one from closing the
                     // overlay in code, runs neither callback.
                     const QString choice = result.toString();
                     if (choice == QLatin1String("manual") && onManual) onManual();
                     else if (choice == QLatin1String("retry") && onRetry) onRetry();
                   });
  return overlay;
}

}  // namespace cw
