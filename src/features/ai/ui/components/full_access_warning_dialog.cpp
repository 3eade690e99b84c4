/*
 * Shows a consent dialog with a checkbox and reports the outcome through a callback once the
 * overlay finishes. The overlay is returned at once, before the user has answered, so a caller
 * must carry on from the callback and not from the return value.
 */
#include "features/ai/ui/components/full_access_warning_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ModalOverlay* showFullAccessWarningDialog(QWidget* context, const QString& providerLabel,
                                          std::function<void(FullAccessWarningResult)> onResult) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  QLabel* text = makeWrappedLabel(QStringLiteral("Your full financial summary will be sent to ") + providerLabel +
                                      QStringLiteral(". This includes account balances, spending history, "
                                                     "investments, loans, and goals."),
                                  TextRole::BodyMedium);
  // Plain text makes a provider label that contains markup appear literally and not be rendered.
  text->setTextFormat(Qt::PlainText);
  column->addWidget(text);
  auto* box = new QCheckBox(QStringLiteral("Don't show this again for this session"));
  box->setObjectName(QStringLiteral("suppressWarningBox"));
  column->addWidget(box);

  AlertSpec spec;
  spec.title = QStringLiteral("Share full financial data?");
  spec.content = content;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("warningCancel")},
                  {QStringLiteral("Send"), ButtonVariant::Filled, true, QStringLiteral("warningSend")}};
  ModalOverlay* overlay = showAlertDialog(context, spec);
  // Becomes null if the checkbox is destroyed first; the handler then reports suppress as false.
  // The handler's connection is tied to context, so no result arrives once that widget is gone.
  QPointer<QCheckBox> boxRef(box);
  // The box is read when the dialog closes, before its content goes.
  QObject::connect(overlay, &ModalOverlay::finished, context, [boxRef, onResult](const QVariant& result) {
    FullAccessWarningResult r;
    // A dialog that closes without a result value counts as a refusal.
    r.confirmed = result.isValid() && result.toBool();
    // Read independently of the answer: ticking the box and pressing "Cancel" reports confirmed
    // false with suppress true, and the caller decides what that means.
    r.suppress = boxRef && boxRef->isChecked();
    if (onResult) onResult(r);
  });
  return overlay;
}

}  // namespace cw
