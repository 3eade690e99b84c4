/*
 * Supplies the shared pieces of the editor forms: the submit button, page or dialog framing,
 * inputs, drop-down choices and the save step. A save runs through runEditorSave, which puts the
 * button in its saving state, runs the write, and closes the form only if that succeeded. Several
 * widgets hold a flag that tells changes made by the program from those made by the user, since Qt
 * signals both alike. Drop-downs keep their values under one item role, which the fill, select and
 * read functions must all share.
 */
#include "shared/widgets/bill_form_parts.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/widgets/field_errors.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

FormSubmitButton::FormSubmitButton(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* stack = new QStackedLayout(this);
  stack->setStackingMode(QStackedLayout::StackAll);
  button_ = makeButton(label, ButtonVariant::Filled);
  button_->setObjectName(QStringLiteral("submitButton"));
  button_->setMinimumHeight(44);
  connect(button_, &QPushButton::clicked, this, [this] {
    if (!saving_) Q_EMIT clicked();
  });
  // The spinner lies over the disabled button, which keeps its size.
  spinnerBox_ = new QWidget;
  // The overlay covers the whole button, so without this it would take the mouse events meant for
  // the button beneath.
  spinnerBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* centre = new QHBoxLayout(spinnerBox_);
  centre->setAlignment(Qt::AlignCenter);
  auto* spinner = new BusySpinner(20, appColors().onSurfaceVariant);
  spinner->setObjectName(QStringLiteral("submitSpinner"));
  centre->addWidget(spinner);
  spinnerBox_->hide();
  stack->addWidget(button_);
  stack->addWidget(spinnerBox_);
  stack->setCurrentWidget(button_);
}

// The label is blanked rather than replaced, and label_ keeps the text to put back when saving
// ends.
void FormSubmitButton::setSaving(bool saving) {
  saving_ = saving;
  button_->setEnabled(!saving);
  button_->setText(saving ? QString() : label_);
  spinnerBox_->setVisible(saving);
  // With StackAll both layers are visible and the current one, the button, lies on top, so the
  // spinner has to be raised to be seen.
  if (saving) spinnerBox_->raise();
}

void FormSubmitButton::setLabel(const QString& label) {
  label_ = label;
  // While saving only label_ changes; setSaving(false) later shows the new text, so the spinner is
  // never drawn over a label.
  if (!saving_) button_->setText(label);
}

void layoutEditor(QWidget* editor, const QString& title, QWidget* fields, QWidget* submit, bool asDialog) {
  auto* column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog) {
    column->addWidget(new FormDialogShell(title, fields, submit));
    return;
  }
  column->addWidget(makeScreenAppBar(editor, title, true));
  auto* inset = new QWidget;
  auto* insetLayout = new QVBoxLayout(inset);
  insetLayout->setContentsMargins(24, 24, 24, 24);
  insetLayout->addWidget(fields);
  // The stretch takes the spare height, so the fields of a short form stay together at the top.
  insetLayout->addStretch(1);
  column->addWidget(makeScrollArea(inset), 1);
  column->addWidget(makeDivider());
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(24, 12, 24, 16);
  bar->addWidget(submit);
  column->addLayout(bar);
}

WholeSlider::WholeSlider(int minimum, int maximum, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(minimum, maximum);
  setSingleStep(1);
  setPageStep(1);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QSlider::valueChanged, this, [this](int v) {
    if (!setting_) Q_EMIT moved(v);
  });
}

// setValue emits valueChanged before it returns, so the flag need only be up around this one call.
// Setting the value already held emits nothing.
void WholeSlider::setPosition(int value) {
  setting_ = true;
  setValue(value);
  setting_ = false;
}

