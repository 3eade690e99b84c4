/*
 * Shows the assistant chat and carries each question from the input to the configured provider and
 * back. The constructor builds both pages, loads the settings, then restores a conversation kept
 * at a lock. A question passes through sendMessage, which may ask for consent first, then ask,
 * which starts the request, and finishWith, which ends it with a reply or an error entry. The
 * flags sending_, hasText_ and showSuggestions_ hold the state, and refresh turns them into
 * visible widgets, so code that changes a flag calls refresh afterwards. Replies and dialogs
 * arrive later, so their callbacks check a QPointer before touching the screen.
 */
#include "features/ai/ui/ai_assistant_screen.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/error_logger.h"
#include "features/ai/data/ai_context_builder.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/assistant_suggestions.h"
#include "features/ai/ui/components/ai_assistant_empty_states.h"
#include "features/ai/ui/components/ai_provider_caller.h"
#include "features/ai/ui/components/full_access_warning_dialog.h"
#include "features/ai/ui/components/input_bar.h"
#include "features/ai/ui/components/kept_conversation.h"
#include "features/ai/ui/components/message_bubble.h"
#include "features/ai/ui/components/suggestions_row.h"
#include "features/ai/ui/components/typing_indicator.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// One instance serves the whole process and is handed out by reference, so a member set here
// replaces the built-in behaviour from the next use on.
AiAssistantServices& aiAssistantServices() {
  static AiAssistantServices services;
  return services;
}

namespace {

// Throws when no session is open. Both callers run it inside a try block: loadSuggestions then
// goes without suggestions, and ask ends with an error entry.
AppDatabase& assistantDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return session->database();
}

// The caller object is gone when this returns; the future carries the request on alone.
QFuture<QString> callProvider(const AiChatSettings& s, const QString& prompt) {
  return AiProviderCaller(s.provider, s.model, s.ollamaUrl, s.ollamaPort, s.ollamaModel).call(prompt);
}

const QString kEmptyReply = QStringLiteral("The AI returned an empty response. Try rephrasing your question.");

}  // namespace

// Resolves the provider last, after the models and addresses. With assistant_provider "gemini" and
// ai_enabled "0", the result still has a Gemini model but its provider is "none", and the provider
// is what the screen checks.
AiChatSettings readAiChatSettings(const std::function<std::optional<QString>(const QString&)>& readConfig) {
  AiChatSettings s;
  const QString stored = readConfig(QStringLiteral("assistant_provider")).value_or(QStringLiteral("none"));
  s.accessLevel = readConfig(QStringLiteral("ai_access_level")).value_or(QStringLiteral("banks_only"));
  s.ollamaUrl = readConfig(QStringLiteral("assistant_ollama_url")).value_or(s.ollamaUrl);
  s.ollamaPort = readConfig(QStringLiteral("assistant_ollama_port")).value_or(s.ollamaPort);
  s.ollamaModel = readConfig(QStringLiteral("assistant_ollama_model")).value_or(s.ollamaModel);
  if (stored == u"gemini") {
    // The backup model counts only when no primary is stored, and the built-in name only when both
    // are absent. A stored empty string is kept here; AiProviderCaller replaces it with its own
    // default.
    auto model = readConfig(QStringLiteral("assistant_gemini_primary_model"));
    if (!model) model = readConfig(QStringLiteral("assistant_gemini_backup_model"));
    s.model = model.value_or(QStringLiteral("gemini-2.5-flash"));
  } else if (stored == u"claude") {
    s.model = readConfig(QStringLiteral("assistant_claude_model")).value_or(QStringLiteral("claude-haiku-4-5-20251001"));
  } else if (stored == u"openai") {
    s.model = readConfig(QStringLiteral("assistant_openai_model")).value_or(QStringLiteral("gpt-4o"));
  } else if (stored == u"jan" || stored == u"lmstudio") {
    const bool jan = stored == u"jan";
    // The stored id is part of the key, so "jan" reads "assistant_jan_url". These values overwrite
    // the Ollama ones read above, because the request code takes every local server's address from
    // the same fields.
    const QString prefix = QStringLiteral("assistant_") + stored;
    s.ollamaUrl = readConfig(prefix + QStringLiteral("_url")).value_or(QStringLiteral("http://localhost"));
    s.ollamaPort = readConfig(prefix + QStringLiteral("_port")).value_or(jan ? QStringLiteral("1337") : QStringLiteral("1234"));
    s.ollamaModel =
        readConfig(prefix + QStringLiteral("_model")).value_or(jan ? QStringLiteral("llama3") : QStringLiteral("local-model"));
  }
  // Switched off means nothing leaves the machine, the managed AI included;
  // the "disabled" tier promises the same.
  const bool enabled = readConfig(QStringLiteral("ai_enabled")) == QStringLiteral("1");
  // A missing ai_enabled compares unequal to "1" and so counts as off.
  s.provider = (!enabled || s.accessLevel == u"disabled") ? QStringLiteral("none") : stored;
  return s;
}

