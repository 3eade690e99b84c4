#include "features/income/ui/components/first_entry_type_prompt.h"

#include <QVBoxLayout>

#include "features/income/income_form_models.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

FirstEntryTypePrompt::FirstEntryTypePrompt(std::function<void(const QString&)> onChosen, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("firstEntryTypePrompt"));
  const ColorScheme& c = appColors();
  setStyleSheet(QStringLiteral("QFrame#firstEntryTypePrompt { background: %1; border-radius: 12px; }")
                    .arg(cssColor(c.secondaryContainer)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  column->addWidget(makeWrappedLabel(QStringLiteral("Quick question: how do you usually earn money?"), TextRole::BodyMedium));
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 8, 8);
  for (const auto& [key, label] : paycheckIncomeTypes()) {
    auto* chip = new ChipButton(label);
    chip->setObjectName(QStringLiteral("typeChip_") + key);
    const QString type = key;
    connect(chip, &ChipButton::clicked, this, [onChosen, type] {
      if (onChosen) onChosen(type);
    });
    flow->addWidget(chip);
  }
  column->addWidget(chips);
}

}  // namespace cw
