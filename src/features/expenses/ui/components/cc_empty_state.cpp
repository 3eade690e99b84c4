/*
 * Builds a centred column of icon, title, explanation and add button, and hands a click on the
 * button to the caller's callback.
 */
#include "features/expenses/ui/components/cc_empty_state.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Delegates with the default title, so both constructors share one layout.
CcEmptyState::CcEmptyState(std::function<void()> onAdd, QWidget* parent)
    : CcEmptyState(QStringLiteral("No credit cards added yet."), std::move(onAdd), parent) {}

CcEmptyState::CcEmptyState(const QString& titleText, std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CcEmptyState"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(32, 32, 32, 32);
  v->setSpacing(12);
  // This stretch and the equal one at the end keep the content in the vertical middle at any
  // height.
  v->addStretch(1);
  v->addWidget(new IconView(MaterialIcon::CreditCard, 64, appColors().outline), 0, Qt::AlignHCenter);
  QLabel* title = makeBoldLabel(titleText, TextRole::TitleMedium);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  QLabel* line = makeWrappedLabel(
      QStringLiteral("Add your cards to track pending charges and see how they affect your True Available Balance."),
      TextRole::BodyMedium, true);
  line->setAlignment(Qt::AlignCenter);
  v->addWidget(line);
  QPushButton* add = makeButton(QStringLiteral("Add Credit Card"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addCreditCard"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  // The callback moves into the connection and lives as long as it does. An empty one is allowed:
  // the click then does nothing.
  connect(add, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
    if (onAdd) onAdd();
  });
  v->addWidget(add, 0, Qt::AlignHCenter);
  v->addStretch(1);
}

}  // namespace cw
