#include "features/investments/ui/components/empty_accounts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

EmptyAccounts::EmptyAccounts(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EmptyAccounts"));
  const ColorScheme& c = appColors();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(8);
  col->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(materialIcon(MaterialIcon::TrendingUp, c.onSurfaceVariant).pixmap(48, 48));
  col->addWidget(icon, 0, Qt::AlignHCenter);
  col->addWidget(makeBoldLabel(QStringLiteral("No investment accounts yet."), TextRole::TitleMedium), 0,
                 Qt::AlignHCenter);
  col->addWidget(makeLabel(QStringLiteral("Add your first account to start tracking."), TextRole::BodyMedium, true), 0,
                 Qt::AlignHCenter);
  col->addSpacing(8);
  QPushButton* add = makeButton(QStringLiteral("Add account"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("emptyAddAccount"));
  add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  connect(add, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
    if (onAdd) onAdd();
  });
  col->addWidget(add, 0, Qt::AlignHCenter);
  col->addStretch(1);
}

}  // namespace cw
