/*
 * Builds the two modal dialogs that ask for a tag's name, one with a colour row and one without.
 * Both start from the same skeleton, add their own formatters and confirm handler, and are then
 * opened in a ModalOverlay. Confirming trims the name, ignores an unusable one, and runs the
 * caller's callback through closeWhenSaved, whose answer decides whether the overlay closes. The
 * handlers keep the calling widget in a QPointer, because it may be gone by the time the user
 * confirms.
 */
#include "shared/widgets/tag_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/utils/input_formatters.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/swatch_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList& tagPalette() {
  static const QStringList palette = {"#5CB85C", "#E8A838", "#4A90D9", "#9B59B6", "#E67E22",
                                      "#E91E63", "#00BCD4", "#E74C3C", "#795548", "#607D8B"};
  return palette;
}

namespace {

// Title, a name field, optional extra rows, Cancel and a confirm button.
struct NameDialog {
  QWidget* content;
  QLineEdit* name;
  QVBoxLayout* extra;
  QPushButton* confirm;
};

// The content widget starts without a parent; adding the parts to its layout makes them its
// children. The confirm button is left unconnected and the extra layout empty, for the caller to
// fill before opening.
NameDialog makeNameDialog(const QString& title, const QString& confirmLabel) {
  NameDialog d;
  d.content = new QWidget;
  d.content->setObjectName(QStringLiteral("tagDialog"));
  applyDialogInputTheme(d.content);
  auto* v = new QVBoxLayout(d.content);
  v->setContentsMargins(24, 20, 24, 16);
  v->setSpacing(12);
  QLabel* t = makeLabel(title, TextRole::HeadlineSmall);
  t->setObjectName(QStringLiteral("dialogTitle"));
  v->addWidget(t);
  v->addWidget(makeLabel(QStringLiteral("Tag name"), TextRole::LabelMedium, true));
  d.name = new QLineEdit;
  d.name->setObjectName(QStringLiteral("tagName"));
  v->addWidget(d.name);
  d.extra = new QVBoxLayout;
  v->addLayout(d.extra);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("cancelTag"));
  d.confirm = makeButton(confirmLabel, ButtonVariant::Text);
  d.confirm->setObjectName(QStringLiteral("confirmTag"));
  buttons->addWidget(cancel);
  buttons->addWidget(d.confirm);
  v->addLayout(buttons);
  // With the content as the connection's context, the handler is dropped when the content is
  // destroyed, so the captured raw pointer is not used after that.
  QObject::connect(cancel, &QPushButton::clicked, d.content, [c = d.content] {
    if (ModalOverlay* o = ModalOverlay::enclosing(c)) o->finish();
  });
  return d;
}

ModalOverlay* openNameDialog(QWidget* context, const NameDialog& d) {
  OverlayOptions options;
  options.maxWidth = 400;
  ModalOverlay* overlay = ModalOverlay::open(context, d.content, options);
  // The focus waits for the next turn of the event loop, after the overlay has been opened.
  QTimer::singleShot(0, d.name, [name = QPointer<QLineEdit>(d.name)] {
    if (name) name->setFocus();
  });
  return overlay;
}

}  // namespace

// Closes the dialog once `save` (when it still has a context) accepts.
void closeWhenSaved(const NameDialog& d, const QPointer<QWidget>& context, const std::function<bool()>& save) {
  // When the context is gone, save is not called and the dialog simply closes; a refused save
  // leaves it open.
  if (context && !save()) return;
  if (ModalOverlay* o = ModalOverlay::enclosing(d.content)) o->finish();
}

ModalOverlay* showTagDialog(QWidget* context, const std::optional<QString>& initialName,
                            const std::optional<QString>& initialColor,
                            std::function<bool(const TagDialogResult&)> onSave) {
  NameDialog d = makeNameDialog(initialName ? QStringLiteral("Edit Tag") : QStringLiteral("New Tag"),
                                QStringLiteral("Save"));
  // The limit is set before the initial text, so a longer stored name is cut to 64 as it is filled
  // in.
  d.name->setMaxLength(64);
  if (initialName) d.name->setText(*initialName);
  attachInputFormatters(d.name, {useFormatter(kDenyControlChars), capitalizeWords()});
  auto* colors = new SwatchRow({tagPalette(), 28, SwatchRing{2.5, false}, false, QStringLiteral("#5CB85C"), 8},
                               initialColor);
  colors->setObjectName(QStringLiteral("tagColors"));
  d.extra->addWidget(colors);
  QPointer<QWidget> guard(context);
  QObject::connect(d.confirm, &QPushButton::clicked, d.content, [d, colors, guard, onSave = std::move(onSave)] {
    const QString name = d.name->text().trimmed();
    // Trimming can empty a name made of spaces, so the check is on the trimmed text.
    if (name.isEmpty() || name.size() > 64) return;
    closeWhenSaved(d, guard, [&] { return !onSave || onSave(TagDialogResult{name, colors->color()}); });
  });
  return openNameDialog(context, d);
}

ModalOverlay* showNewTagNameDialog(QWidget* context, std::function<bool(const QString&)> onCreate) {
  NameDialog d = makeNameDialog(QStringLiteral("New Tag"), QStringLiteral("Create"));
  attachInputFormatters(d.name, {capitalizeWords()});
  QPointer<QWidget> guard(context);
  QObject::connect(d.confirm, &QPushButton::clicked, d.content, [d, guard, onCreate = std::move(onCreate)] {
    const QString name = d.name->text().trimmed();
    if (name.isEmpty()) return;
    // A missing callback counts as accepted, so the dialog still closes.
    closeWhenSaved(d, guard, [&] { return !onCreate || onCreate(name); });
  });
  return openNameDialog(context, d);
}

}  // namespace cw
