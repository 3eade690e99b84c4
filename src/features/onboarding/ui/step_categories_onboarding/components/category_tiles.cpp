/*
 * Draws the category rows: a colour dot, an elided name and, at the end, a switch or a check mark.
 * Both tile types start from tileRow(). The toggle tile keeps the decided value in on_, reports a
 * click through its callback and shows the new value only once setOn() is called with it.
 */
#include "features/onboarding/ui/step_categories_onboarding/components/category_tiles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "shared/utils/color_parser.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kDotDiameter = 24;

// The layout is installed on the tile itself, so widgets added to the returned row become the
// tile's children.
QHBoxLayout* tileRow(QWidget* tile, const Category& category) {
  tile->setMinimumHeight(48);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(16);
  row->addWidget(makeCategoryDot(category), 0, Qt::AlignVCenter);
  auto* name = new ElidedLabel(category.name);
  name->setObjectName(QStringLiteral("categoryName"));
  name->setFont(textFont(TextRole::BodyLarge));
  row->addWidget(name, 1);
  return row;
}

}  // namespace

QColor categoryDotColor(const Category& category) {
  const ColorScheme& c = appColors();
  // The theme's on-surface colour is its on-background ink.
  const QColor fallback = c.outline.isValid() ? c.outline : c.onSurface;
  return QColor::fromRgba(parseCategoryColor(category.color, fallback.rgba()));
}

QLabel* makeCategoryDot(const Category& category) {
  auto* dot = new QLabel;
  dot->setObjectName(QStringLiteral("categoryDot"));
  dot->setFixedSize(kDotDiameter, kDotDiameter);
  dot->setPixmap(colorDotIcon(categoryDotColor(category), kDotDiameter).pixmap(kDotDiameter, kDotDiameter));
  dot->setProperty("dotColor", categoryDotColor(category));
  return dot;
}

CategoryToggleTile::CategoryToggleTile(const Category& category, bool enabled, std::function<void(bool)> onChanged,
                                       QWidget* parent)
    : QWidget(parent), id_(category.id), on_(enabled), switch_(new QCheckBox) {
  setObjectName(QStringLiteral("categoryToggleTile"));
  QHBoxLayout* row = tileRow(this, category);
  switch_->setObjectName(QStringLiteral("categorySwitch"));
  switch_->setAccessibleName(category.name);
  // Set before the connect below, so the starting value is not reported as a change.
  switch_->setChecked(enabled);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  // Qt has already flipped the box when this runs. From on, a click makes it off, setOn(on_) puts
  // it back to on, and onChanged(false) reports the wish. The tile ends off only if the owner
  // answers with setOn(false). The restore comes first, or it would undo that answer.
  connect(switch_, &QCheckBox::toggled, this, [this, onChanged = std::move(onChanged)](bool on) {
    // The shown value follows what the step passes, not the click.
    setOn(on_);
    if (onChanged) onChanged(on);
  });
}

void CategoryToggleTile::setOn(bool on) {
  on_ = on;
  // Without the block, setChecked() would emit toggled and run the click handler again for a value
  // that was set by code.
  const QSignalBlocker block(switch_);
  switch_->setChecked(on);
}

CustomCategoryTile::CustomCategoryTile(const Category& category, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("customCategoryTile"));
  QHBoxLayout* row = tileRow(this, category);
  auto* check = new IconView(MaterialIcon::CheckCircleOutline, 20, appColors().primary);
  check->setObjectName(QStringLiteral("customCheck"));
  row->addWidget(check, 0, Qt::AlignVCenter);
}

}  // namespace cw