// The same words name the work in work_ and in the system entry that keepAtLock adds.
const QString AiAssistantScreen::kStoppedWorkName = QStringLiteral("The AI Assistant's answer to your last question");

AiAssistantScreen::AiAssistantScreen(QWidget* parent) : AiAssistantScreen(nullptr, parent) {}

// The order matters. The no-provider page goes in first, as index 0, and the chat second, as
// loadConfig expects. buildChat must come before loadConfig, which writes to its widgets, and
// takeKept comes last because it hides the suggestions that loadConfig has just switched on.
AiAssistantScreen::AiAssistantScreen(KeptConversation* kept, QWidget* parent)
    : QWidget(parent),
      kept_(kept),
      work_(kStoppedWorkName, [this] { return sending_; }, [this] { keepAtLock(); }) {
  setObjectName(QStringLiteral("aiAssistantScreen"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget;
  root->addWidget(pages_);
  pages_->addWidget(new AiNoProviderState([this] { openAiSettings(); }));
  buildChat();
  loadConfig();
  takeKept();
}

// Does nothing without a store, a session or its key, since the conversation is handed over
// together with that key. The stopped notice goes into a copy, so messages_ and the bubbles on
// this screen stay as they are.
void AiAssistantScreen::keepAtLock() {
  AppSession* session = AppSession::current();
  if (!kept_ || !session || !session->key()) return;
  std::vector<AiChatMessage> kept = messages_;
  // The question's answer never comes: the chat says so where it stopped.
  if (sending_ && !kept.empty())
    kept.push_back({AiMessageRole::system, WorkUnderWay::stoppedText({kStoppedWorkName})});
  // Cleared before the hand-over, so work_ no longer reports a question under way even if keeping
  // fails.
  sending_ = false;
  try {
    kept_->keep(kept, *session->key());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("AI assistant: keeping the conversation at a lock"), e);
  }
}

// Leaves the chat empty when there is no store or key, when nothing was kept or when reading
// fails. Restored entries are for display: ask builds its prompt from the access level and the new
// question, not from messages_.
void AiAssistantScreen::takeKept() {
  AppSession* session = AppSession::current();
  if (!kept_ || !session || !session->key()) return;
  std::optional<std::vector<AiChatMessage>> back;
  try {
    back = kept_->take(*session->key());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("AI assistant: reading the kept conversation"), e);
  }
  if (!back || back->empty()) return;
  for (const AiChatMessage& m : *back) append(m);
  // A restored chat starts without suggestions; finishWith brings them back after the next answer.
  showSuggestions_ = false;
  refresh();
  scrollToBottom();
}

