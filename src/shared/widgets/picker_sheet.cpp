/*
 * Opens picker content as a centred dialog or a bottom sheet, and supplies the headers, rows and
 * frame to build such content from. PickerSheetFrame::finish ends the overlay around the frame
 * with a value, which travels through the overlay's finished signal to onClosed, where pickedId
 * can turn it into an id. A row only emits clicked, so its creator has to connect it.
 */
#include "shared/widgets/picker_sheet.h"

#include <QGuiApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ModalOverlay* openPickerAdaptive(QWidget* context, QWidget* content, std::function<void(const QVariant&)> onClosed,
                                 int breakpoint, int dialogWidth, int dialogMinWidth) {
  // The choice is made once, at opening, and the breakpoint itself counts as wide: with 600, a 600
  // pixel window gets the dialog and 599 the sheet.
  const bool dialog = windowWidthOf(context) >= breakpoint;
  OverlayOptions options;
  if (dialog) {
    options.placement = OverlayPlacement::Center;
    options.maxWidth = dialogWidth;
    // Keeps the minimum from passing the maximum: a minimum of 400 with a width of 360 becomes
    // 360.
    options.minWidth = std::min(dialogMinWidth, dialogWidth);
  } else {
    options = OverlayOptions::bottomSheet();
  }
  ModalOverlay* overlay = ModalOverlay::open(context, content, options);
  // Should the context be destroyed before the overlay finishes, the result is dropped, as
  // onClosed may reach into that widget.
  QPointer<QWidget> guard(context);
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [guard, onClosed = std::move(onClosed)](const QVariant& r) {
    if (guard && onClosed) onClosed(r);
  });
  return overlay;
}

// Tells closing without a value from a pick; a non-null empty string still comes back as an id.
std::optional<QString> pickedId(const QVariant& result) {
  if (!result.isValid() || result.isNull()) return std::nullopt;
  return result.toString();
}

// Items are appended, so the header must be added before the column's other content.
void addSheetHeader(QVBoxLayout* column, const QString& title, bool asDialog) {
  if (asDialog) {
    column->addWidget(new FormDialogHeader(title));
    return;
  }
  column->addSpacing(12);
  column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* t = makeLabel(title, TextRole::TitleMedium);
  t->setObjectName(QStringLiteral("sheetTitle"));
  t->setStyleSheet(QStringLiteral("font-weight: 700;"));
  t->setContentsMargins(20, 4, 20, 8);
  column->addWidget(t);
  column->addWidget(makeDivider());
}

ClickableRow::ClickableRow(QWidget* parent) : QFrame(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setProperty("clickableRow", true);
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* e) {
  // A press can be called off by dragging out of the row before release.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
  QFrame::mouseReleaseEvent(e);
}

void ClickableRow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    Q_EMIT clicked();
    // Skips the base handler, which would ignore the event and let it go on to the parent.
    return;
  }
  QFrame::keyPressEvent(e);
}

ClickableRow* makePickerRow(QWidget* leading, const QString& title, const QString& subtitle, bool selected) {
  // Made without a parent: it is the caller's until put in a layout or given one.
  auto* row = new ClickableRow;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 8, 16, 8);
  h->setSpacing(16);
  if (leading) h->addWidget(leading, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* t = new ElidedLabel(title);
  t->setObjectName(QStringLiteral("rowTitle"));
  setTextRole(t, TextRole::BodyLarge);
  texts->addWidget(t);
  if (!subtitle.isEmpty()) {
    auto* s = new ElidedLabel(subtitle);
    s->setObjectName(QStringLiteral("rowSubtitle"));
    setTextRole(s, TextRole::BodyMedium);
    setMutedText(s);
    texts->addWidget(s);
  }
  h->addLayout(texts, 1);
  if (selected) {
    auto* check = new IconView(MaterialIcon::Check, 24, appColors().primary);
    check->setObjectName(QStringLiteral("rowCheck"));
    h->addWidget(check);
  }
  return row;
}

PickerSheetFrame::PickerSheetFrame(const QString& title, QWidget* trailing, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(16, 8, 8, 8);
  auto* t = makeLabel(title, TextRole::TitleMedium);
  t->setObjectName(QStringLiteral("pickerTitle"));
  // The sheet's title names it for a reader.
  setAccessibleRole(t, QAccessible::Heading);
  QFont f = t->font();
  f.setWeight(QFont::Bold);
  t->setFont(f);
  head->addWidget(t, 1);
  if (trailing) head->addWidget(trailing);
  column->addLayout(head);
  column->addWidget(makeDivider());
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  list_ = new QVBoxLayout(body);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  scroll->setWidget(body);
  // The list scrolls beyond half the usable screen height: 1040 gives 520, and 400 is used without
  // a screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int half = screen ? screen->availableGeometry().height() / 2 : 400;
  scroll->setMaximumHeight(half);
  scroll->setObjectName(QStringLiteral("pickerList"));
  column->addWidget(scroll);
}

// Does nothing when no enclosing overlay is found.
void PickerSheetFrame::finish(const QVariant& result) {
  if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish(result);
}

}  // namespace cw
