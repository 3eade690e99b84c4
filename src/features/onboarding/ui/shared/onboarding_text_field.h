#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace cw {

// A labelled text field of the setup forms with the text under it: its
// helper line, or the check's message in the error colour. It checks itself
// when it loses focus and whenever validate() is called.
class OnboardingTextField : public QWidget {
  Q_OBJECT
 public:
  using Check = std::function<std::optional<QString>(const QString& text)>;
  OnboardingTextField(const QString& label, const QString& hint, Check check = {}, QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QString label() const;
  void setLabel(const QString& label);
  QString text() const;
  void setText(const QString& text);
  void setHelperText(const QString& text);
  // Shows a message that is not the field's own check (an empty text clears it).
  void setErrorText(const QString& text);
  QString errorText() const { return error_; }
  // Runs the check and shows its message; true when the text passes.
  bool validate();
  void clearError() { setErrorText({}); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void refreshNote();
  QLabel* label_;
  QLineEdit* edit_;
  QLabel* note_;
  Check check_;
  QString helper_;
  QString error_;
};

// A field of the setup sheets whose line edit is named `editName`, without
// a check of its own (the sheet checks on submit through setErrorText).
OnboardingTextField* makeOnboardingField(const QString& label, const QString& hint, const char* editName);
// The same for an amount: "$" in front, digits grouped as typed, no minus.
OnboardingTextField* makeOnboardingAmountField(const QString& label, const QString& hint, const char* editName);
// Fills the field with a stored text as it is: the field's formatters (word
// capitals, digit grouping) apply only to what is typed afterwards.
void setStoredText(OnboardingTextField* field, const QString& text);
// Shows the message (or clears it); true when there is none.
bool showFieldCheck(OnboardingTextField* field, const std::optional<QString>& message);

}  // namespace cw