void AiAssistantScreen::buildChat() {
  const ColorScheme& c = appColors();
  chat_ = new QWidget;
  chat_->setObjectName(QStringLiteral("aiChat"));
  auto* column = new QVBoxLayout(chat_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QPushButton* change = makeButton(QStringLiteral("Change"), ButtonVariant::Text);
  change->setObjectName(QStringLiteral("changeProviderButton"));
  connect(change, &QPushButton::clicked, this, [this] { openAiSettings(); });
  QWidget* bar = makeScreenAppBar(this, QStringLiteral("AI Assistant"), true, {change});
  auto* title = bar->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));
  auto* titles = new QWidget;
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(0);
  // The title has to be still in the bar's layout when it is replaced, so it moves into the new
  // column only after this call. The provider label can then sit below it.
  static_cast<QHBoxLayout*>(bar->layout())->replaceWidget(title, titles);
  titleColumn->addWidget(title);
  usingLabel_ = makeLabel(QString(), TextRole::BodySmall, true);
  usingLabel_->setObjectName(QStringLiteral("usingProviderLabel"));
  titleColumn->addWidget(usingLabel_);
  column->addWidget(bar);

  messageArea_ = new QStackedWidget;
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("chatEmpty"));
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  auto* robot = new QLabel;
  robot->setPixmap(materialPixmap(kAssistantIcon, 64, c.outline, devicePixelRatioF()));
  robot->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(robot);
  QLabel* invite = makeLabel(QStringLiteral("Ask me anything about your finances"), TextRole::BodyLarge, true);
  invite->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(invite);
  emptyColumn->addStretch(1);
  messageArea_->addWidget(empty);

  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("chatMessages"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* listWidget = new QWidget;
  list_ = new QVBoxLayout(listWidget);
  list_->setContentsMargins(16, 12, 16, 12);
  list_->setSpacing(0);
  typing_ = new TypingIndicator;
  typing_->hide();
  list_->addWidget(typing_);
  // The stretch takes the spare height, so a short conversation stays at the top.
  list_->addStretch(1);
  scroll_->setWidget(listWidget);
  QScrollBar* endBar = scroll_->verticalScrollBar();
  // A bubble can grow after it was added, which moves the end of the list. A running animation
  // gets the new target, otherwise the bar jumps: if the range grows from 800 to 950 during the
  // scroll, the animation ends at 950.
  connect(endBar, &QScrollBar::rangeChanged, this, [this, endBar](int, int max) {
    if (!followEnd_) return;
    if (endScroll_)
      endScroll_->setEndValue(max);
    else
      endBar->setValue(max);
  });
  // Values below the maximum are normal while the animation runs, so they count as the user
  // scrolling away only when there is none. Reaching the end by hand does not set followEnd_
  // again; scrollToBottom does.
  connect(endBar, &QScrollBar::valueChanged, this, [this, endBar](int value) {
    if (!endScroll_ && value < endBar->maximum()) followEnd_ = false;
  });
  messageArea_->addWidget(scroll_);
  column->addWidget(messageArea_, 1);

  // Holds the place between messages and input, so rebuildSuggestions can swap the row without
  // touching the rest of the column.
  suggestionsSlot_ = new QVBoxLayout;
  suggestionsSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(suggestionsSlot_);

  input_ = new QPlainTextEdit;
  inputBar_ = new AiInputBar(input_, [this] { sendMessage(input_->toPlainText()); });
  connect(input_, &QPlainTextEdit::textChanged, this, &AiAssistantScreen::onInputChanged);
  column->addWidget(inputBar_);
  pages_->addWidget(chat_);
}

// A failed read falls back to default settings, whose provider is "none", so the user gets the
// setup page instead of a chat that can't send.
void AiAssistantScreen::loadConfig() {
  AiAssistantServices& services = aiAssistantServices();
  try {
    settings_ = readAiChatSettings(services.readConfig ? services.readConfig : AiProviderEnvironment::current().readConfig);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("AI assistant: reading the configuration"), e);
    settings_ = AiChatSettings();
  }
  usingLabel_->setText(QStringLiteral("Using ") +
                       providerDisplayName(settings_.provider, settings_.model, settings_.ollamaModel));
  pages_->setCurrentIndex(settings_.provider == u"none" ? 0 : 1);
  if (settings_.provider != u"none") loadSuggestions();
}

// Offers the first four suggestions at most. A failure is only logged, as the chat works without
// them. The row is rebuilt before refresh, which decides whether the new row is visible.
void AiAssistantScreen::loadSuggestions() {
  AiAssistantServices& services = aiAssistantServices();
  try {
    const QStringList all = services.suggestions ? services.suggestions() : assistantSuggestions(assistantDatabase());
    suggestions_ = all.mid(0, 4);
    showSuggestions_ = true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("AI assistant: loading suggestions"), e);
  }
  rebuildSuggestions();
  refresh();
}

