/*
 * Builds the frames that forms sit in: a dialog header, a dialog with a row of actions, and a
 * shell that is either a dialog or a page with an app bar. Closing from a dialog header goes
 * through the unsaved-input question first and only then runs the close callback. In the shell
 * that callback hands the values on before it closes, while a page hands them on when its route
 * finishes. The saving flag is shared by the Save button's handler and the stack that swaps the
 * button for a spinner.
 */
#include "shared/widgets/form_screen_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
// The body is resized with the viewport, so it wraps to the width it gets; with the horizontal bar
// off, whatever is still wider than that is cut. The area takes ownership of the body.
QScrollArea* makeScrollArea(QWidget* body) {
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(body);
  return area;
}

FormDialogHeader::FormDialogHeader(const QString& title, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
  setProperty(kFormTitleProperty, title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(24, 14, 12, 10);
  title_ = makeLabel(title, TextRole::TitleLarge);
  title_->setWordWrap(true);
  row->addWidget(title_, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, tr("Close"), true);
  close->setObjectName(QStringLiteral("formDialogClose"));
  markDismissControl(close);
  // With a callback the question about unsaved input is asked here, through dismissThen, so
  // onClose_ itself must not ask again. Without one the whole matter is left to dismissScreen.
  connect(close, &QToolButton::clicked, this, [this] {
    if (onClose_) dismissThen(this, onClose_);
    else dismissScreen(this);
  });
  row->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(row);
  column->addWidget(makeDivider());
}

QString FormDialogHeader::title() const { return title_->text(); }
// Label and property change together, so a draft kept later carries the title the user sees.
void FormDialogHeader::setTitle(const QString& title) {
  title_->setText(title);
  setProperty(kFormTitleProperty, title);
}

// The row of the title and the close button, the first item of the column.
QHBoxLayout* FormDialogHeader::row() const { return static_cast<QHBoxLayout*>(layout()->itemAt(0)->layout()); }

// Inserts right before the title, wherever that has moved to, so several leading controls stand in
// the order they were added.
void FormDialogHeader::addLeading(QWidget* w) {
  QHBoxLayout* r = row();
  r->insertWidget(r->indexOf(title_), w, 0, Qt::AlignVCenter);
}

// Relies on the close button being the last item. With only title and close the count is 2 and the
// action goes in at 1; a second action goes in at 2, after the first.
void FormDialogHeader::addAction(QWidget* w) {
  QHBoxLayout* r = row();
  r->insertWidget(r->count() - 1, w, 0, Qt::AlignVCenter);  // before the close button
}

FormDialogShell::FormDialogShell(const QString& title, QWidget* body, QWidget* actions, const QMargins& bodyPadding,
                                 QWidget* parent)
    : QWidget(parent), body_(body), actions_(actions), padding_(bodyPadding) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new FormDialogHeader(title);
  column->addWidget(header_);
  auto* inset = new QWidget;
  auto* insetLayout = new QVBoxLayout(inset);
  insetLayout->setContentsMargins(bodyPadding);
  insetLayout->addWidget(body);
  column->addWidget(makeScrollArea(inset), 1);
  column->addWidget(makeDivider());
  auto* actionRow = new QHBoxLayout;
  actionRow->setContentsMargins(24, 12, 24, 16);
  actionRow->addWidget(actions);
  column->addLayout(actionRow);
}

// Adds up the parts by hand from the body's own hint, because a scroll area's hint does not follow
// its content to full height. The 1 is the divider above the actions and the 28 is the action
// row's margins, 12 above and 16 below. The width never falls below 320.
QSize FormDialogShell::sizeHint() const {
  const QSize body = body_->sizeHint();
  const int h = header_->sizeHint().height() + body.height() + padding_.top() + padding_.bottom() + 1 +
                actions_->sizeHint().height() + 28;
  return {std::max(body.width() + padding_.left() + padding_.right(), 320), h};
}

