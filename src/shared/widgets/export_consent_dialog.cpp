/*
 * Builds the body of the export question, a sentence above a framed warning, and hands it with its
 * title and two buttons to the shared yes/no dialog. The answer travels straight from that dialog
 * to the caller's callback; no file is written here.
 */
#include "shared/widgets/export_consent_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ModalOverlay* showExportConsentDialog(QWidget* context, const QString& formatLabel,
                                      std::function<void(bool)> onResult) {
  const ColorScheme& c = appColors();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  QLabel* sentence = makeLabel(QObject::tr("This will create a file containing your financial data."),
                               TextRole::BodyMedium, true);
  sentence->setWordWrap(true);
  column->addWidget(sentence);

  auto* warning = new QFrame;
  warning->setObjectName(QStringLiteral("exportWarning"));
  // The rule names the object because QLabel is itself a QFrame: a bare QFrame rule would draw the
  // border and background around the warning's text too.
  warning->setStyleSheet(QStringLiteral("QFrame#exportWarning { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(cssColor(c.errorContainer), cssColor(c.error)));
  auto* row = new QHBoxLayout(warning);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  // Aligned to the top, so the icon stays beside the first line when the text wraps.
  row->addWidget(new IconView(MaterialIcon::Warning, 22, c.error), 0, Qt::AlignTop);
  QLabel* warningText = makeLabel(
      QObject::tr("The exported file will NOT be encrypted. Store it securely and delete it when you are done."),
      TextRole::BodyMedium);
  warningText->setWordWrap(true);
  warningText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onErrorContainer)));
  row->addWidget(warningText, 1);
  column->addWidget(warning);

  AlertSpec spec;
  spec.title = QObject::tr("Export as ") + formatLabel;
  spec.content = content;
  // Escape still closes the dialog although a press outside does not, so the callback must handle
  // false as well as true.
  spec.barrierDismissible = false;
  spec.escapeDismisses = true;
  spec.actions = {{QObject::tr("Cancel"), ButtonVariant::Text, false, QStringLiteral("exportCancel")},
                  {QObject::tr("Export ") + formatLabel, ButtonVariant::Filled, true, QStringLiteral("exportAccept")}};
  return showYesNoDialog(context, spec, std::move(onResult));
}

}  // namespace cw
