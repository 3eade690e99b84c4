#include "shared/widgets/form_guard.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const char* const kWatchedForm = "cwWatchedForm";
const char* const kDismissControl = "cwDismissControl";
// A widget can state the value it shows (a picker showing its choice).
const char* const kFormValue = "cwFormValue";

// What the user can change in the form, in tree order: rebuilt controls
// showing the same values give the same list.
QStringList formState(const QWidget* form) {
  QStringList out;
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    const QVariant stated = w->property(kFormValue);
    if (stated.isValid()) {
      out << u'v' + stated.toString();
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
      if (!e->isReadOnly()) out << u'e' + e->text();
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
      if (!p->isReadOnly()) out << u'p' + p->toPlainText();
    } else if (auto* t = qobject_cast<const QTextEdit*>(w)) {
      if (!t->isReadOnly()) out << u't' + t->toPlainText();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
      if (b->isCheckable()) out << (b->isChecked() ? QStringLiteral("c1") : QStringLiteral("c0"));
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
      out << u'b' + QString::number(c->currentIndex()) + u':' + c->currentText();
    } else if (auto* s = qobject_cast<const QAbstractSlider*>(w); s && !qobject_cast<const QScrollBar*>(w)) {
      out << u's' + QString::number(s->value());
    }
  }
  return out;
}

// Where a value is typed or chosen (a spin box's or drop-down's own line
// edit counts as its control).
bool isFormField(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
    return true;
  return qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w);
}

bool opensToInput(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The state of one watched form; it also answers the Enter and Escape that
// reach the form unanswered.
class FormWatch : public QObject {
 public:
  explicit FormWatch(QWidget* form) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("cwFormWatch"));
    form->installEventFilter(this);
  }
  static FormWatch* of(const QWidget* form) {
    return form ? form->findChild<FormWatch*>(QStringLiteral("cwFormWatch"), Qt::FindDirectChildrenOnly) : nullptr;
  }
  void takeBaseline() {
    if (taken_) return;
    taken_ = true;
    baseline_ = formState(form_);
  }
  bool changed() const { return !off_ && taken_ && formState(form_) != baseline_; }
  void turnOff() { off_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != form_ || e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    if (ModalOverlay* overlay = ModalOverlay::enclosing(form_); overlay && overlay->isHeld()) return false;
    if (opensToInput(key)) return pressDefaultButton(form_);
    if (key->key() == Qt::Key_Escape) {
      if (QAbstractButton* control = dismissControlIn(form_)) control->click();
      else dismissScreen(form_);
      return true;
    }
    return false;
  }

 private:
  QWidget* form_;
  QStringList baseline_;
  bool taken_ = false;
  bool off_ = false;
};

QList<QPointer<QWidget>>& watchedForms() {
  static QList<QPointer<QWidget>> forms;
  return forms;
}

// The line edit answers Enter itself when something listens to it.
bool answersEnterItself(const QWidget* focus) {
  struct Peek : QObject {
    // A member pointer reaches the protected count without casting the object to a type it is not.
    static int listeners(const QObject* o, const char* signal) {
      int (QObject::*count)(const char*) const = &Peek::receivers;
      return (o->*count)(signal);
    }
  };
  auto* edit = qobject_cast<const QLineEdit*>(focus);
  return edit && Peek::listeners(edit, SIGNAL(returnPressed())) > 0;
}

enum class Answer { save, discard, cancel };

// "Save" in the question: the form's own default button, wherever the focus is.
void clickDefaultButton(QWidget* form) {
  if (QPushButton* button = defaultButtonOf(form)) button->click();
}

void askAboutUnsaved(QWidget* form, std::function<void(Answer)> onAnswer) {
  AlertSpec spec;
  spec.title = QStringLiteral("Save changes?");
  spec.content = makeWrappedLabel(QStringLiteral("What you entered in this form has not been saved."),
                                  TextRole::BodyMedium, true);
  spec.actions.push_back({QStringLiteral("Cancel"), ButtonVariant::Text, int(Answer::cancel), QStringLiteral("unsavedCancel")});
  spec.actions.push_back(
      {QStringLiteral("Discard"), ButtonVariant::DangerText, int(Answer::discard), QStringLiteral("unsavedDiscard")});
  if (defaultButtonOf(form))
    spec.actions.push_back({QStringLiteral("Save"), ButtonVariant::Filled, int(Answer::save), QStringLiteral("unsavedSave")});
  ModalOverlay* overlay = showAlertDialog(form, spec);
  overlay->setObjectName(QStringLiteral("unsavedInputDialog"));
  QPointer<QWidget> alive(form);
  QObject::connect(overlay, &ModalOverlay::finished, [alive, onAnswer = std::move(onAnswer)](const QVariant& r) {
    if (!alive) return;
    onAnswer(r.isValid() ? Answer(r.toInt()) : Answer::cancel);
  });
}

// Whether the form is still open: not deleted, not in a closing frame.
bool stillOpen(const QWidget* form) {
  if (!form) return false;
  if (FormRoute* route = FormRoute::of(form); route && route->isClosed()) return false;
  if (ModalOverlay* overlay = ModalOverlay::enclosing(form); overlay && overlay->isClosing()) return false;
  return true;
}

}  // namespace

