#pragma once

#include <QWidget>
#include <functional>

#include "features/ai/finance_builder/components/ai_paycheck_template_screen/paycheck_template_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class AppDatabase;
class DecoratedField;

// The form that completes one paycheck candidate of the finance builder:
// amounts, type, frequency, employer and the contribution, deduction and
// split rows. It writes nothing: "Confirm Details" validates, hands the
// values to its handler once and closes. The stored accounts are read once
// (after the constructor returns) and the session's discovered ones added.
class AiPaycheckTemplateScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kTitle[] = "Set Up Paycheck Template";
  using ResultHandler = std::function<void(const PaycheckTemplateResult&)>;

  AiPaycheckTemplateScreen(bool asDialog, const PaycheckTemplateInput& input, ResultHandler onResult,
                           AppDatabase* database, QWidget* parent = nullptr);

  bool asDialog() const { return asDialog_; }
  PaycheckTemplateForm& form() { return form_; }
  QLineEdit* netEdit() const { return net_; }
  QLineEdit* grossEdit() const { return gross_; }
  QLineEdit* sourceEdit() const { return source_; }
  QComboBox* typeBox() const { return type_; }
  QComboBox* frequencyBox() const { return frequency_; }
  DecoratedField* netField() const { return netField_; }
  DecoratedField* grossField() const { return grossField_; }
  // The section switches; null while the section is hidden.
  QCheckBox* contribSwitch() const { return contribSwitch_; }
  QCheckBox* deductionSwitch() const { return deductionSwitch_; }
  QCheckBox* splitSwitch() const { return splitSwitch_; }
  QPushButton* confirmButton() const { return confirm_; }

  void _save();

 private:
  void _loadInvAccounts();
  void _loadBankAccounts();
  // Rebuilds the three sections from the form.
  void _buildFormItems();
  // Runs after the current frame, only while the screen exists.
  void later(std::function<void()> change);
  QWidget* sectionSwitch(const QString& name, const QString& title, const QString& subtitle, bool on,
                         QCheckBox*& slot, std::function<void(bool)> onToggle);
  QPushButton* addButton(const QString& name, const QString& text, std::function<void()> onAdd);

  bool asDialog_;
  PaycheckTemplateForm form_;
  std::vector<DiscoveredAccount> discoveredInvestments_, discoveredBanks_;
  ResultHandler onResult_;
  AppDatabase* database_;
  bool handedBack_ = false;  // the handler runs at most once
  QLineEdit* net_ = nullptr;
  QLineEdit* gross_ = nullptr;
  QLineEdit* source_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* frequency_ = nullptr;
  DecoratedField* netField_ = nullptr;
  DecoratedField* grossField_ = nullptr;
  QVBoxLayout* sections_ = nullptr;
  QCheckBox* contribSwitch_ = nullptr;
  QCheckBox* deductionSwitch_ = nullptr;
  QCheckBox* splitSwitch_ = nullptr;
  QPushButton* confirm_ = nullptr;
};

}  // namespace cw
