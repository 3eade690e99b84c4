/*
 * Lists the person names found in received-money entries, split into those offered as suggestions
 * and those hidden from them. Two lists drive the page: payees_, queried from the entries, and
 * hidden_, a copy of the stored setting. An action writes to the database first, then updates the
 * copy and calls render(), which rebuilds the body from both lists. Renaming goes through a dialog
 * and touches both the entries and the hidden list.
 */
#include "features/income/ui/money_received_payees_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/income/money_received_payees.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Longest name the rename field accepts, in QString characters.
constexpr int kPayeeNameMax = 128;

QString quotedPayee(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A badge with the first letter in upper case, so "anna" gives "A"; an empty name gives "?". The
// 18px radius is half of the fixed 36px side, which makes the square a circle, so the two must
// change together.
QWidget* initialCircle(const QString& name) {
  const ColorScheme& c = appColors();
  auto* circle = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
  circle->setObjectName(QStringLiteral("payeeInitial"));
  circle->setAlignment(Qt::AlignCenter);
  circle->setFixedSize(36, 36);
  circle->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 18px; font-weight: 600;")
                            .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
  return circle;
}

}  // namespace

MoneyReceivedPayeesScreen::MoneyReceivedPayeesScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MoneyReceivedPayeesScreen"));
  body_ = buildCentredListPage(this, QStringLiteral("Payee Names"), 24);
  // loading_ is still true here, so this first call draws the spinner. The queries wait for the
  // event loop, which lets the page appear before they run.
  render();
  QPointer<MoneyReceivedPayeesScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // load() lets database errors through, and they have to be caught here because Qt does not
    // support exceptions leaving a handler called from its event loop.
    try {
      self->load();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading payees"), e);
    }
  });
}

void MoneyReceivedPayeesScreen::load() {
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  // Both lists are read into locals before a member changes, so an error in the second query
  // cannot leave new names paired with an old hidden list.
  QStringList names = personPayees(db);
  QStringList hidden = appConfigDao(db).getSuppressedPayees();
  payees_ = std::move(names);
  hidden_ = std::move(hidden);
  loading_ = false;
  render();
}

void MoneyReceivedPayeesScreen::render() {
  // render() can run from a click on a button inside these very rows, so they are cleared through
  // the deferred helper instead of being deleted on the spot.
  clearLayoutLater(body_);
  if (loading_) {
    addCentredSpinner(body_);
    return;
  }
  if (payees_.isEmpty()) {
    QLabel* empty = makeWrappedLabel(
        QStringLiteral("No person payees yet. Add money received from a person to see names here."),
        TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("payeesEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(32, 32, 32, 32);
    body_->addStretch();
    body_->addWidget(empty);
    // One part of the free space goes above the message and two below, which puts it about a third
    // of the way down.
    body_->addStretch(2);
    return;
  }
  QLabel* intro = makeWrappedLabel(QStringLiteral("Names shown in suggestions when logging money received from a person. "
                                                  "Rename to fix typos or update a contact's name across all past "
                                                  "entries."),
                                   TextRole::BodyMedium, true);
  intro->setContentsMargins(16, 8, 16, 8);
  body_->addWidget(intro);
  QStringList shown, hiddenRows;
  // Both groups keep the order of payees_, not the order of hiding. With payees A, B, C and hidden
  // C, B, X, the groups are A and B, C; X has no row but stays in hidden_.
  for (const QString& p : payees_) (hidden_.contains(p) ? hiddenRows : shown) << p;
  auto heading = [&](const QString& text, const QString& name) {
    QLabel* h = makeListSectionHeading(text);
    h->setObjectName(name);
    body_->addWidget(h);
  };
  auto row = [&](const QString& name, bool hidden) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("payeeRow"));
    w->setProperty("payee", name);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(16, 6, 8, 6);
    h->setSpacing(16);
    h->addWidget(initialCircle(name));
    QLabel* label = makeLabel(name, TextRole::BodyLarge, hidden);
    label->setObjectName(QStringLiteral("payeeName"));
    h->addWidget(label, 1);
    QToolButton* renameButton = makeIconButton(MaterialIcon::Edit, QStringLiteral("Rename"));
    renameButton->setObjectName(QStringLiteral("renamePayee"));
    // The name is captured by value, because the click comes long after the loop and its strings
    // are gone.
    connect(renameButton, &QToolButton::clicked, this, [this, name] { rename(name); });
    h->addWidget(renameButton);
    QToolButton* visibility =
        makeIconButton(hidden ? MaterialIcon::Visibility : MaterialIcon::VisibilityOff,
                       hidden ? QStringLiteral("Show in suggestions") : QStringLiteral("Hide from suggestions"));
    visibility->setObjectName(hidden ? QStringLiteral("showPayee") : QStringLiteral("hidePayee"));
    // The captured flag is the state at drawing time. It stays right because each change of
    // hidden_ is followed by a render() that makes new buttons.
    connect(visibility, &QToolButton::clicked, this, [this, name, hidden] {
      if (hidden) unsuppress(name);
      else suppress(name);
    });
    h->addWidget(visibility);
    body_->addWidget(w);
  };
  if (!shown.isEmpty()) {
    heading(QStringLiteral("In suggestions (%1)").arg(shown.size()), QStringLiteral("shownHeading"));
    for (const QString& p : shown) row(p, false);
  }
  if (!hiddenRows.isEmpty()) {
    heading(QStringLiteral("Hidden from suggestions (%1)").arg(hiddenRows.size()), QStringLiteral("hiddenHeading"));
    for (const QString& p : hiddenRows) row(p, true);
  }
  body_->addStretch();
}