void watchUnsavedInput(QWidget* form) {
  if (!form || FormWatch::of(form)) return;
  InputBehaviour::ensureInstalled();
  form->setProperty(kWatchedForm, true);
  new FormWatch(form);
  QList<QPointer<QWidget>>& forms = watchedForms();
  forms.removeAll(QPointer<QWidget>());
  forms.append(form);
}

QWidget* watchedFormOf(const QWidget* inside) {
  for (const QWidget* w = inside; w; w = w->parentWidget())
    if (w->property(kWatchedForm).toBool()) return const_cast<QWidget*>(w);
  return nullptr;
}

bool hasUnsavedInput(const QWidget* form) {
  const FormWatch* watch = FormWatch::of(form);
  return watch && watch->changed();
}

void stopWatchingUnsavedInput(QWidget* inside) {
  if (FormWatch* watch = FormWatch::of(watchedFormOf(inside))) watch->turnOff();
}

void noteFormInput(QWidget* receiver) {
  // Presses on the scrim or in another overlay do not reach a form.
  for (QWidget* form = watchedFormOf(receiver); form; form = watchedFormOf(form->parentWidget()))
    if (FormWatch* watch = FormWatch::of(form)) watch->takeBaseline();
}

void dismissThen(QWidget* inside, std::function<void()> close) {
  QWidget* form = watchedFormOf(inside);
  if (!form || !hasUnsavedInput(form)) {
    if (close) close();
    return;
  }
  QPointer<QWidget> alive(form);
  askAboutUnsaved(form, [alive, close = std::move(close)](Answer answer) {
    if (!alive) return;
    if (answer == Answer::save) {
      clickDefaultButton(alive);
    } else if (answer == Answer::discard) {
      if (FormWatch* watch = FormWatch::of(alive)) watch->turnOff();
      if (close) close();
    }
  });
}

void dismissScreen(QWidget* inside) {
  QPointer<QWidget> target(inside);
  dismissThen(inside, [target] {
    if (target) closeScreen(target);
  });
}

void markDismissControl(QAbstractButton* control) { control->setProperty(kDismissControl, true); }
bool isDismissControl(const QWidget* w) { return w->property(kDismissControl).toBool(); }

QAbstractButton* dismissControlIn(const QWidget* scope) {
  QList<QWidget*> shown;
  for (QAbstractButton* b : scope->findChildren<QAbstractButton*>())
    if (b->property(kDismissControl).toBool() && b->isVisibleTo(scope->window()) && b->isEnabled()) shown << b;
  if (shown.isEmpty()) return nullptr;
  return static_cast<QAbstractButton*>(inReadingOrder(shown).first());
}

QPushButton* defaultButtonOf(const QWidget* root) {
  QPushButton* chosen = nullptr;
  QPoint chosenAt;
  for (QPushButton* b : root->findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(root->window()) || !b->isEnabled() || b->isCheckable()) continue;
    if (b->isDefault()) return b;
    // Filled buttons carry no variant; chips, segments and keys are marked.
    if (b->property("variant").isValid() || b->property("chip").toBool() || b->property("segmented").toBool() ||
        b->property("pinKey").toBool())
      continue;
    const QPoint at = b->mapTo(root->window(), QPoint(b->width(), b->height()));
    if (!chosen || at.y() > chosenAt.y() || (at.y() == chosenAt.y() && at.x() > chosenAt.x())) {
      chosen = b;
      chosenAt = at;
    }
  }
  return chosen;
}

bool pressDefaultButton(QWidget* root) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !root->isAncestorOf(focus)) return false;
  if (auto* focused = qobject_cast<QAbstractButton*>(focus)) {
    if (!focused->isEnabled()) return false;
    focused->click();
    return true;
  }
  // Only a field hands Return on to the default button.
  if (!isFormField(focus) || answersEnterItself(focus)) return false;
  QPushButton* button = defaultButtonOf(root);
  if (!button) return false;
  button->click();
  return true;
}

bool settleUnsavedForms(QWidget* window, std::function<void()> proceed) {
  QWidget* pending = nullptr;
  for (const QPointer<QWidget>& form : watchedForms())
    if (form && form->window() == window && stillOpen(form) && hasUnsavedInput(form)) pending = form;
  if (!pending) return true;
  QPointer<QWidget> alive(pending);
  QPointer<QWidget> win(window);
  askAboutUnsaved(pending, [alive, win, proceed = std::move(proceed)](Answer answer) {
    if (!alive || !win || answer == Answer::cancel) return;
    if (answer == Answer::discard) {
      if (FormWatch* watch = FormWatch::of(alive)) watch->turnOff();
    } else {
      clickDefaultButton(alive);
      // A save that did not close its form (a field to mend) keeps the window.
      if (stillOpen(alive) && hasUnsavedInput(alive)) return;
    }
    QTimer::singleShot(0, win, [win, proceed] {
      if (win && settleUnsavedForms(win, proceed) && proceed) proceed();
    });
  });
  return false;
}

}  // namespace cw
