/*
 * Builds a column of ticked boxes, one per offered section, and shows it in a dialog with Cancel
 * and Save. Each toggle writes one flag of the widget's `values_`, and `open()` mirrors those
 * values into a shared copy. The answer callback reads that copy and never the widget itself.
 */
#include "features/income/ui/template_section_dialog.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

TemplateSectionDialog::TemplateSectionDialog(const TemplateSections& offered, QWidget* parent)
    : QWidget(parent), values_(offered) {
  setObjectName(QStringLiteral("TemplateSectionDialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeWrappedLabel(QStringLiteral("Choose what to include in the template:"), TextRole::BodyMedium));
  // The pointer to member lets one lambda serve all three flags. A section that is not offered
  // gets no box and its flag stays false; an offered one is already true in `values_`, so box and
  // flag agree before the first toggle.
  auto box = [&](bool shown, const QString& text, const QString& name, bool TemplateSections::*flag) {
    if (!shown) return;
    auto* check = new QCheckBox(text);
    check->setObjectName(name);
    check->setChecked(true);
    connect(check, &QCheckBox::toggled, this, [this, flag](bool on) { values_.*flag = on; });
    column->addWidget(check);
  };
  box(offered.splits, QStringLiteral("Direct deposit splits"), QStringLiteral("sectionSplits"),
      &TemplateSections::splits);
  box(offered.invContribs, QStringLiteral("Investment contributions"), QStringLiteral("sectionContribs"),
      &TemplateSections::invContribs);
  box(offered.deductions, QStringLiteral("Payroll deductions"), QStringLiteral("sectionDeductions"),
      &TemplateSections::deductions);
}

ModalOverlay* TemplateSectionDialog::open(QWidget* context, const QString& title, const TemplateSections& offered,
                                          std::function<void(std::optional<TemplateSections>)> done) {
  auto* content = new TemplateSectionDialog(offered);
  // The content goes with the dialog; its last values are kept here.
  auto chosen = std::make_shared<TemplateSections>(offered);
  // Qt calls slots in the order they were connected. The constructor's slots came first, so
  // `values()` already holds the new flag when it is copied here.
  for (QCheckBox* check : content->findChildren<QCheckBox*>())
    connect(check, &QCheckBox::toggled, context, [content, chosen] { *chosen = content->values(); });
  AlertSpec spec;
  spec.title = title;
  spec.content = content;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("sectionCancel")},
                  {QStringLiteral("Save"), ButtonVariant::Text, true, QStringLiteral("sectionSave")}};
  return showYesNoDialog(context, spec, [chosen, done = std::move(done)](bool save) {
    if (done) done(save ? std::optional<TemplateSections>(*chosen) : std::nullopt);
  });
}

}  // namespace cw
