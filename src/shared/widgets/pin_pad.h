#pragma once

#include <QVariant>
#include <QWidget>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace cw {

// The one control for typing a PIN. It never judges the digits: it hands
// them to its owner (completed), which checks them, shows an error through
// the pad and gives it a new identity to clear it.
//
// Completion: the digit that reaches maxLength, "Continue", or Enter from
// minLength digits on. An entry is reported once: after a report, Enter and
// Continue stay quiet until the digits change or the pad is cleared.
class PinPad : public QWidget {
  Q_OBJECT
 public:
  PinPad(int minLength, int maxLength, const QString& label, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setErrorText(const QString& text);  // empty hides the error line
  // A line under the dots that says the length rule before anything is
  // typed ("6 to 9 digits"); with one, Continue shows from the start
  // (enabled from minLength digits on) and Enter on too few digits says
  // the rule as the error.
  void setLengthHint(const QString& hint);
  QString lengthHint() const;
  // A key different from the current one discards the typed digits.
  void setIdentity(const QVariant& key);

  QString digits() const;
  int count() const { return int(digits_.size()); }
  int minLength() const { return minLength_; }
  int maxLength() const { return maxLength_; }
  QPushButton* continueButton() const { return continue_; }
  QPushButton* digitKey(int digit) const { return keys_.at(size_t(digit)); }
  QPushButton* deleteKey() const { return delete_; }
  // A key the pad means something by (a digit, Backspace, Delete, Return,
  // Enter) is taken and accepted; any other is left as it came. Called
  // directly, never through the event system, so a key the pad leaves is
  // never handed back to whoever offered it.
  bool takeKey(QKeyEvent* e);

 Q_SIGNALS:
  void completed(const QString& pin);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void add(int digit);
  void removeLast();
  void report();
  void refresh();
  void showMessage();

  int minLength_;
  int maxLength_;
  std::vector<int> digits_;
  bool reported_ = false;
  bool focusedOnce_ = false;
  QVariant identity_;
  QLabel* label_;
  QWidget* dots_;
  QLabel* error_;
  QLabel* hint_;
  std::vector<QPushButton*> keys_;
  QPushButton* delete_;
  QPushButton* continue_;
};

}  // namespace cw
