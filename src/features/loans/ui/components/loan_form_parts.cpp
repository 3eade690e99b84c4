/*
 * Builds the widgets and helpers shared by the loan forms: the form frame, the save and delete
 * buttons, text, amount and notes fields, the APR badge and the loading body. The add functions
 * append to the caller's layout, while the make functions return a widget without a parent, which
 * the caller must place in a layout or otherwise own. Callbacks are connected with a receiver as
 * context, so they stop when that object is destroyed.
 */
#include "features/loans/ui/components/loan_form_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/utils/input_formatters.h"
#include "shared/widgets/amount_line_edit.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The options come by value, so swapping the body here leaves the caller's copy alone. A page, or
// a dialog without a body, goes through unchanged.
FormScreenShell* buildLoanFormShell(FormShellOptions options) {
  if (options.asDialog && options.body) {
    auto* inset = new QWidget;
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(24, 16, 24, 16);
    insetLayout->addWidget(options.body);
    options.body = makeFittingScrollArea(inset);
    // The body now brings its own scroll area; leaving this on would ask the frame for a second
    // one around it.
    options.scrollableBody = false;
  }
  return buildFormShell(options);
}

BusyButton::BusyButton(const QString& text, int height, QWidget* parent) : QPushButton(text, parent), label_(text) {
  setButtonVariant(this, ButtonVariant::Filled);
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A layout inside the button holds the spinner in the centre. The text is painted by the button
  // itself, so setBusy has to empty it or the two would overlap.
  auto* row = new QHBoxLayout(this);
  row->setAlignment(Qt::AlignCenter);
  row->setContentsMargins(0, 0, 0, 0);
  spinner_ = new BusySpinner(20, appColors().onPrimary);
  spinner_->hide();
  row->addWidget(spinner_);
}

// Ending the busy state brings the label back but does not enable the button again; the caller
// does that with setEnabled.
void BusyButton::setBusy(bool busy) {
  busy_ = busy;
  setText(busy ? QString() : label_);
  spinner_->setVisible(busy);
  if (busy) setEnabled(false);
}

QPushButton* makeLoanDeleteButton() {
  QPushButton* b = makeButton(QStringLiteral("Delete"), ButtonVariant::Outlined);
  b->setObjectName(QStringLiteral("deleteButton"));
  b->setFixedHeight(52);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(appColors().error)));
  return b;
}

LoanFormButtons addLoanFormButtons(QVBoxLayout* form, const char* saveName, QObject* receiver,
                                   std::function<void()> onSave, std::function<void()> onDelete) {
  LoanFormButtons out;
  out.save = new BusyButton(QStringLiteral("Save"), 52);
  out.save->setObjectName(QLatin1String(saveName));
  QObject::connect(out.save, &QPushButton::clicked, receiver, std::move(onSave));
  form->addWidget(out.save);
  // An empty onDelete means there is nothing to delete: no button is made and `remove` stays null,
  // so callers must check it before use.
  if (onDelete) {
    out.remove = makeLoanDeleteButton();
    QObject::connect(out.remove, &QPushButton::clicked, receiver, std::move(onDelete));
    form->addWidget(out.remove);
  }
  return out;
}

// Qt emits toggled for a setChecked that changes the state too, so code that fills in a stored
// value reaches onToggled unless it blocks the signals.
QCheckBox* addPendingSwitch(QVBoxLayout* form, QObject* receiver, std::function<void(bool)> onToggled) {
  auto* toggle = new QCheckBox;
  toggle->setObjectName(QStringLiteral("pendingSwitch"));
  QObject::connect(toggle, &QCheckBox::toggled, receiver, std::move(onToggled));
  form->addWidget(makeSwitchRow(QStringLiteral("Pending"), QStringLiteral("Not cleared in the account yet"), toggle));
  return toggle;
}

QLineEdit* makeLoanTextField(const char* objectName, const QString& hint, int maxLength, bool capitalize) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(objectName));
  e->setPlaceholderText(hint);
  std::vector<EditFormatter> chain{useFormatter(kDenyControlChars)};
  if (capitalize) chain.push_back(capitalizeWords());
  // The limit comes last so that it measures the text the earlier steps have produced.
  chain.push_back(limitLength(maxLength));
  attachInputFormatters(e, std::move(chain));
  return e;
}

QLineEdit* makeLoanAmountField(const char* objectName) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(objectName));
  e->setPlaceholderText(QStringLiteral("0.00"));
  setUpAmountEdit(e);
  return e;
}

// The formatters run as the field's validator, so it is taken off while the text is set and put
// back for later typing. textChanged is still emitted.
void setStoredText(QLineEdit* edit, const QString& text) {
  const QValidator* chain = edit->validator();
  edit->setValidator(nullptr);
  edit->setText(text);
  edit->setValidator(chain);
}

QPlainTextEdit* makeLoanNotesEdit(const char* objectName, int lines) {
  auto* notes = new QPlainTextEdit;
  notes->setObjectName(QLatin1String(objectName));
  // The height follows the font: 3 lines with a spacing of 16 give 3 * 16 + 20 = 68 pixels.
  notes->setFixedHeight(lines * notes->fontMetrics().lineSpacing() + 20);
  // The decorated frame around it draws the outline.
  notes->setFrameShape(QFrame::NoFrame);
  notes->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; background: transparent; padding: 0; }"));
  QObject::connect(notes, &QPlainTextEdit::textChanged, notes, [notes] {
    const QString text = notes->toPlainText();
    const TextEditingValue cleaned = kDenyControlCharsMultiline.formatEditUpdate({text, 0, 0}, {text, 0, 0});
    // Setting the text fires textChanged again. The second pass finds nothing left to drop, so the
    // comparison is what ends the recursion.
    if (cleaned.text != text) notes->setPlainText(cleaned.text);
  });
  return notes;
}

// The result reaches only a FormRoute; a plain page is closed without it.
void closeLoanForm(QWidget* inside, const QVariant& result) {
  if (FormRoute* route = FormRoute::of(inside))
    route->close(result);
  else
    closeScreen(inside);
}

QLabel* makeAprBadge(double apr) {
  const ColorScheme& c = appColors();
  // The rate is a fraction, not a percentage: 0.0725 becomes "7.250% APR".
  QLabel* badge = makeLabel(QString::number(apr * 100, 'f', 3) + QStringLiteral("% APR"), TextRole::LabelSmall);
  badge->setObjectName(QStringLiteral("aprBadge"));
  badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                           .arg(cssColor(c.errorContainer), cssColor(c.onErrorContainer)));
  return badge;
}

QWidget* makeLoanFormLoadingBody() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("loanFormLoading"));
  box->setMinimumHeight(160);
  auto* column = new QVBoxLayout(box);
  column->addStretch(1);
  column->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  column->addStretch(1);
  return box;
}

}  // namespace cw
