#include "shared/widgets/field_errors.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/input_behaviour.h"

namespace cw {

namespace {

const char* const kInvalid = "cwInvalid";
// The description the field had before its error, kept to put back.
const char* const kPlainDescription = "cwPlainDescription";

// How a field (or a form) is checked again while wrong; a child of it, gone with it.
class FieldNotes : public QObject {
 public:
  explicit FieldNotes(QWidget* field) : QObject(field) { setObjectName(kName); }
  static constexpr const char* kName = "cwFieldNotes";
  static FieldNotes* of(const QWidget* field) {
    return field->findChild<FieldNotes*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
  }
  static FieldNotes* ensure(QWidget* field) {
    FieldNotes* notes = of(field);
    return notes ? notes : new FieldNotes(field);
  }
  std::function<void()> recheck;
};

// The fields whose errors a press set in this turn, refused together.
QList<QPointer<QWidget>>& refusedNow() {
  static QList<QPointer<QWidget>> fields;
  return fields;
}

// The fields a form checks again while they are wrong.
QList<QPointer<QWidget>>& recheckedFields() {
  static QList<QPointer<QWidget>> fields;
  return fields;
}

// Set while the rechecks run: what they set is no refusal.
bool g_rechecking = false;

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

// Where the field's message shows: a shown label with that text in the box
// around the field (with its caption and note).
QLabel* messageLineOf(QWidget* field, const QString& message) {
  QWidget* box = field;
  for (int up = 0; up < 3 && box; ++up, box = box->parentWidget())
    for (QLabel* label : box->findChildren<QLabel*>())
      if (label->isVisible() && label->text() == message) return label;
  return nullptr;
}

// Taking the focus reads the field with its description; a field that
// already has it is read anew. Its message is scrolled into view with it.
void focusAndAnnounce(QWidget* field) {
  // A line shown this turn is placed before it is scrolled to.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (QLabel* line = messageLineOf(field, fieldErrorOf(field))) bringIntoView(line);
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
  if (w->accessibleDescription() != message) w->setAccessibleDescription(message);
}

void refuseThoseSetNow() {
  QList<QWidget*> shown;
  for (const QPointer<QWidget>& f : std::as_const(refusedNow()))
    if (f && f->isVisible() && f->property(kInvalid).toBool() && !shown.contains(f)) shown << f;
  refusedNow().clear();
  if (!shown.isEmpty()) focusAndAnnounce(inReadingOrder(shown).front());
}

void runRechecks() {
  QList<QPointer<QWidget>>& fields = recheckedFields();
  fields.removeAll(QPointer<QWidget>());
  const QList<QPointer<QWidget>> now = fields;
  g_rechecking = true;
  for (const QPointer<QWidget>& f : now) {
    if (!f || !f->isVisible() || (!f->property(kInvalid).toBool() && invalidFieldsIn(f).isEmpty())) continue;
    if (const FieldNotes* notes = FieldNotes::of(f); notes && notes->recheck) notes->recheck();
  }
  g_rechecking = false;
}

// Told of each key, press and typed text before it arrives: once it has
// changed what it changes, the wrong fields are checked again.
void noteFieldInput(QWidget*) {
  static bool planned = false;
  if (planned || recheckedFields().isEmpty()) return;
  planned = true;
  QTimer::singleShot(0, [] {
    planned = false;
    runRechecks();
  });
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
  if (!message.isEmpty() && !g_rechecking && InputBehaviour::isUserActivation()) {
    if (refusedNow().isEmpty()) QTimer::singleShot(0, [] { refuseThoseSetNow(); });
    refusedNow() << field;
  }
}

QString fieldErrorOf(const QWidget* field) {
  return field && field->property(kInvalid).toBool() ? field->accessibleDescription() : QString();
}

void recheckWhileInvalid(QWidget* scope, std::function<void()> recheck) {
  FieldNotes::ensure(scope)->recheck = std::move(recheck);
  InputBehaviour::ensureInstalled();
  InputBehaviour::addInputWatcher(&noteFieldInput);
  QList<QPointer<QWidget>>& scopes = recheckedFields();
  scopes.removeAll(QPointer<QWidget>());
  if (!scopes.contains(scope)) scopes << scope;
}

void refuseInSnackbar(QWidget* field, const QString& message) {
  setFieldError(field, message);
  Snackbar::show(field, message);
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
