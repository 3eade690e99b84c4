/*
 * Opens a form in a dialog, a bottom sheet or a full page, and gives the caller a FormRoute as the
 * one handle to close it and hear its result. The public openers pick the frame from the window's
 * width and pass through openRoute, which builds the form, hooks up the unsaved-input watch and
 * ties the route to its overlay or page. Closing from either side ends in markClosed, which emits
 * finished once. DecoratedField, a captioned and outlined field with a note line, stands apart
 * from the routes.
 */
#include "shared/widgets/form_dialog_helper.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/utils/route_observers.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/theme.h"

namespace cw {

FormRoute::FormRoute(QObject* parent, bool asDialog, RouteSettings settings)
    : QObject(parent), asDialog_(asDialog), settings_(std::move(settings)) {
  // Also kept as dynamic properties, so they can be read through a plain QObject pointer.
  setProperty(kFormRouteNameProperty, settings_.name);
  setProperty(kFormRouteArgumentsProperty, settings_.arguments);
}

void FormRoute::markClosed(const QVariant& result) {
  if (closed_) return;
  // Set before the signal, so a slot that calls close() again returns at once.
  closed_ = true;
  Q_EMIT finished(result);
}

void FormRoute::close(const QVariant& result) {
  if (closed_) return;
  // The overlay goes first and closed_ stays false until its finished signal arrives; setting it
  // here would make markClosed swallow the result.
  if (overlay_) {
    overlay_->finish(result);  // reports through markClosed
    return;
  }
  if (page_) {
    QWidget* page = page_;
    // A page in a host is removed by that host; one without is deleted once control returns to the
    // event loop.
    if (PageHost* host = PageHost::of(page->parentWidget())) host->removePage(page);
    else page->deleteLater();
  }
  markClosed(result);
}

// Climbs from the widget itself through its parents. A route is a direct child of its overlay or
// its page form, so the nearest enclosing frame wins; outside a frame the result is null.
FormRoute* FormRoute::of(const QWidget* inside) {
  for (const QWidget* w = inside; w; w = w->parentWidget()) {
    if (auto* route = w->findChild<FormRoute*>(QString(), Qt::FindDirectChildrenOnly)) return route;
  }
  return nullptr;
}

int windowWidthOf(const QWidget* context) { return context->window()->width(); }

void applyDialogInputTheme(QWidget* container) {
  container->setProperty("cwSurface", QStringLiteral("dialog"));
  // Style rules that match on a property see its new value only after a repolish.
  repolish(container);
}

namespace {

// A named route opened as a dialog, sheet or page is reported pushed, and
// popped once when it closes (saved, cancelled or its page dropped).
FormRoute* reportNamed(FormRoute* route) {
  const QString name = route->settings().name;
  if (name.isEmpty()) return route;
  notifyRoutePushed(name);
  // Both connections share this flag: a route that finishes is later destroyed too, and the second
  // call must not report another pop.
  auto reported = std::make_shared<bool>(false);
  auto pop = [reported, name] {
    if (*reported) return;
    *reported = true;
    notifyRoutePopped(name);
  };
  QObject::connect(route, &FormRoute::finished, pop);
  // Covers a frame deleted without finishing.
  QObject::connect(route, &QObject::destroyed, pop);
  return route;
}

}  // namespace

// Opens the frame: `dialog` selects the dialog; otherwise `sheet` picks the
// bottom sheet over the page.
FormRoute* openRoute(QWidget* context, const FormBuilder& builder, bool dialog, const FormFrameStyle& style,
                     const RouteSettings& settings) {
  QWidget* form = builder(dialog);
  // Escape in a form without a close control asks, then closes its frame.
  if (style.asksBeforeDiscard)
    watchUnsavedInput(form, [form] {
      // Looked up when needed, because the route does not exist yet when the watch is set.
      if (FormRoute* route = FormRoute::of(form)) route->close();
    });
  // A closed frame's form is asked about no more.
  const auto closesWatch = [form](FormRoute* route) {
    // The form is the receiver, so the connection ends with it and the lambda cannot run on a
    // deleted form.
    QObject::connect(route, &FormRoute::finished, form, [form] { stopWatchingUnsavedInput(form); });
  };
  if (dialog || style.narrowAsSheet) {
    OverlayOptions options;
    if (dialog) {
      options.placement = OverlayPlacement::Center;
      options.barrierDismissible = style.dismissible;
      options.escapeDismisses = style.dismissible;
      // Equal minimum and maximum fix the dialog's width.
      options.minWidth = style.dialogWidth;
      options.maxWidth = style.dialogWidth;
      options.verticalMargin = kFormDialogHeightMargin;
      applyDialogInputTheme(form);
    } else {
      options = OverlayOptions::bottomSheet();
    }
    ModalOverlay* overlay = ModalOverlay::open(context, form, options);
    // Owned by the overlay, so the route lives no longer than its frame.
    auto* route = new FormRoute(overlay, dialog, settings);
    route->overlay_ = overlay;
    closesWatch(route);
    QObject::connect(overlay, &ModalOverlay::finished, route, &FormRoute::markClosed);
    return reportNamed(route);
  }
  // A page's route belongs to the form itself, as there may be no overlay to own it.
  auto* route = new FormRoute(form, false, settings);
  route->page_ = form;
  closesWatch(route);
  if (PageHost* host = PageHost::of(context)) {
    host->pushPage(form);
  } else {
    // Without a page host the form fills the window as an overlay. Neither a press outside nor the
    // overlay's own Escape closes it, as with a real page.
    OverlayOptions options;
    options.placement = OverlayPlacement::Fill;
    options.barrierDismissible = false;
    options.escapeDismisses = false;
    ModalOverlay* overlay = ModalOverlay::open(context, form, options);
    // The route now closes through the overlay, so the page handle is dropped.
    route->page_ = nullptr;
    route->overlay_ = overlay;
    QObject::connect(overlay, &ModalOverlay::finished, route, &FormRoute::markClosed);
  }
  return reportNamed(route);
}

namespace {

FormRoute* connectResult(FormRoute* route, QWidget* context, RouteResultCallback onClosed) {
  // With the context as receiver, the callback is not called once that widget is gone.
  if (onClosed) QObject::connect(route, &FormRoute::finished, context, std::move(onClosed));
  return route;
}

}  // namespace

FormRoute* openFormAdaptive(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed,
                            const RouteSettings& settings) {
  // A window exactly as wide as the breakpoint already gets the dialog.
  const bool dialog = windowWidthOf(context) >= kFormDialogBreakpoint;
  return connectResult(openRoute(context, builder, dialog, {}, settings), context, std::move(onClosed));
}

FormRoute* openFormAsPage(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed,
                          const RouteSettings& settings) {
  return connectResult(openRoute(context, builder, false, {}, settings), context, std::move(onClosed));
}

// Does for a bare overlay what reportNamed does for a route: one push now, and one pop on
// whichever comes first, finishing or destruction.
void reportNamedOverlay(ModalOverlay* overlay, const QString& routeName) {
  if (!overlay || routeName.isEmpty()) return;
  notifyRoutePushed(routeName);
  auto reported = std::make_shared<bool>(false);
  auto pop = [reported, routeName] {
    if (*reported) return;
    *reported = true;
    notifyRoutePopped(routeName);
  };
  QObject::connect(overlay, &ModalOverlay::finished, pop);
  QObject::connect(overlay, &QObject::destroyed, pop);
}

FormRoute* openAdaptiveSheet(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed) {
  const bool dialog = windowWidthOf(context) >= kFormDialogBreakpoint;
  return connectResult(openRoute(context, builder, dialog, {.dismissible = true, .narrowAsSheet = true}, {}), context,
                       std::move(onClosed));
}

// The caller sets the breakpoint: with 600, a window of 600 gets a dialog and one of 599 a sheet.
// The dismissible flag reaches only the dialog, since a sheet takes its options from
// bottomSheet().
FormRoute* openFormDialogOrSheet(QWidget* context, const FormBuilder& builder, int breakpoint, int dialogWidth,
                                 RouteResultCallback onClosed) {
  const bool dialog = windowWidthOf(context) >= breakpoint;
  return connectResult(
      openRoute(context, builder, dialog, {.dismissible = false, .narrowAsSheet = true, .dialogWidth = dialogWidth}, {}),
      context, std::move(onClosed));
}

DecoratedField::DecoratedField(QWidget* field, const QString& label, std::optional<MaterialIcon> prefixIcon,
                               std::optional<MaterialIcon> suffixIcon, QWidget* parent)
    : QWidget(parent), field_(field) {
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (!label.isEmpty()) {
    auto* caption = new QLabel(label);
    setTextRole(caption, TextRole::LabelMedium);
    setMutedText(caption);
    column->addWidget(caption);
    labelField(caption, field);
  }
  // The outline is drawn under the field, not around it as its parent: the
  // field stays the caption's sibling, so a reader finds the caption as its
  // label from the field too; and a thicker outline on focus moves nothing.
  auto* stack = new QGridLayout;
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  column->addLayout(stack);
  frame_ = new QFrame;
  frame_->setProperty("decoratedField", true);
  // The frame and the row below share cell 0, 0, so the outline stretches behind the icons and the
  // field.
  stack->addWidget(frame_, 0, 0);
  auto* row = new QHBoxLayout;
  // Inside the 1-pixel outline as the frame's own layout placed it.
  row->setContentsMargins(13, 3, 9, 3);
  row->setSpacing(8);
  stack->addLayout(row, 0, 0);
  if (prefixIcon) row->addWidget(new IconView(*prefixIcon, 20, c.onSurfaceVariant));
  field->setProperty("bare", true);
  repolish(field);
  row->addWidget(field, 1);
  if (suffixIcon) row->addWidget(new IconView(*suffixIcon, 20, c.onSurfaceVariant));
  // Siblings overlap here, so the frame must be lowest or it would cover the field.
  frame_->lower();
  note_ = new QLabel;
  setTextRole(note_, TextRole::BodySmall);
  note_->setVisible(false);
  column->addWidget(note_);
  // Focus is watched application-wide because it may land on a child of the field. The handle is
  // kept for the destructor.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { updateFocus(); });
}

// Deleting the children moves the focus; by then this object is no longer a
// DecoratedField, so the watch must end first.
DecoratedField::~DecoratedField() { disconnect(focusWatch_); }

void DecoratedField::updateFocus() {
  QWidget* f = QApplication::focusWidget();
  const bool focused = f && (f == field_ || field_->isAncestorOf(f));
  // Runs on focus changes anywhere in the application, so an unchanged state returns before the
  // costlier repolish.
  if (frame_->property("focused").toBool() == focused) return;
  frame_->setProperty("focused", focused);
  repolish(frame_);
}

void DecoratedField::setErrorText(const QString& text) {
  error_ = text;
  // Marks the field for readers and for a refused save; an empty text clears the mark.
  setFieldError(field_, text);
  frame_->setProperty("error", !text.isEmpty());
  repolish(frame_);
  updateNote();
}

void DecoratedField::setHelperText(const QString& text) {
  helper_ = text;
  updateNote();
}

QString DecoratedField::errorText() const { return error_; }

// An error hides the helper text without discarding it: once the error is cleared, the helper
// shows again. With neither, the line is hidden.
void DecoratedField::updateNote() {
  const bool isError = !error_.isEmpty();
  note_->setText(isError ? error_ : helper_);
  note_->setProperty("errorText", isError);
  note_->setProperty("muted", !isError);
  repolish(note_);
  note_->setVisible(!note_->text().isEmpty());
}

DecoratedField* selectFieldDecoration(QWidget* field, const QString& label, std::optional<MaterialIcon> prefixIcon,
                                      std::optional<MaterialIcon> suffixIcon) {
  return new DecoratedField(field, label, prefixIcon, suffixIcon);
}

}  // namespace cw
