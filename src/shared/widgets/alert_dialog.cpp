/*
 * Builds alert boxes from an AlertSpec and shows them in a ModalOverlay. The box is filled first,
 * then opened, and only then are the buttons connected, because their handlers need the overlay to
 * finish. The yes/no variant adds a listener that turns the overlay's result into a bool.
 */
#include "shared/widgets/alert_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ModalOverlay* showAlertDialog(QWidget* context, const AlertSpec& spec) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(16);
  if (!spec.title.isEmpty()) {
    QLabel* title = makeLabel(spec.title, TextRole::HeadlineSmall);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("alertTitle"));
    column->addWidget(title);
  }
  // The layout makes the content a child of the box, so a spec with content serves for one dialog
  // only.
  if (spec.content) column->addWidget(spec.content);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  // The stretch before the buttons pushes them to the right edge.
  actions->addStretch(1);
  std::vector<QPushButton*> buttons;
  for (const AlertAction& a : spec.actions) {
    QPushButton* b = makeButton(a.label, a.variant);
    if (!a.objectName.isEmpty()) b->setObjectName(a.objectName);
    actions->addWidget(b);
    buttons.push_back(b);
  }
  column->addSpacing(4);
  column->addLayout(actions);

  OverlayOptions options;
  options.placement = OverlayPlacement::Center;
  options.barrierDismissible = spec.barrierDismissible;
  options.escapeDismisses = spec.escapeDismisses;
  options.minWidth = 280;
  options.maxWidth = 560;
  ModalOverlay* overlay = ModalOverlay::open(context, box, options);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Copied, since the spec may be gone by the time of the click. Buttons were added in the order
    // of spec.actions, so the index fits both.
    const QVariant result = spec.actions[i].result;
    QObject::connect(buttons[i], &QPushButton::clicked, overlay, [overlay, result] { overlay->finish(result); });
  }
  return overlay;
}

ModalOverlay* showYesNoDialog(QWidget* context, const AlertSpec& spec, std::function<void(bool)> onResult) {
  ModalOverlay* overlay = showAlertDialog(context, spec);
  if (onResult) {
    // With context as receiver, Qt drops the connection when it is destroyed. An invalid result
    // from a dismissal converts to false.
    QObject::connect(overlay, &ModalOverlay::finished, context,
                     [cb = std::move(onResult)](const QVariant& r) { cb(r.toBool()); });
  }
  return overlay;
}

}  // namespace cw
