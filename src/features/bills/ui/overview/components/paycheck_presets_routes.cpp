/*
 * Provides the log, edit and add callbacks for the paycheck presets section; each opens its page
 * or form, and does nothing once the widget they were made for is gone.
 */
#include <QPointer>

#include "shared/navigation/ui/app_navigator.h"
#include "features/bills/ui/overview/components/paycheck_presets_section.h"
#include "features/income/ui/open_add_paycheck.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::schedule {

PaycheckPresetsSection::Actions routedPresetActions(QWidget* context) {
  QPointer<QWidget> ctx(context);
  PaycheckPresetsSection::Actions a;
  a.log = [ctx](const PaycheckPreset& p) {
    if (ctx) pushNamedRoute(QStringLiteral("/income/presets/log"), p.id);
  };
  a.edit = [ctx](const PaycheckPreset& p) {
    if (!ctx) return;
    // The builder keeps its own copy of the id, so it doesn't depend on the preset outliving this
    // call.
    openFormAdaptive(ctx, [id = p.id](bool asDialog) {
      return ScreenRegistry::buildScreen(QStringLiteral("AddEditPaycheckPresetScreen"),
                                    {{QStringLiteral("presetId"), id}, {QStringLiteral("asDialog"), asDialog}});
    });
  };
  a.add = [ctx] {
    if (ctx) openAddPaycheck(ctx);
  };
  return a;
}

}  // namespace cw::schedule
