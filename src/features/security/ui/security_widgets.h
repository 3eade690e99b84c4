#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace cw {

enum class MaterialIcon : char16_t;
class ModalOverlay;

// A recovery-key field: grouped "XXXX-XXXX-XXXX-XXXX" as typed, text shown.
QLineEdit* makeRecoveryKeyEdit(const QString& placeholder = QStringLiteral("XXXX-XXXX-XXXX-XXXX"));

// A phrase field: letters and digits only, at most 16, hidden text with an
// eye button and a counter; the returned widget holds both.
struct PhraseField {
  QWidget* widget = nullptr;
  QLineEdit* edit = nullptr;
  QLabel* error = nullptr;
  QToolButton* eye = nullptr;
  void setError(const QString& text);
};
PhraseField makePhraseField(const QString& label, const QString& objectName);

// A label shown in the error colour, hidden while empty.
QLabel* makeErrorLine(const QString& objectName);
void setErrorLine(QLabel* line, const QString& text);

// A tappable card with a radio mark, icon, title (with an optional
// "Recommended" badge) and a description.
class OptionCard : public QFrame {
  Q_OBJECT
 public:
  OptionCard(MaterialIcon icon, const QString& title, const QString& description, bool recommended,
             QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

 Q_SIGNALS:
  void tapped();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QLabel* radio_;
  bool selected_ = false;
};

// Gives the named action of an alert dialog its own handler instead of
// closing the dialog (for actions that check the input first).
void replaceDialogAction(ModalOverlay* overlay, const QString& objectName, std::function<void()> onClick);

// The two option cards of a Windows Hello offer: set it up (recommended,
// chosen at start) or keep the PIN only.
class BiometricChoice : public QWidget {
  Q_OBJECT
 public:
  BiometricChoice(const QString& yesTitle, const QString& yesDescription, const QString& skipTitle,
                  const QString& objectPrefix, QWidget* parent = nullptr);
  bool wantsBiometrics() const { return wants_; }
  void setWantsBiometrics(bool wants);

 private:
  OptionCard* yes_;
  OptionCard* skip_;
  bool wants_ = true;
};

// Hands the dialog's text result (nothing when dismissed) to `onResult`
// while `context` exists.
void forwardTextResult(ModalOverlay* overlay, QObject* context, std::function<void(std::optional<QString>)> onResult);

// A centred busy ring for a page waiting on work.
QWidget* makeBusyPage(const QString& objectName);

}  // namespace cw
