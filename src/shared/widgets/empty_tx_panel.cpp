/*
 * Shows a placeholder for an empty selection: a receipt icon above one line of text, held in the
 * vertical middle by equal stretches above and below.
 */
#include "shared/widgets/empty_tx_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The label has no parent until a layout takes it in. Its colour is fixed in the pixmap when it is
// made.
QLabel* makeReceiptIcon(int px) {
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(MaterialIcon::Receipt, px, appColors().outline));
  icon->setAlignment(Qt::AlignCenter);
  return icon;
}

EmptyTxPanel::EmptyTxPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EmptyTxPanel"));
  auto* column = new QVBoxLayout(this);
  column->addStretch();
  column->addWidget(makeReceiptIcon(40));
  column->addSpacing(12);
  auto* text = makeLabel(QStringLiteral("Select a transaction"), TextRole::BodyMedium);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  column->addStretch();
}

}  // namespace cw
