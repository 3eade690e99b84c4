#include "shared/widgets/form_guard.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "core/error_logger.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/kept_drafts.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const char* const kWatchedForm = "cwWatchedForm";
// A widget can state the value it shows (a picker showing its choice).
const char* const kFormValue = "cwFormValue";

// One control the user can change, with its kind: 'v' a stated value, 'e' a
// line edit, 'p' and 't' text edits, 'c' a checkable button, 'b' a drop-down,
// 's' a slider.
struct FormControl {
  QWidget* widget;
  char kind;
};

// The controls of the form in tree order.
std::vector<FormControl> formControls(const QWidget* form) {
  std::vector<FormControl> out;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->property(kFormValue).isValid()) {
      out.push_back({w, 'v'});
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
      if (!e->isReadOnly()) out.push_back({w, 'e'});
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
      if (!p->isReadOnly()) out.push_back({w, 'p'});
    } else if (auto* t = qobject_cast<const QTextEdit*>(w)) {
      if (!t->isReadOnly()) out.push_back({w, 't'});
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
      if (b->isCheckable()) out.push_back({w, 'c'});
    } else if (qobject_cast<const QComboBox*>(w)) {
      out.push_back({w, 'b'});
    } else if (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w)) {
      out.push_back({w, 's'});
    }
  }
  return out;
}

QString controlState(const FormControl& c) {
  const QWidget* w = c.widget;
  switch (c.kind) {
    case 'v':
      return u'v' + w->property(kFormValue).toString();
    case 'e':
      return u'e' + static_cast<const QLineEdit*>(w)->text();
    case 'p':
      return u'p' + static_cast<const QPlainTextEdit*>(w)->toPlainText();
    case 't':
      return u't' + static_cast<const QTextEdit*>(w)->toPlainText();
    case 'c':
      return static_cast<const QAbstractButton*>(w)->isChecked() ? QStringLiteral("c1") : QStringLiteral("c0");
    case 'b': {
      auto* combo = static_cast<const QComboBox*>(w);
      return u'b' + QString::number(combo->currentIndex()) + u':' + combo->currentText();
    }
    default:
      return u's' + QString::number(static_cast<const QAbstractSlider*>(w)->value());
  }
}

// What the user can change in the form, in tree order: rebuilt controls
// showing the same values give the same list.
QStringList formState(const QWidget* form) {
  QStringList out;
  for (const FormControl& c : formControls(form)) out << controlState(c);
  return out;
}

bool opensToInput(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The state of one watched form; it also answers the Enter and Escape that
// reach the form unanswered.
class FormWatch : public QObject {
 public:
  FormWatch(QWidget* form, std::function<void()> close) : QObject(form), form_(form), close_(std::move(close)) {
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
  // Off: closed, or handed on; never asked about again.
  bool isOff() const { return off_; }
  // Whether the user has begun (the state was taken), and how the form stood then.
  bool begun() const { return taken_; }
  const QStringList& baseline() const { return baseline_; }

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
      else if (close_) dismissThen(form_, close_);
      else return false;
      return true;
    }
    return false;
  }

 private:
  QWidget* form_;
  std::function<void()> close_;
  QStringList baseline_;
  bool taken_ = false;
  bool off_ = false;
};

