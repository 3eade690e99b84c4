/*
 * Builds the form row that opens the scheduled payment choice and shows what is linked. The tile
 * is a snapshot: the name and colours are fixed when it is made, so a changed link needs a new
 * tile.
 */
#include "shared/widgets/scheduled_payment_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QWidget* makeScheduledPaymentTile(const std::optional<QString>& linkedName, std::function<void()> onTap) {
  auto* tile = new ClickableRow;
  tile->setObjectName(QStringLiteral("scheduledTile"));
  const ColorScheme& c = appColors();
  auto* h = new QHBoxLayout(tile);
  h->setContentsMargins(4, 8, 4, 8);
  h->setSpacing(12);
  h->addWidget(new IconView(MaterialIcon::Event, 22, linkedName ? c.primary : c.onSurfaceVariant));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(QStringLiteral("Mark as scheduled payment"), TextRole::BodyLarge));
  // Without a linked name the second line is left out and the row is shorter.
  if (linkedName) {
    QLabel* sub = makeLabel(*linkedName, TextRole::BodySmall);
    sub->setObjectName(QStringLiteral("scheduledName"));
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    texts->addWidget(sub);
  }
  h->addLayout(texts, 1);
  h->addWidget(new IconView(MaterialIcon::ChevronRight, 18, c.onSurfaceVariant));
  // The connection owns the callback and ends with the tile; an empty callback makes a tap do
  // nothing.
  QObject::connect(tile, &ClickableRow::clicked, tile, [cb = std::move(onTap)] {
    if (cb) cb();
  });
  return tile;
}

}  // namespace cw
