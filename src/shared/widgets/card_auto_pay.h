#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace cw {

class SegmentedButton;

// The auto-pay field of the card forms: a mode ("none", "minimum", "full",
// "fixed") and, for "fixed", the amount. The owner keeps the mode (modeChosen
// tells it of a press) and owns the amount text through the line edit.
class CardAutoPay : public QWidget {
  Q_OBJECT
 public:
  // `amountField` is the form's own field (created when null).
  CardAutoPay(const QString& mode, QLineEdit* amountField = nullptr, QWidget* parent = nullptr);
  void setMode(const QString& mode);
  QString mode() const { return mode_; }
  QLineEdit* amountField() const { return amount_; }
  SegmentedButton* modes() const { return modes_; }
  bool amountShown() const;

  // Runs with the form: shows and returns the error, or nothing.
  std::optional<QString> validate();
  static std::optional<QString> validateFixedAutoPay(const QString& mode, const QString& text);

  // Opens "About Auto-Pay".
  void showHelp();

 Q_SIGNALS:
  void modeChosen(const QString& mode);

 private:
  QString mode_;
  SegmentedButton* modes_;
  QWidget* amountBox_;
  QLineEdit* amount_;
  QLabel* error_;
};

}  // namespace cw
