#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/credit_cards_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/loans_table.h"
#include "features/ai/data/action_plan_models_base.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class DecoratedField;
class SegmentedButton;

// The visible records the review offers in its pickers, in database order.
struct ActionPlanPickLists {
  std::vector<Category> categories;
  std::vector<BankAccountWithSnapshot> bankAccounts;
  std::vector<CreditCard> cards;
  std::vector<Loan> loans;
  std::vector<InvestmentAccount> investmentAccounts;
};

// The sheet title of a kind ("Edit Expense", ...; "Edit Action" otherwise).
QString editActionTitle(ActionKind kind);

// The form that corrects one action before it is saved. "Save" validates,
// writes the fields and picked ids into the action itself and closes the
// enclosing overlay; "Remove" calls onRemove. Every other way of closing
// leaves the action untouched: edits live in the form until "Save".
class EditActionSheet : public QWidget {
  Q_OBJECT
 public:
  EditActionSheet(ParsedActionPtr action, const ActionPlanPickLists& lists, std::function<void()> onRemove,
                  QWidget* parent = nullptr);

  QString title() const;
  // Validates and writes; false (nothing written) when a field fails.
  bool save();

  // The text field and picker with that label (null when the kind has none).
  QLineEdit* field(const QString& label) const;
  QComboBox* picker(const QString& label) const;
  // The error shown under the field or picker with that label.
  QString errorOf(const QString& label) const;
  SegmentedButton* statusToggle() const { return status_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* removeButton() const { return remove_; }

 private:
  struct TextField {
    QString label;
    QLineEdit* edit = nullptr;
    DecoratedField* box = nullptr;
    bool required = true;
  };
  struct Picker {
    QString label;
    QComboBox* combo = nullptr;
    DecoratedField* box = nullptr;
    std::optional<QString>* id = nullptr;  // the picked id it stores
    QString requiredError;                 // empty: no check
    bool hasEntries = false;
  };

  void loadFromAction();
  void buildFields(QVBoxLayout* form);
  void addText(QVBoxLayout* form, const QString& label, QLineEdit* edit, bool numeric = false, bool required = true);
  void addCategoryPicker(QVBoxLayout* form);
  // Stores into `target`, the bank account id unless given.
  void addBankAccountPicker(QVBoxLayout* form, const QString& label, bool required = true,
                            std::optional<QString>* target = nullptr);
  void addCardPicker(QVBoxLayout* form, const QString& label, bool required = true);
  void addLoanPicker(QVBoxLayout* form);
  void addInvestmentPicker(QVBoxLayout* form);
  void addBillingCyclePicker(QVBoxLayout* form);
  void addSourceTypePicker(QVBoxLayout* form);
  void addPicker(QVBoxLayout* form, Picker picker, const std::optional<QString>& noneEntry,
                 const std::vector<std::pair<QString, QString>>& entries);
  void addStatusToggle(QVBoxLayout* form, std::vector<std::pair<QString, QString>> segments, QString* choice,
                       bool noneMeansFirst);
  void addBillingDayField(QVBoxLayout* form);
  void updateBillingDayField();
  bool validate();
  void writeIntoAction(const std::optional<QString>& notes);

  ParsedActionPtr action_;
  ActionPlanPickLists lists_;
  std::function<void()> onRemove_;

  QLineEdit* name_;
  QLineEdit* amount_;
  QLineEdit* date_;
  QLineEdit* notes_;
  QLineEdit* extra_;
  QLineEdit* interest_;
  QLineEdit* remaining_;

  std::optional<QString> categoryId_;
  std::optional<QString> bankAccountId_;
  std::optional<QString> cardId_;
  std::optional<QString> loanId_;
  std::optional<QString> investmentAccountId_;
  // Transfers keep their two accounts apart from the other kinds' one.
  std::optional<QString> fromAccountId_;
  std::optional<QString> toAccountId_;
  QString sourceType_ = QStringLiteral("other");
  QString billingCycle_ = QStringLiteral("monthly");
  QString bankStatus_;  // empty: posted
  QString chargeStatus_ = QStringLiteral("pending");
  QString receiptStatus_;  // empty: posted

  std::vector<TextField> texts_;
  std::vector<Picker> pickers_;
  SegmentedButton* status_ = nullptr;
  QWidget* dayBox_ = nullptr;
  DecoratedField* dayField_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace cw