// The new list is stored before hidden_ takes it. If storing throws, the page keeps showing what
// is really saved.
void MoneyReceivedPayeesScreen::suppress(const QString& name) {
  if (!AppSession::isUnlocked()) return;
  const QStringList next = withPayeeHidden(hidden_, name);
  try {
    appConfigDao(AppSession::current()->database()).setSuppressedPayees(next);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error suppressing payee"), e);
    return;
  }
  hidden_ = next;
  render();
  Snackbar::show(this, quotedPayee(name) + QStringLiteral(" removed from suggestions"));
}

void MoneyReceivedPayeesScreen::unsuppress(const QString& name) {
  if (!AppSession::isUnlocked()) return;
  const QStringList next = withPayeeShown(hidden_, name);
  try {
    appConfigDao(AppSession::current()->database()).setSuppressedPayees(next);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error unsuppressing payee"), e);
    return;
  }
  hidden_ = next;
  render();
}

ModalOverlay* MoneyReceivedPayeesScreen::rename(const QString& oldName) {
  auto* field = new FormTextInput(QStringLiteral("Name"), QString());
  field->setObjectName(QStringLiteral("renamePayeeField"));
  QLineEdit* edit = field->edit();
  edit->setMaxLength(kPayeeNameMax);
  attachInputFormatters(edit, {useFormatter(kDenyControlChars), capitalizeWords()});
  edit->setText(oldName);
  QPointer<QLineEdit> focus(edit);
  // The field is not in a window until the dialog opens below, so the focus request waits for the
  // next turn of the event loop.
  QTimer::singleShot(0, edit, [focus] {
    if (focus) focus->setFocus();
  });
  AlertSpec spec;
  spec.title = QStringLiteral("Rename payee");
  spec.content = field;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("renameCancel")},
                  {QStringLiteral("Rename"), ButtonVariant::Text, true, QStringLiteral("renameConfirm")}};
  ModalOverlay* overlay = showAlertDialog(this, spec);
  QPointer<MoneyReceivedPayeesScreen> self(this);
  // The text is read as the dialog closes, before its widgets go.
  auto text = std::make_shared<QString>();
  // The old name was set before this connection existed, so the line below copies it by hand.
  // Without that, confirming an untouched field would read an empty string.
  connect(edit, &QLineEdit::textChanged, overlay, [text](const QString& t) { *text = t; });
  *text = edit->text();
  connect(overlay, &ModalOverlay::finished, this, [self, oldName, text](const QVariant& result) {
    // Only the confirm action's true leads to a rename; any other result leaves everything as it
    // was.
    if (!self || result != QVariant(true)) return;
    const QString newName = text->trimmed();
    // Compared after trimming, so " Anna " typed over "Anna" counts as no change and writes
    // nothing.
    if (newName.isEmpty() || newName == oldName) return;
    self->renameTo(oldName, newName);
  });
  return overlay;
}

void MoneyReceivedPayeesScreen::renameTo(const QString& oldName, const QString& newName) {
  if (!AppSession::isUnlocked()) return;
  QPointer<MoneyReceivedPayeesScreen> self(this);
  try {
    AppDatabase& db = AppSession::current()->database();
    incomeDao(db).renamePersonPayee(oldName, newName);
    // Hiding is stored by name, so a hidden payee must be renamed in that list too, or it would
    // come back into the suggestions under its new name.
    if (hidden_.contains(oldName)) {
      const QStringList next = withPayeeRenamed(hidden_, oldName, newName);
      appConfigDao(db).setSuppressedPayees(next);
      hidden_ = next;
      render();
    }
    // The names are queried again rather than patched in place, since the new name may already
    // belong to another payee.
    load();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error renaming payee"), e);
    return;
  }
  if (self) Snackbar::show(this, QStringLiteral("Renamed to ") + quotedPayee(newName));
}

void registerMoneyReceivedPayeesScreen() {
  // The factory ignores the route arguments and builds a new page without a parent on each call.
  ScreenRegistry::registerScreen(QStringLiteral("MoneyReceivedPayeesScreen"),
                            [](const RouteArgs&) -> QWidget* { return new MoneyReceivedPayeesScreen; });
}

}  // namespace cw
