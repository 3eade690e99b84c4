/*
 * Builds the small widgets and helpers that the document steps share: bars, labels, chips,
 * scrolling columns, a copy button's feedback and the discard dialog. The factories return widgets
 * without a parent, so the caller must place them in a layout or parent them. Copying goes through
 * `builderClipboard()`, which reads the shared services at each call. Work that finishes later,
 * such as the dialog's answer or the end of "Copied!", checks through a QPointer that its target
 * still exists.
 */
#include "features/ai/finance_builder/ui/document_step_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include "features/ai/finance_builder/finance_builder_provider.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

BuilderDocumentServices& builderDocumentServices() {
  static BuilderDocumentServices services;
  return services;
}

// The override is read at each call, so setting or clearing it takes effect on the next copy. It
// is a bare pointer that nothing here deletes: whoever sets it must keep it alive or set it back
// to null, which brings the system clipboard back.
Clipboard& builderClipboard() {
  static SystemClipboard system;
  Clipboard* c = builderDocumentServices().clipboard;
  return c ? *c : system;
}

namespace builder_docs {

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void TapArea::passThroughChildren() {
  // The search goes down through nested children, and the attribute makes their mouse events land
  // on this row. A child added afterwards would still take its own presses.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
  // The position is local to this widget, so a press that is dragged off the row and let go
  // outside runs nothing.
  if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// A limit of zero or less becomes one line, so there is a line to paint. The tooltip gets the
// whole text because painting may cut it.
ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(text, parent), maxLines_(std::max(1, maxLines)) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setToolTip(text);
}

// The cap only lowers the height. With two lines at most, a line spacing of 16 and no margins, a
// text that needs 80 gets 32, while one that needs 16 keeps 16.
int ClampedLabel::heightForWidth(int width) const {
  const int full = QLabel::heightForWidth(width);
  const int cap = maxLines_ * fontMetrics().lineSpacing() + contentsMargins().top() + contentsMargins().bottom();
  return std::min(full, cap);
}

QSize ClampedLabel::sizeHint() const {
  const QSize hint = QLabel::sizeHint();
  return {hint.width(), heightForWidth(hint.width())};
}

// The zero width lets a layout squeeze the label below its text's natural width.
QSize ClampedLabel::minimumSizeHint() const { return {0, fontMetrics().lineSpacing()}; }

// Breaks the lines itself, since QLabel's own painting knows no line limit. The line step is the
// `lineSpacing()` that `heightForWidth` counts with; change both together or lines get clipped.
void ClampedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.setFont(font());
  const QRect area = contentsRect();
  const QFontMetrics fm = fontMetrics();
  QTextLayout layout(text(), font());
  layout.beginLayout();
  int y = area.top();
  for (int line = 0; line < maxLines_; ++line) {
    QTextLine l = layout.createLine();
    if (!l.isValid()) break;
    l.setLineWidth(area.width());
    const bool last = line == maxLines_ - 1;
    const QString rest = text().mid(l.textStart());
    // On the last allowed line with text left over, everything from that line's start is elided.
    // The line's own piece already fits the width and would get no ellipsis.
    if (last && l.textStart() + l.textLength() < text().size()) {
      p.drawText(QPoint(area.left(), y + fm.ascent()), fm.elidedText(rest.simplified(), Qt::ElideRight, area.width()));
    } else {
      p.drawText(QPoint(area.left(), y + fm.ascent()), text().mid(l.textStart(), l.textLength()).trimmed());
    }
    y += fm.lineSpacing();
  }
  layout.endLayout();
}

int& copiedFeedbackMs() {
  static int ms = 2000;
  return ms;
}

QWidget* makeStepBar(QLabel*& title, std::function<void()> onClose) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("cwAppBar"));
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 0, 8, 0);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Discard session"), false, appColors().onSurface);
  close->setObjectName(QStringLiteral("discardSessionButton"));
  // `onClose` is called unchecked, so it must not be empty.
  QObject::connect(close, &QToolButton::clicked, bar, [onClose = std::move(onClose)] { onClose(); });
  row->addWidget(close);
  title = new QLabel;
  title->setObjectName(QStringLiteral("builderStepTitle"));
  title->setTextFormat(Qt::PlainText);
  setTextRole(title, TextRole::TitleLarge);
  row->addWidget(title, 1);
  return bar;
}

