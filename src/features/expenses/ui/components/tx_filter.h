#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/expenses_dao.h"
#include "core/database/tables/categories_table.h"
#include "shared/widgets/tx_search_bar.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace cw {

class CategoryPickerField;
class ModalOverlay;

inline constexpr char kLoanPaymentsCategory[] = "loan-payments";
inline constexpr char kInvestmentsCategory[] = "investments";

// The expense lists' filter; the value with nothing set keeps everything.
struct TxFilter {
  std::optional<QString> categoryId;
  std::optional<QDate> dateFrom;  // first day kept
  std::optional<QDate> dateTo;    // last day kept, whatever the time of day
  std::optional<double> minAmount;
  std::optional<double> maxAmount;

  bool isActive() const { return categoryId || dateFrom || dateTo || minAmount || maxAmount; }
  // The passing expenses, in the given order.
  std::vector<ExpenseWithCategory> apply(const std::vector<ExpenseWithCategory>& items) const;
  bool operator==(const TxFilter&) const = default;
};

// The all-kinds filter of the month body: kinds shown and bounds on the
// compared amount (see passesBounds).
struct AllTxFilter {
  std::optional<double> minAmount;
  std::optional<double> maxAmount;
  bool showExpenses = true;
  bool showIncome = true;
  bool showReceived = true;
  bool showLoans = true;

  bool isActive() const {
    return minAmount || maxAmount || !showExpenses || !showIncome || !showReceived || !showLoans;
  }
  // Loan payments follow showLoans, every other expense showExpenses.
  bool showsExpenseKind(const std::optional<QString>& categoryId) const;
  bool passesBounds(double compared) const {
    return (!minAmount || compared >= *minAmount) && (!maxAmount || compared <= *maxAmount);
  }
  bool operator==(const AllTxFilter&) const = default;
};

// The search-bar category choice: nothing passes all, "__unspecified__" the
// items without a category, any other id that category.
bool categoryChoicePasses(const std::optional<QString>& itemCategoryId, const std::optional<QString>& choice);
// Whether the choice still lets kinds without categories (income) through.
inline bool choiceKeepsUncategorisedKinds(const std::optional<QString>& choice) {
  return !choice || *choice == QLatin1String(kUnspecifiedCategoryId);
}

// The search text as the bodies compare it: trimmed, lower case.
inline QString searchQuery(const QString& text) { return text.trimmed().toLower(); }
// A blank query passes everything.
inline bool textMatches(const QString& field, const QString& query) {
  return query.isEmpty() || field.toLower().contains(query);
}

// The chips of the search bar: the first item of each id names and colours
// it, sorted by label in plain code-unit order, "Not specified" last when
// an item without category exists.
struct CategoryOptionFields {
  const std::optional<QString>& id;
  const std::optional<QString>& name;
  const std::optional<QString>& color;
};
class CategoryOptionCollector {
 public:
  void add(const CategoryOptionFields& item);
  std::vector<TxSearchCategoryOption> finish();

 private:
  std::vector<TxSearchCategoryOption> options_;
  QSet<QString> seen_;
  bool unspecified_ = false;
};
template <class Item, class Fields>
std::vector<TxSearchCategoryOption> deriveCategoryOptions(const std::vector<Item>& items, Fields fields) {
  CategoryOptionCollector c;
  for (const Item& item : items) c.add(fields(item));
  return c.finish();
}
std::vector<TxSearchCategoryOption> deriveExpenseCategoryOptions(const std::vector<ExpenseWithCategory>& items);

// The expense filter sheet ("Filter Expenses").
class TxFilterSheet : public QWidget {
  Q_OBJECT
 public:
  explicit TxFilterSheet(const TxFilter& filter, QWidget* parent = nullptr);

  QLineEdit* minEdit() const { return min_; }
  QLineEdit* maxEdit() const { return max_; }
  QPushButton* clearAllButton() const { return clearAll_; }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* fromButton() const { return from_; }
  QPushButton* toButton() const { return to_; }
  const std::optional<QString>& categoryId() const { return categoryId_; }
  const std::optional<QDate>& dateFrom() const { return dateFrom_; }
  const std::optional<QDate>& dateTo() const { return dateTo_; }
  const std::vector<Category>& categories() const { return categories_; }
  bool isDirty() const;

  // What the pickers are opened with: initial day, first and last day.
  struct PickerBounds {
    QDate initial, first, last;
  };
  PickerBounds fromPickerBounds() const;
  PickerBounds toPickerBounds() const;
  void setDateFrom(std::optional<QDate> day);
  void setDateTo(std::optional<QDate> day);
  void setCategoryAnswer(const QString& id);  // "" clears
  void clearAll();
  TxFilter result() const;

 private:
  void refresh();
  void pickCategory();

  std::optional<QString> categoryId_;
  std::optional<QDate> dateFrom_, dateTo_;
  std::vector<Category> categories_;
  QWidget* categoryHost_;
  CategoryPickerField* categoryField_ = nullptr;
  QPushButton* from_;
  QPushButton* to_;
  QToolButton* clearDates_;
  QLineEdit* min_;
  QLineEdit* max_;
  QPushButton* clearAll_;
  QPushButton* apply_;
};

// The all-kinds filter sheet ("Filter Transactions").
class AllTxFilterSheet : public QWidget {
  Q_OBJECT
 public:
  explicit AllTxFilterSheet(const AllTxFilter& filter, QWidget* parent = nullptr);
  QLineEdit* minEdit() const { return min_; }
  QLineEdit* maxEdit() const { return max_; }
  QPushButton* clearAllButton() const { return clearAll_; }
  QPushButton* applyButton() const { return apply_; }
  // The type chips: Expenses, Income, Money Received, Loan Payments.
  QPushButton* typeChip(int index) const { return chips_[size_t(index)]; }
  bool isDirty() const;
  void clearAll();
  AllTxFilter result() const;

 private:
  void refresh();
  bool flags_[4];
  std::vector<QPushButton*> chips_;
  QLineEdit* min_;
  QLineEdit* max_;
  QPushButton* clearAll_;
  QPushButton* apply_;
};

// Open the sheet on the filter in force; onDone gets the new filter on
// "Apply Filters" and nothing when dismissed (keep the old one then).
ModalOverlay* showTxFilterSheet(QWidget* context, const TxFilter& filter,
                                std::function<void(std::optional<TxFilter>)> onDone);
ModalOverlay* showAllTxFilterSheet(QWidget* context, const AllTxFilter& filter,
                                   std::function<void(std::optional<AllTxFilter>)> onDone);

}  // namespace cw