bool AiAssistantScreen::suggestionsShown() const {
  return showSuggestions_ && !sending_ && !hasText_ && !suggestions_.isEmpty();
}

// The old row is hidden and detached at once, so it leaves the layout now, while its deletion
// waits for the event loop. With no suggestions no new row is made.
void AiAssistantScreen::rebuildSuggestions() {
  if (suggestionsRow_) {
    suggestionsRow_->hide();
    suggestionsRow_->setParent(nullptr);
    suggestionsRow_->deleteLater();
  }
  if (suggestions_.isEmpty()) return;
  auto* row = new SuggestionsRow(suggestions_, [this](const QString& s) { chooseSuggestion(s); });
  suggestionsRow_ = row;
  suggestionsSlot_->addWidget(row);
}

// Only reads the state, so it can be called repeatedly. The message area shows the invitation at
// index 0 until the first entry exists, then the list at index 1.
void AiAssistantScreen::refresh() {
  if (suggestionsRow_) suggestionsRow_->setVisible(suggestionsShown());
  messageArea_->setCurrentIndex(messages_.empty() ? 0 : 1);
  typing_->setVisible(sending_);
  inputBar_->setBusy(sending_);
}

// Fills the input without sending, so the user can still edit the text. Setting it fires
// textChanged, and onInputChanged then hides the row. The cursor is moved because setPlainText
// leaves it at the start.
void AiAssistantScreen::chooseSuggestion(const QString& text) {
  input_->setPlainText(text);
  QTextCursor cursor = input_->textCursor();
  cursor.movePosition(QTextCursor::End);
  input_->setTextCursor(cursor);
  input_->setFocus();
}

// Acts only when the input changes between blank and filled; spaces alone count as blank. Clearing
// the text again does not bring the suggestions back, because showSuggestions_ stays false until a
// request finishes.
void AiAssistantScreen::onInputChanged() {
  const bool has = !input_->toPlainText().trimmed().isEmpty();
  if (has == hasText_) return;
  hasText_ = has;
  if (has) showSuggestions_ = false;
  refresh();
}

// The one place that adds an entry, which keeps messages_ and the bubbles in the same order.
void AiAssistantScreen::append(const AiChatMessage& entry) {
  messages_.push_back(entry);
  auto* bubble = new MessageBubble(entry);
  // Entries go before the typing row and the closing stretch.
  list_->insertWidget(list_->indexOf(typing_), bubble);
  bubble->show();
}

// Blank text is ignored, and so is a second send while a request runs.
void AiAssistantScreen::sendMessage(const QString& text) {
  const QString question = text.trimmed();
  if (question.isEmpty() || sending_) return;
  // A server on the user's own machine or network takes the data without the warning, as Ollama does.
  const bool local = settings_.provider == u"ollama" || settings_.provider == u"jan" || settings_.provider == u"lmstudio";
  // For example, "gemini" with level "full" asks first, while "gemini" with "banks_only" or
  // "ollama" with "full" sends at once.
  const bool warn = settings_.accessLevel == u"full" && settings_.provider != u"none" && !local && !warningSuppressed_;
  if (!warn) {
    ask(question);
    return;
  }
  QPointer<AiAssistantScreen> self(this);
  showFullAccessWarningDialog(this, providerDisplayName(settings_.provider, settings_.model, settings_.ollamaModel),
                              [self, question](FullAccessWarningResult r) {
                                if (!self) return;
                                // The choice is taken even when the user cancels this send. It
                                // lives in this screen object, so a new chat asks again.
                                if (r.suppress) self->warningSuppressed_ = true;
                                // A second send may have started meanwhile.
                                if (r.confirmed && !self->sending_) self->ask(question);
                              });
}