FormScreenShell::FormScreenShell(const FormShellOptions& options, QWidget* parent)
    : QWidget(parent), options_(options), saving_(options.saving) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* body = options.body ? options.body : new QWidget;
  if (options.asDialog) {
    // Runs only after the header has settled any unsaved input. The hand-over comes before the
    // close, while the form's fields still hold their values.
    header_ = new FormDialogHeader(options.title, [this] {
      handOverOnce();
      if (options_.onClose) options_.onClose();
      else closeScreen(this);
    });
    column->addWidget(header_);
    if (options.scrollableBody) {
      auto* inset = new QWidget;
      auto* insetLayout = new QVBoxLayout(inset);
      insetLayout->setContentsMargins(24, 16, 24, 16);
      insetLayout->addWidget(body);
      column->addWidget(makeScrollArea(inset), 1);
    } else {
      column->addWidget(body, 1);
    }
    // A dialog has no app bar, so save_ and spinner_ stay null and setSaving only records the
    // flag.
    return;
  }

  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("cwAppBar"));
  bar->setFixedHeight(64);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(4, 8, 12, 8);
  QToolButton* back = makeIconButton(MaterialIcon::ArrowBack, tr("Back"), false, appColors().onSurface);
  back->setObjectName(QStringLiteral("formPageBack"));
  markDismissControl(back);
  connect(back, &QToolButton::clicked, this, [this] { dismissScreen(this); });
  barLayout->addWidget(back);
  auto* title = new QLabel(options.title);
  title->setObjectName(QStringLiteral("cwAppBarTitle"));
  title->setAlignment(options.centerTitle ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  barLayout->addWidget(title, 1);
  // Keeps a centred title centred when Save is absent.
  auto* trailing = new QWidget;
  // The order of the two pages matters: Save is added first as index 0 and the spinner second as
  // index 1, which setSaving relies on.
  auto* trailingLayout = new QStackedLayout(trailing);
  trailing->setFixedWidth(options.onSave ? 88 : back->width());
  if (options.onSave) {
    save_ = makeButton(tr("Save"), ButtonVariant::Text);
    save_->setObjectName(QStringLiteral("formPageSave"));
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] {
      if (!saving_ && options_.onSave) options_.onSave();
    });
    auto* spinnerBox = new QWidget;
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinner_ = new BusySpinner(18, appColors().primary);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    trailingLayout->addWidget(save_);
    trailingLayout->addWidget(spinnerBox);
  }
  barLayout->addWidget(trailing);
  header_ = bar;
  column->addWidget(bar);
  if (options.scrollableBody) {
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(16, 8, 16, 24);
    // Up to 520 wide, centred: the side stretches take what is left over.
    body->setMaximumWidth(kFormDialogMaxWidth);
    body->setSizePolicy(QSizePolicy::Expanding, body->sizePolicy().verticalPolicy());
    pageLayout->addStretch(1);
    // The large stretch gives the body nearly all the width until it reaches its maximum; only
    // then do the sides grow. In a 1032 wide page the margins leave 1000, the body takes 520 and
    // each side about 240.
    pageLayout->addWidget(body, 1000, Qt::AlignTop);
    pageLayout->addStretch(1);
    column->addWidget(makeScrollArea(page), 1);
  } else {
    column->addWidget(body, 1);
  }
  setSaving(options.saving);
}

// Can be called in either form of the shell. The stack is reached through the button's parent, so
// Save must stay a direct child of the trailing box.
void FormScreenShell::setSaving(bool saving) {
  saving_ = saving;
  if (!save_) return;
  save_->setEnabled(!saving);
  auto* stack = static_cast<QStackedLayout*>(save_->parentWidget()->layout());
  stack->setCurrentIndex(saving ? 1 : 0);
}

// Only a dialog with a body computes its own size: 48 and 32 are the inset's margins on both
// sides. A body of 400 by 300 under a header 60 high gives 448 by 392.
QSize FormScreenShell::sizeHint() const {
  if (!options_.asDialog || !options_.body) return QWidget::sizeHint();
  const QSize body = options_.body->sizeHint();
  return {body.width() + 48, header_->sizeHint().height() + body.height() + 32};
}

void FormScreenShell::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Closing hands the values on: nothing typed is lost.
  if (options_.onHandOver) stopWatchingUnsavedInput(this);
  // The route is looked up on showing, since the shell is built before it is placed in one. If
  // none is found, watching_ stays false and the next show tries again; once connected, later
  // shows add no second connection, which would hand over twice.
  if (watching_ || options_.asDialog || !options_.popWatch) return;
  if (FormRoute* route = FormRoute::of(this)) {
    watching_ = true;
    connect(route, &FormRoute::finished, this, [this] { handOverOnce(); });
  }
}

// Keeps no record of its own: the caller's handedOver tells whether the values have already gone,
// and without it each call hands them over again.
void FormScreenShell::handOverOnce() {
  if (!options_.onHandOver) return;
  if (options_.handedOver && options_.handedOver()) return;
  options_.onHandOver();
}

FormScreenShell* buildFormShell(const FormShellOptions& options) { return new FormScreenShell(options); }

}  // namespace cw
