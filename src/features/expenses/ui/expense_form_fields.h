#pragma once

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/merchant_category_map_table.h"
#include "features/expenses/expense_save_handler.h"
#include "shared/widgets/material_icons.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace cw {

class QuickDateRow;
class TagChipsField;

// "Suggested: <name> - use this?" with Accept and Dismiss.
class SuggestionBanner : public QFrame {
  Q_OBJECT
 public:
  SuggestionBanner(const QString& categoryName, std::function<void()> onAccept, std::function<void()> onDismiss,
                   QWidget* parent = nullptr);
};

struct LinkedEntityOption {
  QString id;
  QString name;
};

// A row naming the chosen entity ("Tap to select" without one); a tap opens
// a list with "None" first. Dismissing the list changes nothing.
class LinkedEntityPicker : public QFrame {
  Q_OBJECT
 public:
  LinkedEntityPicker(const QString& label, MaterialIcon icon, std::vector<LinkedEntityOption> options,
                     std::optional<QString> selectedId, std::function<void(std::optional<QString>)> onChanged,
                     QWidget* parent = nullptr);
  void openChooser();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString label_;
  std::vector<LinkedEntityOption> options_;
  std::optional<QString> selectedId_;
  std::function<void(std::optional<QString>)> onChanged_;
};

// Everything the fields show; the form state owns it.
struct ExpenseFormValues {
  std::vector<Category> categories;
  std::optional<QString> categoryId;
  std::optional<MerchantCategoryMapData> suggestion;
  bool suggestionHandled = false;
  bool isSplit = false;
  std::vector<SplitEntry> splits;
  bool showSplitSwitch = false;
  double parentAmount = 0;
  std::vector<BankAccountWithSnapshot> bankAccounts;
  std::optional<QString> accountId;
  std::optional<QString> portalUrl;
  bool isEditing = false;
  std::optional<QString> linkedEntityId;
  std::vector<LoanWithPayments> loans;
  std::vector<InvestmentAccountWithSnapshot> investmentAccounts;
  QDateTime date;
  bool showTime = false;
  bool autoSuggest = true;
  bool pending = false;
  std::optional<QString> expenseId;
  QStringList tagIds;
};

struct ExpenseFormCallbacks {
  std::function<void(QString)> merchantChanged;
  std::function<void()> amountChanged;
  std::function<void()> pickCategory;
  std::function<void()> acceptSuggestion;
  std::function<void()> dismissSuggestion;
  std::function<void(std::optional<QString>)> loanChosen;
  std::function<void(QString)> destinationChosen;
  std::function<void(std::optional<QString>)> investmentChosen;
  std::function<void(QDateTime)> selectDay;
  std::function<void(QDateTime)> longPressDay;
  std::function<void()> pickDate;
  std::function<void()> pickTime;
  std::function<void(QString)> paidFromChosen;
  std::function<void()> openWebsite;
  std::function<void(bool)> splitSwitched;
  std::function<void()> addSplitRow;
  std::function<void(int)> removeSplitRow;
  std::function<void(int)> pickSplitCategory;
  std::function<void(int, QString)> splitAmountChanged;
  std::function<void()> toggleAutoSuggest;
  std::function<void(bool)> pendingChanged;
  std::function<void(QStringList)> tagsChanged;
};

// The expense form's column. The three text fields live as long as the
// column; the rest is laid out again from the values on every setValues.
class ExpenseFormFields : public QWidget {
  Q_OBJECT
 public:
  ExpenseFormFields(const ExpenseFormValues& values, ExpenseFormCallbacks callbacks, QWidget* parent = nullptr);

  void setValues(const ExpenseFormValues& values);
  // The extra section goes last; the column takes ownership.
  void setExtraSection(QWidget* extra);
  // Shows the field messages; true when merchant and amount are valid.
  bool validate();
  // The allocated line's text follows typing without relaying out the rows.
  void updateAllocated(double total, double parentAmount);

  QLineEdit* merchantEdit() const { return merchant_; }
  QLineEdit* amountEdit() const { return amount_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QLabel* allocatedLabel() const { return allocated_; }
  QuickDateRow* dateRow() const { return dateRow_; }

 private:
  void rebuildCategoryArea();
  void rebuildTimeRow();
  void rebuildAccountArea();
  void rebuildSplitSection();
  QString splitStructureKey() const;

  ExpenseFormValues values_;
  ExpenseFormCallbacks cb_;
  QLineEdit* merchant_ = nullptr;
  QLabel* merchantError_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* amountError_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QVBoxLayout* categoryArea_ = nullptr;
  QuickDateRow* dateRow_ = nullptr;
  QVBoxLayout* timeArea_ = nullptr;
  QVBoxLayout* accountArea_ = nullptr;
  TagChipsField* tags_ = nullptr;
  QCheckBox* pendingSwitch_ = nullptr;
  QVBoxLayout* splitArea_ = nullptr;
  QLabel* allocated_ = nullptr;
  QString splitKey_;
  QVBoxLayout* extraArea_ = nullptr;
};

}  // namespace cw
