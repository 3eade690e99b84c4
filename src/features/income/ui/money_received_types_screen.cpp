/*
 * Lets the user manage the types given to received money: built-in ones, which can be relabelled,
 * recoloured and reset, and custom ones, which can also be added and deleted. settings_ holds the
 * overrides and the custom types, and render() rebuilds the rows from it. The changes go through
 * write(), which checks the lock, logs a failure and redraws. Dialogs return later through
 * callbacks, so these refer to the page by guarded pointer and to a custom type by its code.
 */
#include "features/income/ui/money_received_types_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/components/income_type_dialog.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Shared layout for built-in and custom rows. An empty subtitle adds no label, which leaves the
// title alone and centred beside the colour circle. The text column takes the spare width, so the
// action buttons stay at the right edge in the order given.
QWidget* typeRow(const QString& objectName, quint32 color, const QString& label, const QString& subtitle,
                 const QList<QWidget*>& actions) {
  auto* row = new QWidget;
  row->setObjectName(objectName);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 8, 8, 8);
  h->setSpacing(16);
  // fromRgba keeps the alpha part of the number, whereas building a QColor directly from it would
  // make the colour opaque.
  h->addWidget(CategoryColorCircle::filled(QColor::fromRgba(color), 16), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* title = makeLabel(label, TextRole::BodyLarge);
  title->setObjectName(QStringLiteral("typeLabel"));
  texts->addWidget(title);
  if (!subtitle.isEmpty()) {
    QLabel* sub = makeLabel(subtitle, TextRole::BodySmall);
    sub->setObjectName(QStringLiteral("typeSubtitle"));
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
    texts->addWidget(sub);
  }
  h->addLayout(texts, 1);
  for (QWidget* a : actions) h->addWidget(a, 0, Qt::AlignVCenter);
  return row;
}

QToolButton* rowButton(MaterialIcon icon, const QString& tooltip, const QString& objectName) {
  QToolButton* b = makeIconButton(icon, tooltip);
  b->setObjectName(objectName);
  return b;
}

}  // namespace

MoneyReceivedTypesScreen::MoneyReceivedTypesScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MoneyReceivedTypesScreen"));
  body_ = buildCentredListPage(this, QStringLiteral("Income Types"), 96);  // the add button never covers the last row
  auto* add = new FloatingAddButton(this, QStringLiteral("Add income type"));
  add->setObjectName(QStringLiteral("addIncomeTypeFab"));
  connect(add, &QPushButton::clicked, this, [this] { addCustomType(); });
  // Draws the spinner, as loading_ starts out true. The settings are read on the next turn of the
  // event loop, and load() catches its own database errors, so the timer only has to check that
  // the page still exists.
  render();
  QPointer<MoneyReceivedTypesScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->load();
  });
}

void MoneyReceivedTypesScreen::load() {
  if (!AppSession::isUnlocked()) return;
  try {
    // settings_ is assigned only when the whole load succeeds. After a failure it keeps its
    // previous value, the spinner still goes, and the built-in types are listed from that.
    settings_ = SourceTypeSettings::load(appConfigDao(AppSession::current()->database()));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading income types"), e);
  }
  loading_ = false;
  render();
}

void MoneyReceivedTypesScreen::render() {
  // A redraw can start from a button in one of these rows, which is why the old rows are cleared
  // through the deferred helper.
  clearLayoutLater(body_);
  if (loading_) {
    addCentredSpinner(body_);
    return;
  }
  QLabel* intro = makeWrappedLabel(QStringLiteral("Tap the edit icon to rename or change color. Use the + button to add "
                                                  "your own income types."),
                                   TextRole::BodyMedium, true);
  intro->setContentsMargins(16, 8, 16, 8);
  body_->addWidget(intro);
  auto heading = [this](const QString& text) { body_->addWidget(makeListSectionHeading(text)); };
  heading(QStringLiteral("Built-in types"));
  // The rows come from the fixed list of built-in types, not from the stored settings, so they
  // appear even when nothing has been saved.
  for (const BuiltInSourceType& t : builtInSourceTypes()) body_->addWidget(builtInRow(t));
  if (!settings_.custom.isEmpty()) {
    heading(QStringLiteral("Custom types"));
    for (const SourceTypeMap& t : settings_.custom) body_->addWidget(customRow(t));
  }
  body_->addStretch();
}

QWidget* MoneyReceivedTypesScreen::builtInRow(const BuiltInSourceType& type) {
  // The handlers below run after this call has returned, so they capture their own copy of the
  // code instead of the type reference.
  const QString code = type.code;
  QList<QWidget*> actions;
  QToolButton* edit = rowButton(MaterialIcon::Edit, QStringLiteral("Edit"), QStringLiteral("editType"));
  connect(edit, &QToolButton::clicked, this, [this, code] { editBuiltIn(code); });
  actions << edit;
  // Reset is offered only while there is something to undo. As write() redraws the rows, the
  // button comes and goes with the override.
  if (settings_.hasOverride(code)) {
    QToolButton* reset = rowButton(MaterialIcon::Refresh, QStringLiteral("Reset to defaults"), QStringLiteral("resetType"));
    connect(reset, &QToolButton::clicked, this, [this, code] { resetBuiltIn(code); });
    actions << reset;
  }
  // Label and colour are asked of settings_ rather than taken from the type, so that an override
  // shows in place of the default.
  return typeRow(QStringLiteral("builtInType_") + code, settings_.builtInColor(type), settings_.builtInLabel(type),
                 settings_.builtInSubtitle(code), actions);
}

