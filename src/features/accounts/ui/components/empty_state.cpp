#include "features/accounts/ui/components/empty_state.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"

namespace cw {

EmptyState::EmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EmptyState"));
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(32, 32, 32, 32);
  v->setSpacing(12);
  v->addStretch(1);
  v->addWidget(new IconView(MaterialIcon::Receipt, 64, c.outline), 0, Qt::AlignHCenter);
  QLabel* title = makeWrappedLabel(QStringLiteral("No recurring bills yet."), TextRole::TitleMedium);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  QLabel* body = makeWrappedLabel(
      QStringLiteral("Add your fixed monthly obligations - rent, utilities, subscriptions."), TextRole::BodyMedium);
  body->setAlignment(Qt::AlignCenter);
  body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  v->addWidget(body);
  QPushButton* add = makeButton(QStringLiteral("Add Recurring Bill"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addRecurringBill"));
  add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  connect(add, &QPushButton::clicked, this, [cb = std::move(onAdd)] {
    if (cb) cb();
  });
  v->addWidget(add, 0, Qt::AlignHCenter);
  v->addStretch(1);
}

}  // namespace cw
