/*
 * Offers two income forms in a bottom sheet and opens the chosen one. Each row finishes the
 * overlay with a screen name, and the finished handler passes that name to ScreenRegistry, so no
 * form class is needed here.
 */
#include "features/expenses/ui/add_income_sheet.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The rows are built before the overlay exists, so they take the address of a cell that
// showAddIncomeSheet() fills later and read it at the click.
QWidget* incomeSheetEntry(MaterialIcon icon, const QString& text, const QString& objectName, ModalOverlay** overlay,
                          const QString& result) {
  auto* row = new ClickableRow;
  row->setObjectName(objectName);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(24, 14, 24, 14);
  h->setSpacing(16);
  h->addWidget(new IconView(icon, 24, appColors().onSurfaceVariant));
  h->addWidget(makeLabel(text, TextRole::BodyLarge), 1);
  QObject::connect(row, &ClickableRow::clicked, row, [overlay, result] {
    // The cell is null again once the sheet has finished, so a second click does nothing.
    if (*overlay) (*overlay)->finish(result);
  });
  return row;
}

}  // namespace

ModalOverlay* showAddIncomeSheet(QWidget* context, std::function<void()> onClosed) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("addIncomeSheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  // The finished handler holds a copy, which keeps the cell alive after this function returns; the
  // rows hold just its raw address.
  auto overlay = std::make_shared<ModalOverlay*>(nullptr);
  column->addWidget(incomeSheetEntry(MaterialIcon::BusinessCenter, QStringLiteral("Log Paycheck"),
                                     QStringLiteral("logPaycheck"), overlay.get(),
                                     QStringLiteral("AddEditIncomePeriodScreen")));
  column->addWidget(incomeSheetEntry(MaterialIcon::AttachMoney, QStringLiteral("Log Money Received"),
                                     QStringLiteral("logMoneyReceived"), overlay.get(),
                                     QStringLiteral("AddEditMoneyReceivedScreen")));
  column->addSpacing(8);
  *overlay = ModalOverlay::open(context, sheet, OverlayOptions::bottomSheet());
  QPointer<QWidget> ctx(context);
  QObject::connect(*overlay, &ModalOverlay::finished, context,
                   [ctx, overlay, cb = std::move(onClosed)](const QVariant& r) {
                     *overlay = nullptr;
                     const QString screen = r.toString();
                     // A dismissal leaves no screen name, so the text is empty and no form opens.
                     if (ctx && !screen.isEmpty())
                       openFormAdaptive(ctx, [screen](bool asDialog) {
                         return ScreenRegistry::buildScreen(screen, {{QStringLiteral("asDialog"), asDialog}});
                       });
                     // Runs for a choice as well as a dismissal, after openFormAdaptive() was
                     // called.
                     if (cb) cb();
                   });
  return *overlay;
}

}  // namespace cw
