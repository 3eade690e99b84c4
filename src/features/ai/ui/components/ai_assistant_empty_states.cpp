/*
 * Supplies the provider label for the chat's top bar and the page shown in place of the chat when
 * no provider is usable. The label is worked out from the ids and model names passed in, without
 * reading any settings. The page has one action, its button, which hands control back through the
 * callback given at construction.
 */
#include "features/ai/ui/components/ai_assistant_empty_states.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/ai/ui/components/ai_chat_message.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QString providerDisplayName(const QString& providerId, const QString& model, const QString& ollamaModel) {
  const QString dot = QStringLiteral(" \u00B7 ");
  // Adds the separator only when there is a model, so "claude" without one reads just "Claude".
  const auto named = [&](const QString& name, const QString& m) -> QString { return m.isEmpty() ? name : name + dot + m; };
  if (providerId == u"gemini") return named(QStringLiteral("Gemini"), model);
  if (providerId == u"claude") return named(QStringLiteral("Claude"), model);
  if (providerId == u"openai") return named(QStringLiteral("OpenAI"), model);
  if (providerId == u"ollama") {
    // With an empty model the label says "(local)" instead, so it still tells where the model
    // runs.
    return ollamaModel.isEmpty() ? QStringLiteral("Ollama (local)") : QString(QStringLiteral("Ollama") + dot + ollamaModel);
  }
  // Jan and LM Studio take the local server's model as Ollama does.
  if (providerId == u"jan") return named(QStringLiteral("Jan AI"), ollamaModel);
  if (providerId == u"lmstudio") return named(QStringLiteral("LM Studio"), ollamaModel);
  if (providerId == u"coinwren") return QStringLiteral("Coinwren AI");
  // Any other id, "none" included, is returned unchanged.
  return providerId;
}

AiNoProviderState::AiNoProviderState(std::function<void()> onConfigure, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("aiNoProviderState"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(makeScreenAppBar(this, QStringLiteral("AI Assistant"), true));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(32, 32, 32, 32);
  // This stretch and the one at the end share the spare height and keep the content centred
  // vertically.
  body->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(kAssistantIcon, 72, appColors().outline, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  body->addWidget(icon);
  body->addSpacing(20);
  QLabel* text = makeWrappedLabel(QStringLiteral("Set up an AI provider in Settings to use the assistant"), TextRole::TitleMedium);
  text->setAlignment(Qt::AlignCenter);
  body->addWidget(text);
  body->addSpacing(24);
  QPushButton* configure = makeButton(QStringLiteral("Configure AI"), ButtonVariant::Filled);
  configure->setObjectName(QStringLiteral("configureAiButton"));
  configure->setIcon(materialIcon(MaterialIcon::Settings, appColors().onPrimary));
  // The callback may be empty, and calling an empty std::function throws, hence the check.
  connect(configure, &QPushButton::clicked, this, [onConfigure] {
    if (onConfigure) onConfigure();
  });
  body->addWidget(configure, 0, Qt::AlignHCenter);
  body->addStretch(1);
  page->addLayout(body, 1);
}

}  // namespace cw