NotesEdit::NotesEdit(const QString& label, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  QLabel* caption = makeLabel(label, TextRole::LabelMedium, true);
  column->addWidget(caption);
  edit_ = new QPlainTextEdit;
  edit_->setTabChangesFocus(true);
  labelField(caption, edit_);
  const int line = edit_->fontMetrics().lineSpacing();
  edit_->setFixedHeight(2 * line + 26);
  // Filters after the fact: the edit has already been made when this runs, so the whole text is
  // passed through the formatter and written back only if something was dropped. Text set through
  // setText takes the same path.
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (filtering_) return;
    const QString text = edit_->toPlainText();
    QTextCursor cursor = edit_->textCursor();
    const int pos = cursor.position();
    const TextEditingValue next = kDenyControlCharsMultiline.formatEditUpdate(
        TextEditingValue::withCaretAtEnd(text), TextEditingValue{text, pos, pos});
    if (next.text == text) return;
    // setPlainText emits textChanged again, and the flag stops that from re-entering this handler.
    // It also moves the caret to the start, which is why the position is restored below, held to
    // the length of the shortened text: for a result of "ab" it is at most 2.
    filtering_ = true;
    edit_->setPlainText(next.text);
    cursor = edit_->textCursor();
    cursor.setPosition(std::min<int>(next.selectionEnd, next.text.size()));
    edit_->setTextCursor(cursor);
    filtering_ = false;
  });
  column->addWidget(edit_);
  error_ = makeLabel(QString(), TextRole::BodySmall);
  error_->setProperty("errorText", true);
  error_->hide();
  column->addWidget(error_);
}

QString NotesEdit::text() const { return edit_->toPlainText(); }

void NotesEdit::setText(const QString& text) { edit_->setPlainText(text); }

void NotesEdit::setError(const std::optional<QString>& error) {
  showFieldError(error_, error, edit_);
  // Style sheet rules that depend on a dynamic property are not re-evaluated when it changes,
  // hence the repolish after it.
  edit_->setProperty("error", error.has_value());
  repolish(edit_);
}

bool runEditorSave(QWidget* editor, FormSubmitButton* submit, const QString& what, const std::function<void()>& write) {
  submit->setSaving(true);
  // The write may end with the editor gone, so its survival is checked before the button or the
  // form is touched again. The result is returned either way.
  QPointer<QWidget> self(editor);
  const bool saved = runReportingErrors(editor, what, write);
  if (!self) return saved;
  submit->setSaving(false);
  if (saved) closeScreen(editor);
  return saved;
}

QLineEdit* makeAmountLineEdit(const QString& objectName, const QString& text) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  // Stored texts go in before the typing rules apply.
  edit->setText(text);
  attachInputFormatters(edit, {useFormatter(ThousandsInputFormatter(false))});
  return edit;
}

QComboBox* makeChoiceBox(const QString& objectName) {
  auto* combo = new QComboBox;
  combo->setObjectName(objectName);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  combo->setIconSize(QSize(10, 10));
  combo->view()->setTextElideMode(Qt::ElideRight);
  return combo;
}

void addColorItem(QComboBox* combo, const QString& text, const std::optional<QString>& color, const QVariant& value) {
  const QColor dot = QColor::fromRgba(parseCategoryColor(color, appColors().primary.rgba()));
  combo->addItem(colorDotIcon(dot, 10), text, value);
}

// No value means the item stored with invalid data, such as a "none" entry; if several have it,
// the last wins. With items (invalid, "a"), no value selects 0, "a" selects 1, and "b" selects -1
// because findData finds nothing.
void selectChoice(QComboBox* combo, const std::optional<QString>& value) {
  int index = -1;
  if (value) index = combo->findData(*value, kChoiceValueRole);
  else
    for (int i = 0; i < combo->count(); ++i)
      if (!combo->itemData(i, kChoiceValueRole).isValid()) index = i;
  combo->setCurrentIndex(index);
}

// With nothing selected currentData is invalid as well, so an empty selection and a "none" entry
// both read as no value.
std::optional<QString> chosenValue(const QComboBox* combo) {
  const QVariant v = combo->currentData(kChoiceValueRole);
  if (!v.isValid()) return std::nullopt;
  return v.toString();
}

void fillAccountChoices(QComboBox* combo, const std::vector<BankAccountWithSnapshot>& accounts) {
  for (const auto& a : accounts) addColorItem(combo, a.name, a.institutionPrimaryColor, a.id);
}

void showFieldError(QLabel* label, const std::optional<QString>& error, QWidget* field) {
  label->setText(error.value_or(QString()));
  label->setVisible(error.has_value());
  // An empty string stands for no error here, so a call without an error also clears the mark left
  // by an earlier one.
  if (field) setFieldError(field, error.value_or(QString()));
}

}  // namespace cw
