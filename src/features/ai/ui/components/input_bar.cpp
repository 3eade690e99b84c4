/*
 * Hosts a text field supplied by the caller beside a send button, and calls one send callback from
 * either a click or the Enter key. Both paths check the same busy flag, so nothing is sent while
 * an answer is pending. The field's height follows its laid-out text, driven by the document's
 * size signal.
 */
#include "features/ai/ui/components/input_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextBlock>
#include <QToolButton>

#include "features/ai/ui/components/ai_chat_message.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kButtonSide = 46;  // 18 px glyph inside a margin of 14

}  // namespace

// The field must not be null: it is used at once and reparented, so from here on the bar's
// destruction deletes it too.
AiInputBar::AiInputBar(QPlainTextEdit* field, std::function<void()> onSend, QWidget* parent)
    : QFrame(parent), field_(field), onSend_(std::move(onSend)) {
  setObjectName(QStringLiteral("aiInputBar"));
  const ColorScheme& c = appColors();
  setStyleSheet(QStringLiteral("#aiInputBar { background: %1; border-top: 1px solid %2; }")
                    .arg(cssColor(c.surface), cssColor(c.outlineVariant)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(8);

  field_->setParent(this);
  field_->setObjectName(QStringLiteral("aiInputField"));
  field_->setPlaceholderText(QStringLiteral("Ask about your finances..."));
  field_->setFont(textFont(TextRole::BodyLarge));
  // Tab moves on to the next widget and does not insert a tab character.
  field_->setTabChangesFocus(true);
  field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setStyleSheet(QStringLiteral("QPlainTextEdit#aiInputField { border: 1px solid %1; border-radius: 20px; "
                                       "padding: 6px 12px; background: %2; }")
                            .arg(cssColor(c.outlineVariant), cssColor(c.surface)));
  // Key presses go to the field and not to this frame, so the Enter rule needs a filter on it.
  field_->installEventFilter(this);
  connect(field_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &AiInputBar::fitHeight);
  row->addWidget(field_, 1, Qt::AlignVCenter);

  auto* holder = new QWidget(this);
  holder->setFixedSize(kButtonSide, kButtonSide);
  auto* stack = new QStackedLayout(holder);
  // Shows both widgets at once, so the spinner can lie over the button's colored circle.
  stack->setStackingMode(QStackedLayout::StackAll);
  send_ = new QToolButton(holder);
  send_->setObjectName(QStringLiteral("aiSendButton"));
  send_->setToolTip(QStringLiteral("Send"));
  send_->setFixedSize(kButtonSide, kButtonSide);
  send_->setIcon(materialIcon(kSendIcon, c.onPrimary));
  send_->setIconSize(QSize(18, 18));
  send_->setCursor(Qt::PointingHandCursor);
  // The radius is half the side, 46 / 2 = 23 px, which makes the button round; kButtonSide drives
  // both.
  send_->setStyleSheet(QStringLiteral("QToolButton#aiSendButton { background: %1; border: none; border-radius: %3px; }"
                                      "QToolButton#aiSendButton:disabled { background: %2; }")
                           .arg(cssColor(c.primary), cssColor(c.primary.lighter(130)), QString::number(kButtonSide / 2)));
  connect(send_, &QToolButton::clicked, this, [this] {
    if (!busy_ && onSend_) onSend_();
  });
  spinner_ = new BusySpinner(18, c.onPrimary, holder);
  spinner_->setObjectName(QStringLiteral("aiSendSpinner"));
  // The spinner covers the button, so mouse events must pass through it.
  spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  stack->addWidget(send_);
  stack->addWidget(spinner_);
  stack->setAlignment(spinner_, Qt::AlignCenter);
  spinner_->hide();
  // Bottom alignment keeps the button beside the last line as the field grows.
  row->addWidget(holder, 0, Qt::AlignBottom);
  fitHeight();
}

// Disabling the button alone would not stop Enter, which checks busy_ instead. The glyph is
// removed so that it does not show through the spinner.
void AiInputBar::setBusy(bool busy) {
  busy_ = busy;
  send_->setEnabled(!busy);
  send_->setIcon(busy ? QIcon() : materialIcon(kSendIcon, appColors().onPrimary));
  spinner_->setVisible(busy);
  if (busy) spinner_->raise();
}

bool AiInputBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter sends, as in a chat; Shift+Enter adds a line.
    if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
      if (!busy_ && onSend_) onSend_();
      // Consuming the key keeps a line break out of the field, even while busy, when nothing is
      // sent. Only Shift is tested, so Ctrl+Enter sends as well.
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

// Counts lines as wrapped, not paragraphs: one long paragraph wrapped into three counts as 3. From
// the fifth line on the height stays at four and the field scrolls.
void AiInputBar::fitHeight() {
  const QFontMetrics metrics(field_->font());
  int lines = 0;
  for (QTextBlock b = field_->document()->begin(); b.isValid(); b = b.next()) {
    // A block that has not been laid out yet reports no lines but still takes up one.
    lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
  }
  lines = std::clamp(lines, 1, 4);
  // The 1 and 6 repeat the border and vertical padding of the field's style sheet and must change
  // with them. With a document margin of 4 this is 14 + 8 = 22 px, so three lines of 20 px make
  // 82.
  const int frame = 2 * (1 + 6) + 2 * static_cast<int>(field_->document()->documentMargin());
  field_->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

}  // namespace cw
