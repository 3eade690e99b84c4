/*
 * Builds one row of the list in which records read from an image are checked before saving. The
 * constructor copies what it needs from the record into labels and keeps no link to it, so a
 * changed record needs a new row. User actions leave through the two callbacks: the tick box
 * reports its new state, and the edit button reports only that it was pressed. The two text
 * helpers supply the category label and the confidence warning.
 */
#include "features/ai/ui/components/record_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QString visionCategoryName(const VisionRecord& record, const std::vector<Category>& categories) {
  // The optional id is tested before the loop dereferences it. The loop then returns the first
  // category with that id.
  if (!record.categoryId) return QStringLiteral("Uncategorized");
  for (const Category& c : categories)
    if (c.id == *record.categoryId) return c.name;
  return QStringLiteral("Uncategorized");
}

QString visionConfidenceWarning(double confidence) {
  // The fraction becomes a whole percentage, with halves rounded away from zero: 0.625 gives 62.5
  // and shows as 63%. Nothing is clamped, so 1.2 would show as 120%.
  return QStringLiteral("Confidence ") + QString::number(std::llround(confidence * 100)) +
         QStringLiteral("% - review before saving");
}

// The caller decides `lowConfidence`; the row does not compare the record's confidence with a
// threshold itself. `ticked` is likewise only the starting state, and the caller learns of later
// changes through `onTick`.
RecordRow::RecordRow(const VisionRecord& record, bool ticked, bool lowConfidence,
                     const std::vector<Category>& categories, std::function<void(bool)> onTick,
                     std::function<void()> onEdit, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("recordRow"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* tile = new QWidget;
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  auto* tick = new QCheckBox;
  tick->setObjectName(QStringLiteral("recordTick"));
  // Set before the signal is connected, so the starting state does not reach `onTick` as if the
  // user had chosen it.
  tick->setChecked(ticked);
  tick->setAccessibleName(QStringLiteral("Keep this record"));
  // `toggled` also fires when code changes the box, unlike `clicked`, so a later setChecked that
  // alters the state would reach the callback too. An empty callback is skipped.
  connect(tick, &QCheckBox::toggled, this, [onTick = std::move(onTick)](bool on) {
    if (onTick) onTick(on);
  });
  row->addWidget(tick, 0, Qt::AlignTop);

  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  auto* merchant = new ElidedLabel(record.merchant.isEmpty() ? QStringLiteral("(no merchant)") : record.merchant);
  merchant->setObjectName(QStringLiteral("recordMerchant"));
  merchant->setToolTip(merchant->text());
  setTextRole(merchant, TextRole::BodyLarge);
  // The merchant takes all the spare width and the amount keeps its own, so a long name is cut
  // before the amount is.
  titleRow->addWidget(merchant, 1);
  auto* amount = makeBoldLabel(formatCurrency(record.amount), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("recordAmount"));
  titleRow->addWidget(amount);
  text->addLayout(titleRow);
  auto* when = makeLabel(record.date + QStringLiteral(" \u00B7 ") + record.type, TextRole::BodyMedium, true);
  when->setObjectName(QStringLiteral("recordSubtitle"));
  text->addWidget(when);
  auto* categoryRow = new QHBoxLayout;
  categoryRow->setSpacing(8);
  auto* category = makeLabel(visionCategoryName(record, categories), TextRole::BodyMedium, true);
  category->setObjectName(QStringLiteral("recordCategory"));
  categoryRow->addWidget(category);
  // The tag sits directly after the category name, and the stretch that follows keeps both at the
  // left.
  if (record.aiSuggested) {
    auto* suggested = new QLabel(QStringLiteral("AI suggested"));
    suggested->setObjectName(QStringLiteral("recordAiSuggested"));
    QFont f = suggested->font();
    f.setPointSize(10);
    suggested->setFont(f);
    suggested->setStyleSheet(QStringLiteral("color: #1E88E5;"));
    categoryRow->addWidget(suggested);
  }
  categoryRow->addStretch(1);
  text->addLayout(categoryRow);
  row->addLayout(text, 1);

  QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit record"), false, c.onSurfaceVariant);
  edit->setObjectName(QStringLiteral("recordEdit"));
  connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
    if (onEdit) onEdit();
  });
  row->addWidget(edit, 0, Qt::AlignVCenter);
  column->addWidget(tile);

  // The warning goes in the outer column, below the tile, so it does not shift the tick box or the
  // edit button. Its 48 pixel left margin sets it in from the tile's edge.
  if (lowConfidence) {
    auto* warning = new QLabel(visionConfidenceWarning(record.confidence));
    warning->setObjectName(QStringLiteral("recordWarning"));
    QFont f = warning->font();
    f.setPointSize(12);
    warning->setFont(f);
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(kWarningAmber).name()));
    warning->setContentsMargins(48, 0, 16, 8);
    column->addWidget(warning);
  }
  // Each row draws its own one-pixel line at the bottom, so the last row of a list has one as
  // well.
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(c.outlineVariant)));
  column->addWidget(divider);
}

}  // namespace cw
