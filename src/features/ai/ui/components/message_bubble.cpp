/*
 * Builds the widgets of one chat message: a coloured bubble with the text, a time label and, for
 * the assistant, an avatar. MessageBubble picks one of two layouts by role, a centred notice or a
 * row leaning to one side, and hands user and assistant text to a MarkdownView. That view owns a
 * text document which it lays out for whatever width is asked, so size queries, resizes and
 * painting all change the same document and each sets the width it needs first. The assistant
 * avatar is also used by the typing row.
 */
#include "features/ai/ui/components/message_bubble.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Gives the role's qualified enumerator name as text, and a null string for a value outside the
// three.
QString aiMessageRoleText(AiMessageRole role) {
  switch (role) {
    case AiMessageRole::user:
      return QStringLiteral("AiMessageRole.user");
    case AiMessageRole::ai:
      return QStringLiteral("AiMessageRole.ai");
    case AiMessageRole::system:
      return QStringLiteral("AiMessageRole.system");
  }
  return {};
}

// Converts to local time before formatting, so a timestamp held in UTC reads in the user's zone:
// 22:30 UTC shows as 00:30 at UTC+2.
QString chatTimeLabel(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("HH:mm")); }

namespace {

// Headings in the title styles, bold; the rest in the body style.
void styleHeadings(QTextDocument& doc) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    // Level 0 is an ordinary paragraph, and levels 4 to 6 keep the look the Markdown import gave
    // them.
    if (level < 1 || level > 3) continue;
    const TextRole role = level == 1 ? TextRole::TitleMedium : level == 2 ? TextRole::TitleSmall : TextRole::BodyLarge;
    QFont font = textFont(role);
    font.setWeight(QFont::Bold);
    QTextCursor cursor(block);
    cursor.select(QTextCursor::BlockUnderCursor);
    QTextCharFormat format;
    format.setFont(font);
    // The Markdown import marks headings with a relative size step. Left in place it would scale
    // the font set here a second time, so it is put back to 0.
    format.setProperty(QTextFormat::FontSizeAdjustment, 0);
    cursor.mergeCharFormat(format);
  }
}

QFrame* bubbleFrame(const QColor& fill) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("chatBubble"));
  // The id selector keeps the fill and the rounded corners on the frame itself; a bare rule would
  // be inherited by the labels inside.
  frame->setStyleSheet(QStringLiteral("#chatBubble { background: %1; border-radius: 12px; }").arg(cssColor(fill)));
  // MessageBubble casts this layout back to QVBoxLayout to add spacing, so its type must stay as
  // it is.
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(14, 10, 14, 10);
  inner->setSpacing(0);
  return frame;
}

QLabel* timeLabel(const QDateTime& time) {
  QLabel* label = makeLabel(chatTimeLabel(time), TextRole::LabelSmall);
  label->setObjectName(QStringLiteral("chatTime"));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  return label;
}

}  // namespace

