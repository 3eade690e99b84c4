#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The block an analytics view shows instead of its figures when a load fails.
class AnalyticsErrorState : public QWidget {
  Q_OBJECT
 public:
  AnalyticsErrorState(const QString& message, std::function<void()> onRetry, QWidget* parent = nullptr);
};

}  // namespace cw
