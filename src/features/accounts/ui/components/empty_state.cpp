/*
 * Fills a host widget with one centred column of icon, title, help text and add button, taking
 * every text and size from a spec. EmptyState is the recurring-bills case: it passes itself as the
 * host and leaves sizes, text roles and margin at the spec's defaults.
 */
#include "features/accounts/ui/components/empty_state.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"

namespace cw {

void buildEmptyState(QWidget* host, const EmptyStateSpec& spec, std::function<void()> onAdd) {
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(host);
  v->setContentsMargins(spec.margin, spec.margin, spec.margin, spec.margin);
  v->setSpacing(12);
  // This stretch and the equal one after the button split the spare height, which keeps the group
  // in the middle.
  v->addStretch(1);
  v->addWidget(new IconView(spec.icon, spec.iconPx, c.outline), 0, Qt::AlignHCenter);
  QLabel* title = makeWrappedLabel(spec.title, spec.titleRole);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  QLabel* body = makeWrappedLabel(spec.body, TextRole::BodyMedium, !spec.bodyInOutline);
  body->setAlignment(Qt::AlignCenter);
  if (spec.bodyInOutline) body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  v->addWidget(body);
  QPushButton* add = makeButton(spec.buttonText, ButtonVariant::Filled);
  add->setObjectName(spec.buttonName);
  add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  // The host is the context object, so the connection ends with it. An empty callback makes the
  // click do nothing.
  QObject::connect(add, &QPushButton::clicked, host, [cb = std::move(onAdd)] {
    if (cb) cb();
  });
  v->addWidget(add, 0, Qt::AlignHCenter);
  v->addStretch(1);
}

EmptyState::EmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EmptyState"));
  buildEmptyState(this,
                  {.icon = MaterialIcon::Receipt,
                   .title = QStringLiteral("No recurring bills yet."),
                   .body = QStringLiteral("Add your fixed monthly obligations - rent, utilities, subscriptions."),
                   .buttonText = QStringLiteral("Add Recurring Bill"),
                   .buttonName = QStringLiteral("addRecurringBill")},
                  std::move(onAdd));
}

}  // namespace cw
