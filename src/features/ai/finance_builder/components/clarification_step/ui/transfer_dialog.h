#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/components/clarification_step/clarification_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace cw {

class ModalOverlay;

// The internal-transfer dialog's content: name, amount, the two accounts
// (only when there are options), frequency and, for monthly, the day. The
// action changes only on a valid confirm.
class TransferDialog : public QWidget {
  Q_OBJECT
 public:
  TransferDialog(std::shared_ptr<AddScheduledTransferAction> action, std::vector<clarification::AccountOption> options,
                 const QString& title, const QString& confirmLabel, std::optional<int> initialTo = {},
                 QWidget* parent = nullptr);

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* amountEdit() const { return amount_; }
  // Null without account options.
  QComboBox* fromBox() const { return from_; }
  QComboBox* toBox() const { return to_; }
  QComboBox* frequencyBox() const { return frequency_; }
  QSlider* daySlider() const { return slider_; }
  QString dayText() const;
  QStringList errors() const;
  std::optional<int> chosenFrom() const { return fromIndex_; }
  std::optional<int> chosenTo() const { return toIndex_; }
  void chooseFrom(std::optional<int> index);
  void chooseTo(std::optional<int> index);
  void setFrequency(const QString& cycle);

  // Validates, writes the action and says true; false leaves it open.
  bool confirm();

 Q_SIGNALS:
  void saved();
  void cancelled();

 private:
  void rebuild();
  void fillAccountBox(QComboBox* box, std::optional<int> chosen, std::optional<int> other);

  std::shared_ptr<AddScheduledTransferAction> action_;
  std::vector<clarification::AccountOption> options_;
  std::optional<int> fromIndex_;
  std::optional<int> toIndex_;
  std::optional<int> day_;
  QString cycle_;
  bool shown_ = false;
  bool validated_ = false;

  QLineEdit* name_ = nullptr;
  QLabel* nameError_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* amountError_ = nullptr;
  QComboBox* from_ = nullptr;
  QLabel* fromError_ = nullptr;
  QComboBox* to_ = nullptr;
  QLabel* toError_ = nullptr;
  QComboBox* frequency_ = nullptr;
  QWidget* dayBox_ = nullptr;
  QLabel* dayLabel_ = nullptr;
  QLabel* estimated_ = nullptr;
  QSlider* slider_ = nullptr;
};

// Shows the dialog over the page's window. onSaved runs on a save; onClosed
// runs when it closes either way, with whether it was saved.
ModalOverlay* showTransferDialog(QWidget* context, std::shared_ptr<AddScheduledTransferAction> action,
                                 const QString& confirmLabel, std::vector<clarification::AccountOption> options,
                                 const QString& title, std::function<void()> onSaved,
                                 std::function<void(bool saved)> onClosed, std::optional<int> initialTo = {});

}  // namespace cw
