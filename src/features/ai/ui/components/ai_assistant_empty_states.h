#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace cw {

// The provider's label in the chat's top bar ("Gemini · gemini-2.5-flash").
QString providerDisplayName(const QString& providerId, const QString& model, const QString& ollamaModel);

// The whole assistant screen when no provider can be used.
class AiNoProviderState : public QWidget {
  Q_OBJECT
 public:
  explicit AiNoProviderState(std::function<void()> onConfigure, QWidget* parent = nullptr);
};

}  // namespace cw