MarkdownView::MarkdownView(const QString& text, bool markdown, const QColor& ink, QWidget* parent)
    : QWidget(parent), ink_(ink) {
  setObjectName(markdown ? QStringLiteral("chatMarkdown") : QStringLiteral("chatText"));
  doc_.setDocumentMargin(0);
  doc_.setDefaultFont(textFont(TextRole::BodyMedium));
  if (markdown) {
    doc_.setMarkdown(text, QTextDocument::MarkdownNoHTML);
    // Has to follow setMarkdown, since the heading blocks exist only once the text is parsed.
    styleHeadings(doc_);
  } else {
    doc_.setPlainText(text);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag in the policy a layout would not ask heightForWidth, and wrapped text would
  // get the wrong height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int MarkdownView::heightForWidth(int width) const {
  // The document is mutable so that this const query can lay it out again. It stays at the probed
  // width afterwards, which may differ from the widget's own.
  doc_.setTextWidth(width);
  return static_cast<int>(std::ceil(doc_.size().height()));
}

QSize MarkdownView::sizeHint() const {
  // A width of -1 turns wrapping off, so idealWidth is that of the longest line. A 200 pixel line
  // asks for 200, while a 900 pixel one is capped at 560 and its height is then measured wrapped.
  doc_.setTextWidth(-1);
  const qreal ideal = std::min<qreal>(doc_.idealWidth(), 560);
  const int w = static_cast<int>(std::ceil(ideal));
  return {w, heightForWidth(w)};
}

// The least height is the text's at its widest: the height at 40 pixels would
// make the chat's list as tall as every message wrapped to a column, a page
// of blank space under the last one.
QSize MarkdownView::minimumSizeHint() const { return {40, sizeHint().height()}; }

void MarkdownView::resizeEvent(QResizeEvent*) { doc_.setTextWidth(width()); }

void MarkdownView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Size queries may have left the document at another width since the last resize, so it is set
  // again before drawing.
  doc_.setTextWidth(width());
  QAbstractTextDocumentLayout::PaintContext context;
  // Text without a colour of its own is drawn in the palette's text colour, which is how the
  // bubble's ink reaches the document.
  context.palette.setColor(QPalette::Text, ink_);
  doc_.documentLayout()->draw(&painter, context);
}

QWidget* makeAssistantAvatar(QWidget* parent) {
  const ColorScheme& c = appColors();
  QWidget* avatar = makeIconTile(kAssistantIcon, 32, 16, c.secondaryContainer, c.onSecondaryContainer, 16);
  avatar->setParent(parent);
  avatar->setObjectName(QStringLiteral("chatAvatar"));
  return avatar;
}

MessageBubble::MessageBubble(const AiChatMessage& message, QWidget* parent) : QWidget(parent), message_(message) {
  setObjectName(QStringLiteral("messageBubble"));
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(8);

  // A notice is shown as plain text, so markup in it appears literally. The stretches 1, 4 and 1
  // give its bubble about two thirds of the row.
  if (message.role == AiMessageRole::system) {
    QFrame* bubble = bubbleFrame(c.surfaceContainerHighest);
    QLabel* text = makeWrappedLabel(message.text, TextRole::BodyMedium);
    text->setObjectName(QStringLiteral("chatText"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignHCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onSurfaceVariant)));
    bubble->layout()->addWidget(text);
    static_cast<QVBoxLayout*>(bubble->layout())->addSpacing(4);
    QLabel* time = timeLabel(message.timestamp);
    time->setAlignment(Qt::AlignHCenter);
    bubble->layout()->addWidget(time);
    row->addStretch(1);
    row->addWidget(bubble, 4);
    row->addStretch(1);
    return;
  }

  const bool user = message.role == AiMessageRole::user;
  auto* column = new QVBoxLayout;
  column->setSpacing(3);
  QFrame* bubble = bubbleFrame(user ? c.primary : c.surfaceContainerLow);
  // Only the assistant's text is parsed as Markdown; asterisks or hashes the user typed stay as
  // typed.
  bubble->layout()->addWidget(new MarkdownView(message.text, !user, user ? c.onPrimary : c.onSurface));
  // With an alignment the bubble takes its hinted width instead of filling the column, so a short
  // message gets a narrow bubble.
  column->addWidget(bubble, 0, user ? Qt::AlignRight : Qt::AlignLeft);
  column->addWidget(timeLabel(message.timestamp), 0, user ? Qt::AlignRight : Qt::AlignLeft);

  if (user) {
    row->addStretch(1);
    row->addLayout(column, 4);
    row->addSpacing(8);
  } else {
    // The avatar is made without a parent; adding it to the row's layout gives it this widget as
    // owner.
    row->addWidget(makeAssistantAvatar(), 0, Qt::AlignTop);
    row->addLayout(column, 4);
    row->addStretch(1);
  }
}

}  // namespace cw
