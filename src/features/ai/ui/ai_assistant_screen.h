#pragma once

#include <QFuture>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/ui/components/ai_chat_message.h"
#include "shared/services/work_under_way.h"

class QPlainTextEdit;
class QPropertyAnimation;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QLabel;

namespace cw {

class AiInputBar;
class KeptConversation;

// What the chat sends a question with. The "ollama" fields hold the local
// server of the provider: Ollama's, or Jan's or LM Studio's when one of
// those serves the chat.
struct AiChatSettings {
  QString provider = QStringLiteral("none");
  QString model;
  QString accessLevel = QStringLiteral("banks_only");
  QString ollamaUrl = QStringLiteral("http://localhost");
  QString ollamaPort = QStringLiteral("11434");
  QString ollamaModel = QStringLiteral("llama3");
};

// The chat's reads and its model call. Empty members use the open session,
// the context builder and the chat caller.
struct AiAssistantServices {
  std::function<std::optional<QString>(const QString& key)> readConfig;
  std::function<QStringList()> suggestions;
  std::function<QString(const QString& tier, const QString& question)> buildPrompt;
  std::function<QFuture<QString>(const AiChatSettings&, const QString& prompt)> call;
};
AiAssistantServices& aiAssistantServices();

// The effective settings from the stored configuration: no provider unless
// AI is switched on and the access level shares something.
AiChatSettings readAiChatSettings(const std::function<std::optional<QString>(const QString&)>& readConfig);

// A chat about the user's own finances. Each question is one request with
// the context of the allowed data tier; nothing is stored. With `kept`, a
// lock hands the conversation to it (a question in flight said to be
// stopped) and the next chat of the same data takes it back.
class AiAssistantScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSettingsDialogBreakpoint = 900;
  // What the lock's notice calls a question in flight.
  static const QString kStoppedWorkName;

  explicit AiAssistantScreen(QWidget* parent = nullptr);
  explicit AiAssistantScreen(KeptConversation* kept, QWidget* parent = nullptr);

  const AiChatSettings& settings() const { return settings_; }
  const std::vector<AiChatMessage>& messages() const { return messages_; }
  bool isSending() const { return sending_; }
  QStringList suggestions() const { return suggestions_; }
  bool suggestionsShown() const;
  QPlainTextEdit* input() const { return input_; }

  // Sends the input's text (what the send button and Ctrl+Enter do).
  void sendMessage(const QString& text);
  void chooseSuggestion(const QString& text);
  void openAiSettings();

 private:
  void loadConfig();
  void loadSuggestions();
  void onInputChanged();
  void ask(const QString& question);
  void finishWith(const AiChatMessage& entry);
  void append(const AiChatMessage& entry);
  void refresh();
  void rebuildSuggestions();
  void scrollToBottom();
  void buildChat();
  // The lock: the conversation goes to `kept_`.
  void keepAtLock();
  void takeKept();

  AiChatSettings settings_;
  std::vector<AiChatMessage> messages_;
  QStringList suggestions_;
  bool sending_ = false;
  bool hasText_ = false;
  bool showSuggestions_ = true;
  bool warningSuppressed_ = false;

  QStackedWidget* pages_ = nullptr;
  QWidget* chat_ = nullptr;
  QLabel* usingLabel_ = nullptr;
  QStackedWidget* messageArea_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  // While set, the list follows its end as late layouts make it taller;
  // scrolling up away from the end clears it.
  bool followEnd_ = false;
  QPointer<QPropertyAnimation> endScroll_;
  QVBoxLayout* list_ = nullptr;
  QWidget* typing_ = nullptr;
  QVBoxLayout* suggestionsSlot_ = nullptr;
  QPointer<QWidget> suggestionsRow_;
  QPlainTextEdit* input_ = nullptr;
  AiInputBar* inputBar_ = nullptr;
  KeptConversation* kept_ = nullptr;
  WorkUnderWay work_;
};

// Registers the chat under its screen name; every chat it builds keeps its
// conversation over a lock in `kept`, which outlives them.
void registerAiAssistantScreen(KeptConversation& kept);

}  // namespace cw