QList<QPointer<QWidget>>& watchedForms() {
  static QList<QPointer<QWidget>> forms;
  return forms;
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

// Whether the form is still open: not deleted, not in a closing frame (its
// frame turns the watch off as it closes).
bool stillOpen(const QWidget* form) {
  if (!form) return false;
  if (const FormWatch* watch = FormWatch::of(form); watch && watch->isOff()) return false;
  if (ModalOverlay* overlay = ModalOverlay::enclosing(form); overlay && overlay->isClosing()) return false;
  return true;
}

// Drafts a quit from outside kept -------------------------------------------------

const QString kDraftsConfigKey = QStringLiteral("unsaved_form_drafts");
const QString kPutBackText = QStringLiteral("Your unsaved input from when Coinwren last closed is back in this form.");
// A draft no form took within this time is dropped.
constexpr qint64 kDraftLifeMs = 30LL * 24 * 60 * 60 * 1000;
// A form that fills itself a moment after it opens is looked at once more.
constexpr int kSecondLookMs = 250;

QString formName(const QWidget* form) {
  return QString::fromLatin1(form->metaObject()->className()) + u'/' + form->objectName();
}

// The form's state as one text; without the pickers' stated values (a
// default date, the default account) when `withStated` is off.
QString digestOf(const QStringList& state, bool withStated = true) {
  QStringList kept;
  for (const QString& entry : state)
    if (withStated || !entry.startsWith(u'v')) kept << entry;
  return QString::fromLatin1(
      QCryptographicHash::hash(kept.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A form that started with no text typed in it (a new record's form): it is
// the same form on another day, with another default date.
bool startedBlank(const QStringList& state) {
  for (const QString& entry : state)
    if ((entry.startsWith(u'e') || entry.startsWith(u'p') || entry.startsWith(u't')) && entry.size() > 1) return false;
  return true;
}

QString kindsOf(const std::vector<FormControl>& controls) {
  QString kinds;
  for (const FormControl& c : controls) kinds += QLatin1Char(c.kind);
  return kinds;
}

// What is kept of one control; null where nothing is (a secret field, a
// picker's choice, which has no setter in common).
QJsonValue keptValue(const FormControl& c) {
  switch (c.kind) {
    case 'e': {
      auto* edit = static_cast<const QLineEdit*>(c.widget);
      if (edit->echoMode() != QLineEdit::Normal) return QJsonValue::Null;
      return edit->text();
    }
    case 'p':
      return static_cast<const QPlainTextEdit*>(c.widget)->toPlainText();
    case 't':
      return static_cast<const QTextEdit*>(c.widget)->toPlainText();
    case 'c':
      return static_cast<const QAbstractButton*>(c.widget)->isChecked();
    case 'b': {
      auto* combo = static_cast<const QComboBox*>(c.widget);
      return QJsonObject{{QStringLiteral("index"), combo->currentIndex()},
                         {QStringLiteral("text"), combo->currentText()}};
    }
    case 's':
      return static_cast<const QAbstractSlider*>(c.widget)->value();
    default:
      return QJsonValue::Null;
  }
}

// Puts a kept value back as the user's own change would.
void putBack(const FormControl& c, const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) return;
  switch (c.kind) {
    case 'e': {
      auto* edit = static_cast<QLineEdit*>(c.widget);
      if (edit->text() != value.toString()) edit->setText(value.toString());
      break;
    }
    case 'p':
      static_cast<QPlainTextEdit*>(c.widget)->setPlainText(value.toString());
      break;
    case 't':
      static_cast<QTextEdit*>(c.widget)->setPlainText(value.toString());
      break;
    case 'c': {
      auto* button = static_cast<QAbstractButton*>(c.widget);
      if (button->isChecked() != value.toBool()) button->click();
      break;
    }
    case 'b': {
      auto* combo = static_cast<QComboBox*>(c.widget);
      const QJsonObject kept = value.toObject();
      const int index = kept.value(QStringLiteral("index")).toInt(-1);
      const QString text = kept.value(QStringLiteral("text")).toString();
      if (index >= 0 && index < combo->count() && combo->itemText(index) == text)
        combo->setCurrentIndex(index);
      else if (const int found = combo->findText(text); found >= 0)
        combo->setCurrentIndex(found);
      break;
    }
    case 's':
      static_cast<QAbstractSlider*>(c.widget)->setValue(value.toInt());
      break;
    default:
      break;
  }
}

// The open session's database, when it can be written now.
AppDatabase* writableSessionDatabase() {
  AppSession* session = AppSession::current();
  if (!session || session->database().isClosed() || session->database().connectionLent()) return nullptr;
  return &session->database();
}

QJsonArray readDrafts(AppDatabase& db) {
  const std::optional<QString> text = appConfigDao(db).getValue(kDraftsConfigKey);
  return text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
}

void writeDrafts(AppDatabase& db, const QJsonArray& drafts) {
  db.transaction([&] {
    if (drafts.isEmpty())
      appConfigDao(db).remove(kDraftsConfigKey);
    else
      appConfigDao(db).setValue(kDraftsConfigKey,
                                QString::fromUtf8(QJsonDocument(drafts).toJson(QJsonDocument::Compact)));
  });
}

bool sameDraft(const QJsonObject& a, const QJsonObject& b) {
  return a.value(QStringLiteral("form")) == b.value(QStringLiteral("form")) &&
         a.value(QStringLiteral("startedAs")) == b.value(QStringLiteral("startedAs"));
}

// Whether the kept draft belongs to the form as it opened now: the form
// exactly as it started then, or a blank form of the same kind (whose
// pickers' defaults may have moved on, as the date does overnight).
bool draftFits(const QJsonObject& draft, const QWidget* form, const QString& kinds) {
  if (draft.value(QStringLiteral("form")).toString() != formName(form) ||
      draft.value(QStringLiteral("kinds")).toString() != kinds)
    return false;
  const QStringList now = formState(form);
  if (draft.value(QStringLiteral("startedAs")).toString() == digestOf(now)) return true;
  return draft.value(QStringLiteral("startedBlank")).toBool() && startedBlank(now) &&
         draft.value(QStringLiteral("startedAsText")).toString() == digestOf(now, false);
}

// The form's title as its header shows it.
QString formTitle(const QWidget* form) {
  // A form frame's header names its title (the frames sit above the guard).
  for (const QWidget* w : form->findChildren<QWidget*>())
    if (const QVariant title = w->property(kFormTitleProperty); title.isValid()) return title.toString();
  for (const char* name : {"dialogTitle", "cwAppBarTitle"})
    if (const auto* label = form->findChild<QLabel*>(QLatin1String(name)); label && !label->text().isEmpty())
      return label->text();
  return form->windowTitle();
}

// Texts, numbers, flags and maps of them: what a draft can keep of a route's arguments.
bool keepable(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
      return true;
    case QMetaType::QVariantMap:
      for (const QVariant& inner : v.toMap())
        if (!keepable(inner)) return false;
      return true;
    default:
      return !v.isValid();
  }
}

// The route that opens the form again: its frame's, the page's, or the
// first route naming the form's screen.
RouteSettings reopeningRoute(const QWidget* form) {
  // A form frame's route names itself on a child of the frame's holder.
  const auto frameRoute = [](const QWidget* inside) -> const QObject* {
    for (const QWidget* w = inside; w; w = w->parentWidget())
      for (const QObject* o : w->children())
        if (o->property(kFormRouteNameProperty).isValid()) return o;
    return nullptr;
  };
  if (const QObject* route = frameRoute(form)) {
    const QString name = route->property(kFormRouteNameProperty).toString();
    if (!name.isEmpty()) return {name, route->property(kFormRouteArgumentsProperty)};
  }
  if (const AppNavigator* nav = AppNavigator::root())
    for (const AppNavigator::Entry& e : nav->entries())
      if (e.page == form && !e.settings.name.isEmpty()) return e.settings;
  // Screens are registered by their class's name, without its namespace.
  const QString screen = QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
  for (const QString& name : ScreenRegistry::routeNames())
    if (ScreenRegistry::screenFor(name) == screen) return {name, {}};
  return {};
}

bool expired(const QJsonObject& draft, qint64 now) {
  return now - qint64(draft.value(QStringLiteral("keptAt")).toDouble()) > kDraftLifeMs;
}

class FormWatch;
FormWatch* watchOf(const QWidget* form);

// A form just opened, untouched: the input a quit kept for it, when there is one, goes back in.
void offerKeptInput(QWidget* form);

}  // namespace

void watchUnsavedInput(QWidget* form, std::function<void()> close) {
  if (!form || FormWatch::of(form)) return;
  InputBehaviour::ensureInstalled();
  InputBehaviour::addInputWatcher(&noteFormInput);
  form->setProperty(kWatchedForm, true);
  new FormWatch(form, std::move(close));
  QList<QPointer<QWidget>>& forms = watchedForms();
  forms.removeAll(QPointer<QWidget>());
  forms.append(form);
  // After the form has filled itself from the data.
  QTimer::singleShot(0, form, [form] { offerKeptInput(form); });
  QTimer::singleShot(kSecondLookMs, form, [form] { offerKeptInput(form); });
}

namespace {

FormWatch* watchOf(const QWidget* form) { return FormWatch::of(form); }

void offerKeptInput(QWidget* form) {
  FormWatch* watch = watchOf(form);
  if (!watch || watch->begun() || !stillOpen(form)) return;
  AppDatabase* db = writableSessionDatabase();
  if (!db) return;
  try {
    QJsonArray drafts = readDrafts(*db);
    if (drafts.isEmpty()) return;
    const std::vector<FormControl> controls = formControls(form);
    const QString kinds = kindsOf(controls);
    for (int i = 0; i < drafts.size(); ++i) {
      const QJsonObject draft = drafts.at(i).toObject();
      if (!draftFits(draft, form, kinds)) continue;
      // Taken once: the draft goes whether or not it was still fresh.
      drafts.removeAt(i);
      writeDrafts(*db, drafts);
      if (expired(draft, nowMs())) return;
      // The form as it opened is its clean state: what goes back in counts as unsaved.
      watch->takeBaseline();
      const QJsonArray values = draft.value(QStringLiteral("values")).toArray();
      std::vector<QPointer<QWidget>> alive;
      for (const FormControl& c : controls) alive.emplace_back(c.widget);
      for (size_t k = 0; k < controls.size(); ++k)
        if (alive[k]) putBack(controls[k], values.at(qsizetype(k)));
      showSnackbar(form, kPutBackText);
      return;
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Putting a form's kept input back failed"), e);
  }
}

}  // namespace

namespace {

// The quit's drafts merged with the earlier ones and written in one transaction.
void writeQuitDrafts(AppDatabase& db, const QJsonArray& fresh, qint64 now) {
  // Earlier drafts stay unless this quit kept the same form again, or they are old.
  QJsonArray drafts = fresh;
  for (const QJsonValue& earlier : readDrafts(db)) {
    const QJsonObject draft = earlier.toObject();
    bool replaced = expired(draft, now);
    for (const QJsonValue& kept : fresh) replaced = replaced || sameDraft(draft, kept.toObject());
    if (!replaced) drafts.append(draft);
  }
  writeDrafts(db, drafts);
}

}  // namespace

int keepUnsavedInputAsDrafts(QWidget* window, DraftsWhileLent whileLent) {
  QJsonArray fresh;
  const qint64 now = nowMs();
  for (const QPointer<QWidget>& form : watchedForms()) {
    if (!form || form->window() != window || !stillOpen(form) || !hasUnsavedInput(form)) continue;
    FormWatch* watch = watchOf(form);
    const std::vector<FormControl> controls = formControls(form);
    QJsonArray values;
    for (const FormControl& c : controls) values.append(keptValue(c));
    const RouteSettings reopen = reopeningRoute(form);
    fresh.append(QJsonObject{{QStringLiteral("form"), formName(form)},
                             {QStringLiteral("title"), formTitle(form)},
                             {QStringLiteral("route"), reopen.name},
                             {QStringLiteral("arguments"),
                              keepable(reopen.arguments) ? QJsonValue::fromVariant(reopen.arguments) : QJsonValue()},
                             {QStringLiteral("startedAs"), digestOf(watch->baseline())},
                             {QStringLiteral("startedAsText"), digestOf(watch->baseline(), false)},
                             {QStringLiteral("startedBlank"), startedBlank(watch->baseline())},
                             {QStringLiteral("kinds"), kindsOf(controls)},
                             {QStringLiteral("values"), values},
                             {QStringLiteral("keptAt"), double(now)}});
    // Nobody is asked about it any more: the program is ending.
    watch->turnOff();
  }
  if (fresh.isEmpty()) return 0;
  AppSession* session = AppSession::current();
  if (session && !session->database().isClosed() && session->database().connectionLent()) {
    // The close waits for the connection too: these drafts are written
    // first, so its checkpoint packs them.
    const std::shared_ptr<AppDatabase> lent = session->databasePtr();
    const int forms = int(fresh.size());
    if (whileLent.waiting) whileLent.waiting(forms);
    lent->whenConnectionBack(QCoreApplication::instance(), [weak = std::weak_ptr<AppDatabase>(lent), fresh, now,
                                                           forms, kept = whileLent.kept] {
      const std::shared_ptr<AppDatabase> db = weak.lock();
      AppSession* current = AppSession::current();
      try {
        if (!db || db->isClosed() || !current || current->databasePtr() != db)
          throw StateError(QStringLiteral("the session ended before its data were back"));
        writeQuitDrafts(*db, fresh, now);
        if (kept) kept();
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Keeping the unsaved input of %1 form(s) failed").arg(forms), e);
      }
    });
    return forms;
  }
  AppDatabase* db = writableSessionDatabase();
  if (!db) return 0;
  try {
    writeQuitDrafts(*db, fresh, now);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Keeping the forms' unsaved input failed"), e);
    return 0;
  }
  return int(fresh.size());
}

std::vector<KeptDraft> keptDrafts() {
  std::vector<KeptDraft> out;
  AppDatabase* db = writableSessionDatabase();
  if (!db) return out;
  try {
    const qint64 now = nowMs();
    for (const QJsonValue& value : readDrafts(*db)) {
      const QJsonObject draft = value.toObject();
      if (expired(draft, now)) continue;
      out.push_back({draft.value(QStringLiteral("title")).toString(), draft.value(QStringLiteral("route")).toString(),
                     draft.value(QStringLiteral("arguments")).toVariant()});
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the kept drafts failed"), e);
  }
  return out;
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
