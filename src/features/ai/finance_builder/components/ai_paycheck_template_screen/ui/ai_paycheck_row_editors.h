#pragma once

#include <functional>

#include "shared/widgets/card_frame.h"

class QComboBox;
class QLineEdit;

namespace cw {

class DecoratedField;
class PaycheckTemplateForm;

// The cards of the paycheck template editor's rows: each edits the row at
// its index in the form, and reports a remove (and an account choice) to
// the screen, which rebuilds the rows.
struct TemplateRowActions {
  std::function<void()> remove;
  std::function<void(const QString& accountId)> chooseAccount;
};

// "Investment N": the account among the offered ones, the contribution and
// the employer match.
class AiContribCard : public CardFrame {
  Q_OBJECT
 public:
  AiContribCard(int index, PaycheckTemplateForm& form, TemplateRowActions actions, QWidget* parent = nullptr);
  QComboBox* accountBox() const { return account_; }
  QLineEdit* contribEdit() const { return contrib_; }
  QLineEdit* matchEdit() const { return match_; }

 private:
  QComboBox* account_;
  QLineEdit* contrib_;
  QLineEdit* match_;
};

// "Deduction N": the label and the amount.
class AiDeductionCard : public CardFrame {
  Q_OBJECT
 public:
  AiDeductionCard(int index, PaycheckTemplateForm& form, TemplateRowActions actions, QWidget* parent = nullptr);
  QLineEdit* labelEdit() const { return label_; }
  QLineEdit* amountEdit() const { return amount_; }

 private:
  QLineEdit* label_;
  QLineEdit* amount_;
};

// "Account N": the bank account among the offered ones and the amount.
class AiSplitCard : public CardFrame {
  Q_OBJECT
 public:
  AiSplitCard(int index, PaycheckTemplateForm& form, TemplateRowActions actions, QWidget* parent = nullptr);
  QComboBox* accountBox() const { return account_; }
  QLineEdit* amountEdit() const { return amount_; }

 private:
  QComboBox* account_;
  QLineEdit* amount_;
};

}  // namespace cw
