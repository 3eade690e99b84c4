/*
 * Shows a small icon button that opens a bottom sheet explaining how a card payment is allocated.
 * Each click builds a new sheet and hands it to a modal overlay, and the sheet's close button
 * finds that overlay again to finish it.
 */
#include "shared/widgets/info_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Serves as the sheet's heading and as the button's tooltip and accessible name. It is read as
// Latin-1, so characters outside that set would come out wrong.
const char* const kInfoSheetTitle = "CARD Act 2009 Allocation";

QWidget* buildInfoSheet() {
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("infoSheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(24, 16, 16, 32);
  column->setSpacing(12);
  auto* heading = new QHBoxLayout;
  heading->addWidget(makeLabel(QString::fromLatin1(kInfoSheetTitle), TextRole::TitleLarge), 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QObject::tr("Close"), true);
  close->setObjectName(QStringLiteral("infoSheetClose"));
  // The overlay is looked up at the click because the sheet is built before it is put into one.
  // Outside an overlay the click does nothing.
  QObject::connect(close, &QToolButton::clicked, sheet, [sheet] {
    if (ModalOverlay* overlay = ModalOverlay::enclosing(sheet)) overlay->finish();
  });
  heading->addWidget(close);
  column->addLayout(heading);
  QLabel* text = makeLabel(
      QObject::tr("The CARD Act of 2009 requires credit card companies to apply any amount you pay above the "
                  "minimum to your highest-interest balance first. Coinwren follows this rule: deferred-interest "
                  "balances (which can explode if unpaid) are cleared first, then purchases from oldest to newest. "
                  "This preview shows exactly which charges your payment will reduce."),
      TextRole::BodyMedium, true);
  text->setWordWrap(true);
  column->addWidget(text);
  column->setContentsMargins(24, 16, 16, 32);
  return sheet;
}

}  // namespace

InfoButton::InfoButton(QWidget* parent) : QToolButton(parent) {
  setIcon(materialIcon(MaterialIcon::InfoOutline, appColors().onSurfaceVariant));
  setIconSize(QSize(18, 18));
  setProperty("compact", true);
  // The 18 pixel icon leaves 5 pixels on each side.
  setFixedSize(28, 28);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QString::fromLatin1(kInfoSheetTitle));
  setAccessibleName(QString::fromLatin1(kInfoSheetTitle));
  connect(this, &QToolButton::clicked, this, [this] { openSheet(); });
}

// Returns the overlay so that a caller can work with the opened sheet; the click handler has no
// use for it.
ModalOverlay* InfoButton::openSheet() {
  return ModalOverlay::open(this, buildInfoSheet(), OverlayOptions::bottomSheet());
}

}  // namespace cw
