/*
 * Asks for the usual income type with a row of chips and passes the key of the clicked one to the
 * callback. A click does not change the prompt by itself; settle() has to be called to replace the
 * chips with a confirmation.
 */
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
  // The selector names this one frame, so the background does not spread to the labels and chips
  // inside it.
  setStyleSheet(QStringLiteral("QFrame#firstEntryTypePrompt { background: %1; border-radius: 12px; }")
                    .arg(cssColor(c.secondaryContainer)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  question_ = makeWrappedLabel(QStringLiteral("Quick question: how do you usually earn money?"), TextRole::BodyMedium);
  question_->setObjectName(QStringLiteral("typePromptText"));
  column->addWidget(question_);
  chips_ = new QWidget;
  auto* flow = new FlowLayout(chips_, 8, 8);
  for (const auto& [key, label] : paycheckIncomeTypes()) {
    auto* chip = new ChipButton(label);
    chip->setObjectName(QStringLiteral("typeChip_") + key);
    // A copy of its own for the lambda, which outlives this loop.
    const QString type = key;
    connect(chip, &ChipButton::clicked, this, [onChosen, type] {
      if (onChosen) onChosen(type);
    });
    flow->addWidget(chip);
  }
  column->addWidget(chips_);
  column->addStretch(1);
}

void FirstEntryTypePrompt::settle(const QString& typeLabel) {
  if (settled_) return;
  settled_ = true;
  // The height is pinned while the chips still count towards it; once they are hidden, the layout
  // could shrink the box.
  setMinimumHeight(height());
  chips_->hide();
  question_->setText(QStringLiteral("Got it: ") + typeLabel +
                     QStringLiteral(". It is saved as your usual income type; change it under Income Type below."));
}

}  // namespace cw
