/*
 * Lets the user name an income type and choose its colour, then hands the pair back through a
 * callback. showIncomeTypeDialog puts the form in a modal overlay and turns its two signals into
 * finish calls, with a value for accepted and without one for cancelled. The callback runs from
 * the overlay's finished signal, so a close without a value reports nothing chosen. The current
 * colour lives in color_, which the swatch row and setColor write and the confirm step reads.
 */
#include "features/income/ui/components/income_type_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/finance/income_source_types.h"
#include "features/income/ui/components/income_form_cards.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/swatch_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

IncomeTypeDialog::IncomeTypeDialog(const IncomeTypeDialogSpec& spec, QWidget* parent)
    : QWidget(parent), add_(spec.add), color_(spec.color.isEmpty() ? QString::fromLatin1(kNewCustomTypeColor) : spec.color) {
  setObjectName(QStringLiteral("incomeTypeDialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(16);
  QLabel* title = makeLabel(add_ ? QStringLiteral("Add income type") : QStringLiteral("Edit type"), TextRole::TitleLarge);
  title->setObjectName(QStringLiteral("incomeTypeDialogTitle"));
  column->addWidget(title);

  label_ = new FormTextInput(add_ ? QStringLiteral("Type label *") : QStringLiteral("Label"), spec.hint);
  label_->setObjectName(QStringLiteral("incomeTypeLabel"));
  // The limit applies to the prefilled text too: QLineEdit cuts a 70-character label to its first
  // 64.
  label_->edit()->setMaxLength(kIncomeTypeLabelMax);
  attachInputFormatters(label_->edit(), {useFormatter(kDenyControlChars)});
  label_->edit()->setText(spec.label);
  column->addWidget(label_);

  QLabel* caption = makeLabel(QStringLiteral("COLOR"), TextRole::LabelSmall, true);
  column->addWidget(caption);
  swatchHolder_ = new QWidget;
  auto* holder = new QVBoxLayout(swatchHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  column->addWidget(swatchHolder_);
  rebuildSwatches();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel_->setObjectName(QStringLiteral("incomeTypeCancel"));
  confirm_ = makeButton(add_ ? QStringLiteral("Add") : QStringLiteral("Save"), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("incomeTypeConfirm"));
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, this, &IncomeTypeDialog::cancelled);
  // Shared by the button and the Return key. " Bonus " goes out as "Bonus"; a label of blanks
  // trims to nothing, which stops an add but is sent as an empty label by an edit.
  auto confirm = [this] {
    const QString label = label_->edit()->text().trimmed();
    if (add_ && label.isEmpty()) return;
    Q_EMIT accepted({label, color_});
  };
  connect(confirm_, &QPushButton::clicked, this, confirm);
  connect(label_->edit(), &QLineEdit::returnPressed, this, confirm);
  QPointer<QLineEdit> edit(label_->edit());
  // Focus waits for the next turn of the event loop, because the form is not yet inside a shown
  // overlay while it is being constructed.
  QTimer::singleShot(0, this, [edit] {
    if (edit) edit->setFocus();
  });
}

// The row receives its colour when it is created, so a colour set from code needs a new row to
// show as selected.
void IncomeTypeDialog::setColor(const QString& color) {
  color_ = color;
  rebuildSwatches();
}

void IncomeTypeDialog::rebuildSwatches() {
  clearLayoutLater(swatchHolder_->layout());
  SwatchRowOptions options;
  options.palette = sourceTypePalette();
  options.diameter = 32;
  options.spacing = 10;
  options.ring.width = 2.5;
  options.ring.primary = true;
  options.checkMark = true;
  options.pickerTitle = QStringLiteral("Choose color");
  options.defaultCustom = color_;
  // An empty choice leaves color_ as it was, so the confirm step still has the last colour to
  // send.
  options.onChanged = [this](const std::optional<QString>& c) {
    if (c) color_ = *c;
  };
  auto* row = new SwatchRow(options, color_);
  row->setObjectName(QStringLiteral("incomeTypeSwatches"));
  swatchHolder_->layout()->addWidget(row);
}

ModalOverlay* showIncomeTypeDialog(QWidget* context, const IncomeTypeDialogSpec& spec,
                                   std::function<void(std::optional<IncomeTypeDialogResult>)> onResult) {
  auto* dialog = new IncomeTypeDialog(spec);
  OverlayOptions options;
  options.maxWidth = 420;
  ModalOverlay* overlay = ModalOverlay::open(context, dialog, options);
  QObject::connect(dialog, &IncomeTypeDialog::cancelled, overlay, [overlay] { overlay->finish(); });
  // The result travels as a two-string list, label first and colour second; the finished handler
  // reads it by the same positions, so change both together.
  QObject::connect(dialog, &IncomeTypeDialog::accepted, overlay, [overlay](const IncomeTypeDialogResult& r) {
    overlay->finish(QVariant::fromValue(QStringList{r.label, r.color}));
  });
  QPointer<QWidget> ctx(context);
  QObject::connect(overlay, &ModalOverlay::finished, context, [ctx, cb = std::move(onResult)](const QVariant& r) {
    if (!ctx || !cb) return;
    if (!r.isValid()) {
      cb(std::nullopt);
      return;
    }
    const QStringList pair = r.toStringList();
    cb(IncomeTypeDialogResult{pair.value(0), pair.value(1)});
  });
  return overlay;
}

}  // namespace cw
