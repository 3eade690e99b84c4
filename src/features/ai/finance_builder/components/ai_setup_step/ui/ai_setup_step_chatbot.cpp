// The interview's outside-chatbot import: copy the converter prompt, paste
// the chatbot's JSON answer back, and hand it to the builder session.
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/delay_source.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "platform/gui/clipboard.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kChatBubbleGlyph = static_cast<MaterialIcon>(0xe0cb);
constexpr auto kPasteGlyph = static_cast<MaterialIcon>(0xe14f);

// A numbered step: the number in a small primary circle, then the title.
QWidget* makeStepHeader(const QString& number, const QString& title) {
  // The radius of 12 is half the fixed 24-pixel side, which is what makes the label round; change
  // the two together.
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 0);
  h->setSpacing(10);
  auto* circle = new QLabel(number);
  circle->setFixedSize(24, 24);
  circle->setAlignment(Qt::AlignCenter);
  setTextRole(circle, TextRole::LabelSmall);
  circle->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; font-weight: 700;")
                            .arg(c.primary.name(), c.onPrimary.name()));
  h->addWidget(circle);
  h->addWidget(makeBoldLabel(title, TextRole::TitleSmall), 1);
  return row;
}

}  // namespace

// Builds the whole screen afresh from importText_, chatbotCopied_ and importError_. A rebuild
// replaces these widgets, so whatever must outlive one has to be kept in those members and not in
// a widget.
QWidget* AiSetupStep::buildChatbot() {
  const ColorScheme& c = appColors();
  auto* screen = new QWidget;
  screen->setObjectName(QStringLiteral("chatbotScreen"));
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("interviewAppBar"));
  auto* barRow = new QHBoxLayout(bar);
  auto* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"));
  back->setObjectName(QStringLiteral("chatbotBack"));
  connect(back, &QToolButton::clicked, this, &AiSetupStep::handleBack);
  barRow->addWidget(back);
  barRow->addWidget(makeBoldLabel(QStringLiteral("AI Chatbot Import"), TextRole::TitleLarge), 1);
  outer->addWidget(bar);

  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(new IconView(kChatBubbleGlyph, 48, c.primary), 0, Qt::AlignHCenter);
  QLabel* heading = makeBoldLabel(QStringLiteral("Import via AI Chatbot"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  col->addWidget(heading);
  QLabel* lead = makeWrappedLabel(QStringLiteral("Copy the prompt below into ChatGPT, Claude, or Gemini along with your "
                                                 "financial data, then paste the result back."),
                                  TextRole::BodyMedium, true);
  lead->setAlignment(Qt::AlignCenter);
  col->addWidget(lead);

  col->addWidget(makeStepHeader(QStringLiteral("1"), QStringLiteral("Copy the system prompt")));
  // The flag set by copyPrompt picks label, icon and colour here, so the button changes only
  // through a rebuild.
  QPushButton* copy = makeButton(chatbotCopied_ ? QStringLiteral("Copied!") : QStringLiteral("Copy System Prompt"),
                                 ButtonVariant::Filled);
  copy->setObjectName(QStringLiteral("chatbotCopyPrompt"));
  copy->setIcon(materialIcon(chatbotCopied_ ? MaterialIcon::Check : MaterialIcon::ContentCopy, c.onPrimary));
  if (chatbotCopied_)
    copy->setStyleSheet(QStringLiteral("QPushButton#chatbotCopyPrompt { background: %1; color: %2; }")
                            .arg(QColor::fromRgba(kSuccessGreen).name(), c.onPrimary.name()));
  connect(copy, &QPushButton::clicked, this, &AiSetupStep::copyPrompt);
  col->addWidget(copy, 0, Qt::AlignLeft);

  col->addWidget(makeStepHeader(QStringLiteral("2"), QStringLiteral("Paste the AI response")));
  // The kept text goes in through the constructor, before textChanged is connected below, so
  // filling the field does not count as an edit.
  auto* field = new QPlainTextEdit(importText_);
  field->setObjectName(QStringLiteral("chatbotPaste"));
  field->setPlaceholderText(QStringLiteral("Paste the JSON from ChatGPT, Claude, or Gemini here..."));
  field->setStyleSheet(QStringLiteral("QPlainTextEdit#chatbotPaste { font-size: 12px; background: %1; }")
                           .arg(c.surfaceContainerHighest.name()));
  // Between six and ten lines tall plus 16 pixels: with a line spacing of 16 that is 112 to 176
  // pixels, after which the field scrolls.
  const int line = QFontMetrics(textFont(TextRole::BodySmall)).lineSpacing();
  field->setMinimumHeight(line * 6 + 16);
  field->setMaximumHeight(line * 10 + 16);
  col->addWidget(field);

  QPushButton* paste = makeButton(QStringLiteral("Paste from clipboard"), ButtonVariant::Outlined);
  paste->setObjectName(QStringLiteral("chatbotPasteClipboard"));
  paste->setIcon(materialIcon(kPasteGlyph, c.primary));
  connect(paste, &QPushButton::clicked, this, &AiSetupStep::pasteFromClipboard);
  col->addWidget(paste, 0, Qt::AlignLeft);

  // The message of the last failed import stays through later edits and pastes, until importJson
  // runs again and clears it.
  if (importError_) {
    QLabel* error = makeWrappedLabel(*importError_, TextRole::BodySmall);
    error->setObjectName(QStringLiteral("chatbotImportError"));
    error->setTextFormat(Qt::PlainText);  // the parser's text quotes the answer
    error->setStyleSheet(QStringLiteral("color: %1;").arg(c.error.name()));
    col->addWidget(error);
  }

  QPushButton* validate = makeButton(QStringLiteral("Validate & Import"), ButtonVariant::Filled);
  validate->setObjectName(QStringLiteral("chatbotValidate"));
  validate->setIcon(materialIcon(MaterialIcon::Check, c.onPrimary));
  validate->setLayoutDirection(Qt::RightToLeft);  // the icon after the text
  validate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Same test as in the handler below and in importJson: text of nothing but spaces or line breaks
  // counts as empty.
  validate->setEnabled(!importText_.trimmed().isEmpty());
  connect(validate, &QPushButton::clicked, this, &AiSetupStep::importJson);
  col->addWidget(validate);
  // Typing updates the member and the button in place. A rebuild here would replace the field
  // under the user's cursor.
  connect(field, &QPlainTextEdit::textChanged, this, [this, field, validate] {
    importText_ = field->toPlainText();
    validate->setEnabled(!importText_.trimmed().isEmpty());
  });

  if (options_.showSwitchToManualLink) {
    QPushButton* manual = makeButton(QStringLiteral("Switch to manual entry instead"), ButtonVariant::Text);
    manual->setObjectName(QStringLiteral("chatbotSwitchToManual"));
    manual->setIcon(materialIcon(MaterialIcon::Edit, c.primary));
    // Without a navigator above the step the click does nothing.
    connect(manual, &QPushButton::clicked, this, [this] {
      if (AppNavigator* nav = nearestNavigator(this))
        nav->pushNamedAndRemoveAll(QStringLiteral("/onboarding/financial-situation"));
    });
    col->addWidget(manual, 0, Qt::AlignHCenter);
  }
  col->addStretch(1);
  outer->addWidget(finance_builder_ui::makeCenteredColumn(column, 520), 1);
  return screen;
}

// Puts the converter prompt on the clipboard and shows the button as copied for kCopiedFlagMs,
// with one rebuild to show the flag and another to take it back.
void AiSetupStep::copyPrompt() {
  QPointer<AiSetupStep> self(this);
  finance_builder_ui::clipboard().setText(converterPrompt());
  if (!self) return;
  chatbotCopied_ = true;
  rebuild();
  // The delay can outlast the step, so the callback holds a QPointer and does nothing once the
  // step is gone.
  finance_builder_ui::delays().after(finance_builder_ui::kCopiedFlagMs, [self] {
    if (!self) return;
    self->chatbotCopied_ = false;
    self->rebuild();
  });
}

// Replaces the field's whole text with the clipboard's and does not add to it. An empty clipboard
// leaves the typed text alone; nothing is checked until the user starts the import.
void AiSetupStep::pasteFromClipboard() {
  QPointer<AiSetupStep> self(this);
  const QString text = finance_builder_ui::clipboard().text();
  if (!self || text.isEmpty()) return;
  importText_ = text;
  rebuild();
}

// Hands the trimmed text to the provider's session. A returned string is the failure to show, no
// value means success; blank text or a missing provider ends the call before any state changes.
void AiSetupStep::importJson() {
  const QString text = importText_.trimmed();
  if (text.isEmpty()) return;
  FinanceBuilderProvider* provider = options_.provider;
  if (!provider) return;
  // Remembered before the reset, so that a success after a failure still redraws and takes the old
  // message off the screen.
  const bool hadError = importError_.has_value();
  importError_.reset();
  QPointer<AiSetupStep> self(this);
  // A session already under way is kept; one is started only where none exists. The interview mark
  // goes on before the JSON is injected.
  if (!provider->session()) provider->startSession();
  if (BuilderSession* session = provider->session()) session->interviewPath = true;
  const std::optional<QString> failure = provider->injectPastedJson(text);
  // Injecting runs provider code that may end with this step deleted, so no member is touched
  // before the check.
  if (!self) return;
  if (!failure) {
    // The stored interview stays: a later visit can resume it.
    if (hadError) rebuild();
    // Comes last, since the callback may take the step away; nothing after it touches a member.
    if (options_.onComplete) options_.onComplete();
    return;
  }
  importError_ = failure;
  rebuild();
}

}  // namespace cw
