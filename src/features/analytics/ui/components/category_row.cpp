#include "features/analytics/ui/components/category_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/analytics/category_spending_logic.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/ratio_bar.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

QString categoryRowActionName(CategoryRowAction action) {
  switch (action) {
    case CategoryRowAction::edit: return QStringLiteral("CategoryRowAction.edit");
    case CategoryRowAction::hide: return QStringLiteral("CategoryRowAction.hide");
    case CategoryRowAction::show: return QStringLiteral("CategoryRowAction.show");
  }
  return {};
}

QColor categoryColor(const CategorySpend& row) {
  return storedColorOr(row.color, appColors().outline);
}

QString outgoingAmount(double amount) { return QStringLiteral("\u2212") + formatCurrency(amount); }

QLabel* categoryDot(const QColor& color) {
  auto* dot = new QLabel;
  dot->setPixmap(colorDotIcon(color, 10).pixmap(10, 10));
  dot->setFixedSize(10, 10);
  return dot;
}

int wholePercent(double ratio) { return static_cast<int>(std::round(ratio * 100)); }

QString DeltaChip::textFor(const CategorySpend& row, const QString& suffix) {
  const QString tail = suffix.isEmpty() ? QString() : QStringLiteral(" ") + suffix;
  switch (deltaTone(row)) {
    case DeltaTone::up: return QStringLiteral("+") + formatCurrency(row.thisTotal - row.priorTotal) + tail;
    case DeltaTone::down: return outgoingAmount(row.priorTotal - row.thisTotal) + tail;
    case DeltaTone::flat: return QStringLiteral("No change");
    case DeltaTone::isNew: return QStringLiteral("New");
  }
  return {};
}

MiniTone DeltaChip::toneFor(const CategorySpend& row) {
  switch (deltaTone(row)) {
    case DeltaTone::up: return MiniTone::warn;
    case DeltaTone::down: return MiniTone::ok;
    default: return MiniTone::mute;
  }
}

DeltaChip::DeltaChip(const CategorySpend& row, const QString& suffix, QWidget* parent)
    : MiniChip(textFor(row, suffix), toneFor(row), parent) {}

CategoryRow::CategoryRow(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  const ColorScheme& c = appColors();
  const CategorySpend& r = options_.row;
  const QColor color = categoryColor(r);
  const bool hasSpending = r.thisTotal > 0;
  const double share = options_.total > 0 ? r.thisTotal / options_.total : 0;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 6);
  outer->setSpacing(0);
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("categoryRowCard"));
  card->setRadius(12);
  card->setFill(c.surfaceContainerLowest);
  if (options_.selected)
    card->setBorder(c.primary, 2);
  else
    card->setBorder(c.outlineVariant, 1);
  card->setLeftStripe(color, 6);
  card->setOnTap(options_.onTap);
  outer->addWidget(card);

  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(6 + 12, 10, 4, 10);
  line->setSpacing(10);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(6);
  auto* name = new ElidedLabel(r.name);
  name->setObjectName(QStringLiteral("categoryName"));
  name->setTextFormat(Qt::PlainText);
  QFont nameFont = textFont(TextRole::BodyLarge);
  nameFont.setWeight(QFont::DemiBold);
  name->setFont(nameFont);
  middle->addWidget(name);
  auto* bar = new RatioBar(hasSpending ? std::clamp(share, 0.02, 1.0) : 0.0, color, c.surfaceContainerHighest, 5);
  bar->setObjectName(QStringLiteral("shareBar"));
  middle->addWidget(bar);
  line->addLayout(middle, 1);

  if (options_.trend && hasSpending) {
    auto* spark = new Sparkline({*options_.trend, color, 70, 24, false});
    spark->setObjectName(QStringLiteral("trendSparkline"));
    spark->setFixedSize(70, 24);
    spark->setToolTip(QStringLiteral("Last %1 months").arg(options_.trend->size()));
    line->addWidget(spark);
  } else if (options_.lastUsedText) {
    QLabel* used = makeLabel(*options_.lastUsedText, TextRole::LabelSmall, true);
    used->setObjectName(QStringLiteral("lastUsed"));
    line->addWidget(used);
  }

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  auto* amount = makeLabel(formatCurrency(r.thisTotal), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("amount"));
  QFont amountFont = amount->font();
  amountFont.setWeight(QFont::Bold);
  amount->setFont(amountFont);
  setOwnStyleSheet(amount, QStringLiteral("font-weight: bold;"));
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(amount);
  QLabel* pct = makeLabel(hasSpending ? QString::number(wholePercent(share)) + QStringLiteral("%") : QStringLiteral("-"),
                          TextRole::LabelSmall, true);
  pct->setObjectName(QStringLiteral("share"));
  pct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(pct);
  line->addLayout(right);

  if (r.userHidden) {
    auto* chip = new MiniChip(QStringLiteral("Hidden"), MiniTone::mute);
    chip->setObjectName(QStringLiteral("statusChip"));
    line->addWidget(chip);
  } else if (r.thisTotal > 0 || r.priorTotal > 0) {
    auto* chip = new DeltaChip(r);
    chip->setObjectName(QStringLiteral("statusChip"));
    line->addWidget(chip);
  }

  if (r.id) {
    menuButton_ = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("Category options"), true);
    menuButton_->setObjectName(QStringLiteral("categoryOptions"));
    connect(menuButton_, &QToolButton::clicked, this, &CategoryRow::openMenu);
    line->addWidget(menuButton_);
  } else {
    line->addSpacing(8);
  }
}

std::vector<CategoryRowAction> CategoryRow::menuActions() const {
  if (!options_.row.id) return {};
  std::vector<CategoryRowAction> out;
  if (!options_.row.isSystem) out.push_back(CategoryRowAction::edit);
  out.push_back(options_.row.userHidden ? CategoryRowAction::show : CategoryRowAction::hide);
  return out;
}

void CategoryRow::openMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (CategoryRowAction a : menuActions()) {
    QAction* item = nullptr;
    switch (a) {
      case CategoryRowAction::edit:
        item = menu->addAction(materialIcon(MaterialIcon::Edit, appColors().onSurfaceVariant), "Edit");
        break;
      case CategoryRowAction::hide:
        item = menu->addAction(materialIcon(MaterialIcon::VisibilityOff, appColors().onSurfaceVariant),
                               "Hide from pickers");
        break;
      case CategoryRowAction::show:
        item = menu->addAction(materialIcon(MaterialIcon::Visibility, appColors().onSurfaceVariant),
                               "Show in pickers");
        break;
    }
    connect(item, &QAction::triggered, this, [this, a] {
      if (options_.onAction) options_.onAction(a);
    });
  }
  menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

}  // namespace cw
