#include "shared/widgets/field_errors.h"

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "shared/widgets/input_behaviour.h"

namespace cw {

namespace {

const char* const kInvalid = "cwInvalid";
// The description the field had before its error, kept to put back.
const char* const kPlainDescription = "cwPlainDescription";

// The fields whose errors a press set in this turn, refused together.
QList<QPointer<QWidget>>& refusedNow() {
  static QList<QPointer<QWidget>> fields;
  return fields;
}

void announce(QWidget* field) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent described(field, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&described);
}

// The control of `field` that takes the focus: itself, else its first one in Tab order.
QWidget* focusTarget(QWidget* field) {
  if (field->focusPolicy() & Qt::TabFocus || field->focusProxy()) return field;
  const QList<QWidget*> chain = tabChain(field);
  return chain.isEmpty() ? field : chain.front();
}

bool holdsFocus(const QWidget* field) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == field || field->isAncestorOf(focus));
}

// Taking the focus reads the field with its description; a field that
// already has it is read anew.
void focusAndAnnounce(QWidget* field) {
  bringIntoView(field);
  if (holdsFocus(field)) announce(field);
  else focusTarget(field)->setFocus(Qt::OtherFocusReason);
}

// `message` read as `w`'s description (Qt tells a reader of the change);
// none: the description `w` had before comes back.
void describe(QWidget* w, const QString& message) {
  const bool stashed = w->property(kPlainDescription).isValid();
  if (message.isEmpty()) {
    if (!stashed) return;
    w->setAccessibleDescription(w->property(kPlainDescription).toString());
    w->setProperty(kPlainDescription, QVariant());
    return;
  }
  if (!stashed) w->setProperty(kPlainDescription, w->accessibleDescription());
  w->setAccessibleDescription(message);
}

void refuseThoseSetNow() {
  QList<QWidget*> shown;
  for (const QPointer<QWidget>& f : std::as_const(refusedNow()))
    if (f && f->isVisible() && f->property(kInvalid).toBool() && !shown.contains(f)) shown << f;
  refusedNow().clear();
  if (!shown.isEmpty()) focusAndAnnounce(inReadingOrder(shown).front());
}

}  // namespace

void setFieldError(QWidget* field, const QString& message) {
  if (!field) return;
  const bool was = field->property(kInvalid).toBool();
  if (message.isEmpty() && !was) return;
  field->setProperty(kInvalid, message.isEmpty() ? QVariant() : QVariant(true));
  // A group's first control carries the message too: a reader reads it there.
  describe(field, message);
  if (QWidget* target = focusTarget(field); target != field && !field->focusProxy()) describe(target, message);
  if (!message.isEmpty() && InputBehaviour::isUserActivation()) {
    if (refusedNow().isEmpty()) QTimer::singleShot(0, [] { refuseThoseSetNow(); });
    refusedNow() << field;
  }
}

QString fieldErrorOf(const QWidget* field) {
  return field && field->property(kInvalid).toBool() ? field->accessibleDescription() : QString();
}

QList<QWidget*> invalidFieldsIn(const QWidget* form) {
  QList<QWidget*> out;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (w->property(kInvalid).toBool() && w->isVisibleTo(form->window())) out << w;
  return inReadingOrder(out);
}

bool refuseSave(QWidget* form) {
  const QList<QWidget*> wrong = invalidFieldsIn(form);
  if (wrong.isEmpty()) return false;
  focusAndAnnounce(wrong.front());
  return true;
}

}  // namespace cw
