#pragma once

#include <QTextDocument>
#include <QWidget>

#include "features/ai/ui/components/ai_chat_message.h"

namespace cw {

// A text document that loads nothing: a model's reply is outside input, so
// no image or file it names is ever read.
class InertTextDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Chat text drawn read-only (no selection, no link activation): Markdown
// with raw HTML off, or plain text. Wraps at the width it is given and
// asks for no more than its longest line.
class MarkdownView : public QWidget {
  Q_OBJECT
 public:
  MarkdownView(const QString& text, bool markdown, const QColor& ink, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  const QTextDocument& document() const { return doc_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  mutable InertTextDocument doc_;
  QColor ink_;
};

// "HH:mm", 24-hour, local.
QString chatTimeLabel(const QDateTime& time);

// The round robot avatar of assistant rows.
QWidget* makeAssistantAvatar(QWidget* parent = nullptr);

// One chat message: the user's on the trailing side, the assistant's with
// its avatar on the leading side (as Markdown), notices centred.
class MessageBubble : public QWidget {
  Q_OBJECT
 public:
  explicit MessageBubble(const AiChatMessage& message, QWidget* parent = nullptr);
  const AiChatMessage& message() const { return message_; }

 private:
  AiChatMessage message_;
};

}  // namespace cw