void confirmDiscard(QWidget* screen, FinanceBuilderProvider& provider) {
  AlertSpec spec;
  spec.title = QStringLiteral("Discard session?");
  spec.content = makeWrappedLabel(QStringLiteral("All documents and extracted data in this session will be lost."),
                                  TextRole::BodyMedium, true);
  spec.actions = {{QStringLiteral("Keep"), ButtonVariant::Text, false, QStringLiteral("discardKeep")},
                  {QStringLiteral("Discard"), ButtonVariant::DangerText, true, QStringLiteral("discardConfirm")}};
  // The answer comes after this function may have returned, when the screen or the provider may be
  // gone. "Discard" then does nothing. The screen is checked again after `discardSession()`, whose
  // notifications can run other code.
  QPointer<QWidget> shown(screen);
  QPointer<FinanceBuilderProvider> owner(&provider);
  showYesNoDialog(screen, spec, [shown, owner](bool discard) {
    if (!discard || !shown || !owner) return;
    owner->discardSession();
    // The host takes the step screen off later, so it still sits in the route.
    if (shown) closeScreen(shown);
  });
}

QLabel* plainLabel(const QString& text, TextRole role, bool muted, bool wrap) {
  QLabel* label = makeLabel(text, role, muted);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  return label;
}

QLabel* makeCountChip(const QString& text, const QColor& background, const QColor& ink) {
  auto* chip = new QLabel(text);
  chip->setObjectName(QStringLiteral("countChip"));
  chip->setTextFormat(Qt::PlainText);
  chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 8px;"
                                     " font-size: 11px; font-weight: 600; }")
                          .arg(cssColor(background), cssColor(ink)));
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return chip;
}

// The column's stretch of 1000 against 1 on each side gives it nearly the whole row until it
// reaches `maxWidth`; the rest is then split evenly. At 600 in a row of 1000, 200 stays free on
// each side.
QWidget* centredColumn(QWidget* column, int maxWidth) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  column->setMaximumWidth(maxWidth);
  layout->addStretch(1);
  layout->addWidget(column, 1000);
  layout->addStretch(1);
  return row;
}

QScrollArea* makeScrollingColumn(QVBoxLayout*& column, const QMargins& padding, int spacing, int maxWidth) {
  auto* holder = new QWidget;
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(padding);
  auto* box = new QWidget;
  column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  // Rows go into the inner box, while the stretch sits in the outer layout. Callers can therefore
  // add to or empty `column` without losing the free space that holds the rows at the top.
  holderColumn->addWidget(maxWidth > 0 ? centredColumn(box, maxWidth) : box);
  holderColumn->addStretch(1);
  return makeScrollArea(holder);
}

void copyWithCheck(QPushButton* button, const QString& text, std::function<void(QPushButton*)> copiedLook,
                   std::function<void(QPushButton*)> idleLook) {
  builderClipboard().setText(text);
  // The idle text is saved at the first copy only. A second click during the feedback would
  // otherwise read "Copied!" from the button and restore that for good.
  const QString idleText = button->property("idleText").isValid() ? button->property("idleText").toString()
                                                                   : button->text();
  button->setProperty("idleText", idleText);
  button->setText(QStringLiteral("Copied!"));
  if (copiedLook) copiedLook(button);
  // A newer copy restarts the wait; only the last timer restores the look.
  const int generation = button->property("copyGeneration").toInt() + 1;
  button->setProperty("copyGeneration", generation);
  QPointer<QPushButton> still(button);
  QTimer::singleShot(copiedFeedbackMs(), button, [still, generation, idleLook] {
    // With a wait of 2000 ms and clicks at 0 and 1500, the timer at 2000 carries generation 1,
    // finds 2 and leaves; the one at 3500 matches and restores the text.
    if (!still || still->property("copyGeneration").toInt() != generation) return;
    still->setText(still->property("idleText").toString());
    if (idleLook) idleLook(still);
  });
}

QHBoxLayout* includeAnywayRow(bool checked, QObject* context, std::function<void()> onToggle) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(makeLabel(QStringLiteral("Include anyway"), TextRole::LabelMedium));
  auto* toggle = new QCheckBox;
  toggle->setObjectName(QStringLiteral("includeAnywaySwitch"));
  toggle->setAccessibleName(QStringLiteral("Include anyway"));
  // Set before the signal is connected, so the initial state does not count as a change and
  // `onToggle` stays quiet.
  toggle->setChecked(checked);
  QObject::connect(toggle, &QCheckBox::toggled, context, [onToggle = std::move(onToggle)] { onToggle(); });
  row->addWidget(toggle);
  return row;
}

// Only an "s" is appended, so the noun must form its plural that way. Zero gives "0 errors".
QString countOf(int n, const QString& noun) {
  return QString::number(n) + u' ' + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace builder_docs

}  // namespace cw
