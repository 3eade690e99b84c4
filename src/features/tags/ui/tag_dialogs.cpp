/*
 * Builds the two modal dialogs that ask for a tag: one with name and colour, one with just a name.
 * Both start from makeNameDialog, connect their own confirm button, and then hand the content to
 * openNameDialog, which puts it in a ModalOverlay. The answer travels as the QVariant given to the
 * overlay's finish and comes back through its finished signal, where it is unpacked for the
 * caller's callback. An empty optional there means the user gave no answer.
 */
#include "features/tags/ui/tag_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/utils/input_formatters.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/swatch_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

// Lets a TagDialogResult travel inside the QVariant of the overlay's finish and finished. It has
// to stand at global scope, before the code that stores or reads the type.
Q_DECLARE_METATYPE(cw::TagDialogResult)

namespace cw {

const QStringList& tagPalette() {
  static const QStringList palette = {"#5CB85C", "#E8A838", "#4A90D9", "#9B59B6", "#E67E22",
                                      "#E91E63", "#00BCD4", "#E74C3C", "#795548", "#607D8B"};
  return palette;
}

namespace {

// Title, a name field, optional extra rows, Cancel and a confirm button.
struct NameDialog {
  // These are plain pointers into one widget tree rooted at content, so copying the struct into a
  // lambda copies no widgets. The copies are valid only as long as content lives.
  QWidget* content;
  QLineEdit* name;
  QVBoxLayout* extra;
  QPushButton* confirm;
};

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
  // The overlay does not exist yet while the dialog is being built, so it is looked up at the
  // click. The confirm button gets no handler here; each caller connects its own check and result.
  QObject::connect(cancel, &QPushButton::clicked, d.content, [c = d.content] {
    if (ModalOverlay* o = ModalOverlay::enclosing(c)) o->finish();
  });
  return d;
}

ModalOverlay* openNameDialog(QWidget* context, const NameDialog& d) {
  OverlayOptions options;
  options.maxWidth = 400;
  ModalOverlay* overlay = ModalOverlay::open(context, d.content, options);
  // Focus is set on the next turn of the event loop, after the current call has finished opening
  // the overlay. The field may be gone by then, hence the guarded pointer.
  QTimer::singleShot(0, d.name, [name = QPointer<QLineEdit>(d.name)] {
    if (name) name->setFocus();
  });
  return overlay;
}

class TagColorRow : public QWidget {
 public:
  explicit TagColorRow(std::optional<QString> color) : color_(std::move(color)) {
    // The layout installs itself on this widget, which is what lets rebuild cast layout() back to
    // FlowLayout. It must therefore come before the first rebuild.
    new FlowLayout(this, 8, 8);
    rebuild();
  }
  const std::optional<QString>& color() const { return color_; }

 private:
  void rebuild() {
    auto* flow = static_cast<FlowLayout*>(layout());
    // A rebuild can start from the click of a swatch that is itself in this layout, so the old
    // swatches must not be destroyed on the spot.
    clearLayoutLater(flow);
    const SwatchButton::Ring ring{2.5, false};
    for (const QString& hex : tagPalette()) {
      auto* s = new SwatchButton(SwatchButton::Kind::Color, hex, 28, color_ && *color_ == hex, ring);
      s->setObjectName(QStringLiteral("swatch") + hex.mid(1));
      connect(s, &SwatchButton::clicked, this, [this, hex] {
        color_ = hex;
        rebuild();
      });
      flow->addWidget(s);
    }
    // A colour outside the palette is shown on the last swatch instead. "#4A90D9" marks its
    // palette swatch and leaves the last one plain, "#123456" fills and marks the last one, and no
    // colour marks none. The match is on exact text, letter case included.
    const bool custom = color_ && !tagPalette().contains(*color_);
    auto* plus = new SwatchButton(SwatchButton::Kind::Custom, custom ? color_ : std::nullopt, 28, custom, ring);
    plus->setObjectName(QStringLiteral("swatchCustom"));
    connect(plus, &SwatchButton::clicked, this, [this] {
      QPointer<TagColorRow> self(this);
      showColorPicker(
          this, color_.value_or(QStringLiteral("#5CB85C")), QStringLiteral("Custom color"),
          [self](std::optional<QString> hex) {
            // The row may have gone while the picker was open, and a picker closed without a
            // choice keeps the colour as it was.
            if (!self || !hex) return;
            self->color_ = *hex;
            self->rebuild();
          },
          true);
    });
    flow->addWidget(plus);
  }

  std::optional<QString> color_;
};

}  // namespace

ModalOverlay* showTagDialog(QWidget* context, const std::optional<QString>& initialName,
                            const std::optional<QString>& initialColor,
                            std::function<void(std::optional<TagDialogResult>)> onResult) {
  NameDialog d = makeNameDialog(initialName ? QStringLiteral("Edit Tag") : QStringLiteral("New Tag"),
                                QStringLiteral("Save"));
  // The limit is set before the text, so a longer initial name is cut to 64 characters when it is
  // filled in.
  d.name->setMaxLength(64);
  if (initialName) d.name->setText(*initialName);
  attachInputFormatters(d.name, {useFormatter(kDenyControlChars), capitalizeWords()});
  auto* colors = new TagColorRow(initialColor);
  colors->setObjectName(QStringLiteral("tagColors"));
  d.extra->addWidget(colors);
  // content is the context of this connection, so the handler ends with the dialog that holds the
  // captured name field and colour row.
  QObject::connect(d.confirm, &QPushButton::clicked, d.content, [d, colors] {
    const QString name = d.name->text().trimmed();
    if (name.isEmpty() || name.size() > 64) return;
    if (ModalOverlay* o = ModalOverlay::enclosing(d.content))
      o->finish(QVariant::fromValue(TagDialogResult{name, colors->color()}));
  });
  ModalOverlay* overlay = openNameDialog(context, d);
  QPointer<QWidget> guard(context);
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [guard, onResult = std::move(onResult)](const QVariant& r) {
    if (!guard || !onResult) return;
    // A variant that does not hold a TagDialogResult, as after Cancel, reaches the caller as an
    // empty optional. If the context widget is gone, the callback is not run at all.
    onResult(r.canConvert<TagDialogResult>() ? std::optional(r.value<TagDialogResult>()) : std::nullopt);
  });
  return overlay;
}

ModalOverlay* showNewTagNameDialog(QWidget* context, std::function<void(std::optional<QString>)> onResult) {
  NameDialog d = makeNameDialog(QStringLiteral("New Tag"), QStringLiteral("Create"));
  attachInputFormatters(d.name, {capitalizeWords()});
  QObject::connect(d.confirm, &QPushButton::clicked, d.content, [d] {
    const QString name = d.name->text().trimmed();
    if (name.isEmpty()) return;
    if (ModalOverlay* o = ModalOverlay::enclosing(d.content)) o->finish(name);
  });
  ModalOverlay* overlay = openNameDialog(context, d);
  QPointer<QWidget> guard(context);
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [guard, onResult = std::move(onResult)](const QVariant& r) {
    if (!guard || !onResult) return;
    // The name is sent as a plain string, so a valid variant is enough to tell an answer from a
    // cancel.
    onResult(r.isValid() ? std::optional(r.toString()) : std::nullopt);
  });
  return overlay;
}

}  // namespace cw
