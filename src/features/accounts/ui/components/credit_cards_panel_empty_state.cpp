#include "features/accounts/ui/components/credit_cards_panel_empty_state.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

CreditCardsPanelEmptyState::CreditCardsPanelEmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CreditCardsPanelEmptyState"));
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(24, 32, 24, 32);
  v->setSpacing(12);
  v->addStretch(1);
  v->addWidget(new IconView(MaterialIcon::CreditCard, 56, c.outline), 0, Qt::AlignHCenter);
  for (auto [text, role, muted] : {std::tuple{QStringLiteral("No credit cards yet."), TextRole::TitleMedium, false},
                                   std::tuple{QStringLiteral("Add your credit cards to track balances, charges, and "
                                                             "rewards."),
                                              TextRole::BodyMedium, true}}) {
    QLabel* l = makeWrappedLabel(text, role, muted);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
  }
  QPushButton* add = makeButton(QStringLiteral("Add Card"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addCard"));
  add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  connect(add, &QPushButton::clicked, this, [cb = std::move(onAdd)] {
    if (cb) cb();
  });
  v->addWidget(add, 0, Qt::AlignHCenter);
  v->addStretch(1);
}

}  // namespace cw
