#include "features/analytics/ui/components/error_state.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/widget_helpers.h"

namespace cw {

AnalyticsErrorState::AnalyticsErrorState(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("analyticsErrorState"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);
  column->addStretch(1);
  QLabel* text = makeWrappedLabel(message, TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("analyticsErrorMessage"));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  QPushButton* retry = makeButton(QStringLiteral("Retry"), ButtonVariant::Filled);
  retry->setObjectName(QStringLiteral("analyticsRetry"));
  connect(retry, &QPushButton::clicked, this, [cb = std::move(onRetry)] {
    if (cb) cb();
  });
  column->addWidget(retry, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

}  // namespace cw