// Expects trimmed, non-empty text and no request in flight. The question is shown and sending_ set
// before the prompt is built, so a failure there appears as an entry below the question.
void AiAssistantScreen::ask(const QString& question) {
  input_->clear();
  hasText_ = false;
  showSuggestions_ = false;
  append({AiMessageRole::user, question});
  sending_ = true;
  refresh();
  scrollToBottom();

  AiAssistantServices& services = aiAssistantServices();
  QFuture<QString> reply;
  try {
    const QString prompt = services.buildPrompt
                               ? services.buildPrompt(settings_.accessLevel, question)
                               : AiContextBuilder(assistantDatabase()).buildFullPrompt(settings_.accessLevel, question);
    reply = services.call ? services.call(settings_, prompt) : callProvider(settings_, prompt);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("AI assistant: preparing the question"), e);
    finishWith({AiMessageRole::system, QStringLiteral("Could not reach ") + settings_.provider +
                                           QStringLiteral(". Check your connection.")});
    return;
  }
  QPointer<AiAssistantScreen> self(this);
  // Copied so that a late failure names the provider this question went to.
  const QString provider = settings_.provider;
  whenAiDone<QString>(
      reply,
      [self](QString text) {
        if (!self) return;
        // A blank reply becomes a system entry, since an AI bubble without text would look like a
        // fault in the chat.
        if (text.trimmed().isEmpty()) {
          self->finishWith({AiMessageRole::system, kEmptyReply});
        } else {
          self->finishWith({AiMessageRole::ai, text});
        }
      },
      [self, provider](std::exception_ptr error) {
        if (!self) return;
        try {
          std::rethrow_exception(error);
        } catch (const AiProviderError& e) {
          // These messages are already worded for the user; other exceptions get a general text
          // instead of their own.
          self->finishWith({AiMessageRole::system, e.message()});
        } catch (...) {
          self->finishWith({AiMessageRole::system,
                            QStringLiteral("Could not reach ") + provider + QStringLiteral(". Check your connection.")});
        }
      });
}

// Ends every request, successful or not. sending_ must be false before refresh, or the input bar
// would stay busy. The suggestions return only if the user has typed nothing while waiting.
void AiAssistantScreen::finishWith(const AiChatMessage& entry) {
  sending_ = false;
  append(entry);
  showSuggestions_ = true;
  refresh();
  scrollToBottom();
}

// The scroll range includes the new bubble only after layout, so the animation waits for a paint.
// followEnd_ is set right away so that range changes before then are followed too.
void AiAssistantScreen::scrollToBottom() {
  followEnd_ = true;
  QPointer<AiAssistantScreen> self(this);
  runAfterPaint(this, [self] {
    if (!self || !self->scroll_->isVisible()) return;
    QScrollBar* bar = self->scroll_->verticalScrollBar();
    // Two animations on one scroll bar would pull it to different ends; the stopped one deletes
    // itself.
    if (self->endScroll_) self->endScroll_->stop();
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(bar->maximum());
    // Set before the start, or the animation's own steps would pass for the user scrolling away
    // and clear followEnd_.
    self->endScroll_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

// A window at least 900 wide gets the settings as a dialog over the chat, a narrower one as a
// pushed route. Both use the same route name.
void AiAssistantScreen::openAiSettings() {
  QWidget* host = window();
  if (host && host->width() >= kSettingsDialogBreakpoint) {
    QWidget* page = ScreenRegistry::onGenerateRoute({QStringLiteral("/settings/ai"), {}}).page;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("aiSettingsDialog"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The height is taken once, on opening: a window 1000 high gives a dialog of 840.
    box->setFixedSize(700, static_cast<int>(host->height() * 0.84));
    OverlayOptions options;
    options.minWidth = 700;
    options.maxWidth = 700;
    options.verticalMargin = 24;
    ModalOverlay::open(this, box, options);
    return;
  }
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/settings/ai"));
}

// Passing the store is what turns on keeping. A chat built without it returns early from
// keepAtLock and takeKept.
void registerAiAssistantScreen(KeptConversation& kept) {
  ScreenRegistry::registerScreen(QStringLiteral("AiAssistantScreen"),
                                 [&kept](const RouteArgs&) { return new AiAssistantScreen(&kept); });
}

}  // namespace cw