QWidget* MoneyReceivedTypesScreen::customRow(const SourceTypeMap& type) {
  // The type refers to an entry of settings_.custom, which later edits can change or remove. The
  // code is what the buttons keep, and the entry is found again when needed.
  const QString code = type.value(QStringLiteral("code"));
  QToolButton* edit = rowButton(MaterialIcon::Edit, QStringLiteral("Edit"), QStringLiteral("editType"));
  connect(edit, &QToolButton::clicked, this, [this, code] { editCustom(code); });
  QToolButton* remove = rowButton(MaterialIcon::Delete, QStringLiteral("Delete type"), QStringLiteral("deleteType"));
  connect(remove, &QToolButton::clicked, this, [this, code] { deleteCustom(code); });
  return typeRow(QStringLiteral("customType_") + code, customSourceTypeColor(type), type.value(QStringLiteral("label")),
                 QStringLiteral("Custom type"), {edit, remove});
}

// Runs the action before returning, so callers may capture locals by reference. The action is
// expected to store the change and update settings_ itself. The result is false when the app is
// locked, in which case the action does not run, and also when it throws.
bool MoneyReceivedTypesScreen::write(const QString& context, const std::function<void(AppConfigDao&)>& action) {
  if (!AppSession::isUnlocked()) return false;
  bool ok = true;
  try {
    action(appConfigDao(AppSession::current()->database()));
  } catch (const std::exception& e) {
    AppErrorLogger::log(context, e);
    ok = false;
  }
  // What was stored before a failure is shown; the rest stays as it was.
  render();
  return ok;
}

ModalOverlay* MoneyReceivedTypesScreen::addCustomType() {
  QPointer<MoneyReceivedTypesScreen> self(this);
  return showIncomeTypeDialog(this, {true, QString(), QString::fromLatin1(kNewCustomTypeColor), QString()},
                              [self](std::optional<IncomeTypeDialogResult> r) {
                                // No result means the dialog closed without a choice, and the page
                                // may have gone while it was open.
                                if (!self || !r) return;
                                self->write(QStringLiteral("Error adding custom type"), [&](AppConfigDao& config) {
                                  addCustomSourceType(config, self->settings_, r->label, r->color, nowMs());
                                });
                              });
}

ModalOverlay* MoneyReceivedTypesScreen::editBuiltIn(const QString& code) {
  // A code that is not built in opens no dialog, so callers must be ready for null.
  const BuiltInSourceType* type = findBuiltInSourceType(code);
  if (!type) return nullptr;
  // The dialog starts from the stored colour if there is one, else from the type's default turned
  // into the same hex form.
  const QString color = settings_.colors.value(code, colorToHex(type->color));
  QPointer<MoneyReceivedTypesScreen> self(this);
  // The callback keeps the raw type pointer until the dialog closes, so the entry it points to has
  // to outlive the dialog.
  return showIncomeTypeDialog(this,
                              {false, settings_.builtInLabel(*type), color,
                               QStringLiteral("Leave empty to reset to default name")},
                              [self, type](std::optional<IncomeTypeDialogResult> r) {
                                if (!self || !r) return;
                                self->write(QStringLiteral("Error editing type"), [&](AppConfigDao& config) {
                                  // An empty label is passed on deliberately: as the hint in the
                                  // dialog says, it brings back the default name.
                                  editBuiltInSourceType(config, self->settings_, *type, r->label, r->color);
                                });
                              });
}

// Colour and label are separate writes, each made only if that override exists. A failed colour
// write ends the reset before the label is touched. With only a label override, the first
// condition is false at once and the label write runs.
void MoneyReceivedTypesScreen::resetBuiltIn(const QString& code) {
  if (settings_.colors.contains(code) &&
      !write(QStringLiteral("Error resetting type color"),
             [&](AppConfigDao& config) { resetBuiltInSourceTypeColor(config, settings_, code); }))
    return;
  if (settings_.labels.contains(code))
    write(QStringLiteral("Error resetting type label"),
          [&](AppConfigDao& config) { resetBuiltInSourceTypeLabel(config, settings_, code); });
}

ModalOverlay* MoneyReceivedTypesScreen::editCustom(const QString& code) {
  SourceTypeMap type;
  for (const SourceTypeMap& m : settings_.custom)
    if (m.value(QStringLiteral("code")) == code) {
      // Copied, not pointed to, so that the dialog's starting values do not depend on the list
      // staying unchanged.
      type = m;
      break;
    }
  // Still empty when no custom type has this code, for instance because it has been deleted.
  if (type.isEmpty()) return nullptr;
  QPointer<MoneyReceivedTypesScreen> self(this);
  return showIncomeTypeDialog(this,
                              {false, type.value(QStringLiteral("label")), colorToHex(customSourceTypeColor(type)),
                               QString()},
                              [self, code](std::optional<IncomeTypeDialogResult> r) {
                                // A custom type has no default name to return to, so an empty
                                // label drops the whole edit, a new colour included.
                                if (!self || !r || r->label.isEmpty()) return;
                                self->write(QStringLiteral("Error editing custom type"), [&](AppConfigDao& config) {
                                  editCustomSourceType(config, self->settings_, code, r->label, r->color);
                                });
                              });
}

// Deletes at once, without a question. The redraw inside write() then takes the row away, and the
// "Custom types" heading with it if this was the last one.
void MoneyReceivedTypesScreen::deleteCustom(const QString& code) {
  write(QStringLiteral("Error deleting custom type"),
        [&](AppConfigDao& config) { deleteCustomSourceType(config, settings_, code); });
}

void registerMoneyReceivedTypesScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("MoneyReceivedTypesScreen"),
                            [](const RouteArgs&) -> QWidget* { return new MoneyReceivedTypesScreen; });
}

}  // namespace cw
