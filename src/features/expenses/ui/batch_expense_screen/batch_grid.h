#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/app_config_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/merchant_category_map_table.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace cw {

class BatchExpenseScreen;
class BatchPendingRow;

// Values of the drop-down entries that are actions, never stored.
inline constexpr char kAddCategoryValue[] = "__add_category__";
inline constexpr char kAddSourceTypeValue[] = "__add_source_type__";

// Puts text in a formatted field as given, the way a program fills it in
// (an amount keeps "1234.50" without commas until it is edited).
void setTextAsGiven(QLineEdit* edit, const QString& text);

// The row's drop-down by mode and income flag: the credit type (card
// credit), the income type (bank income) or the category. The income type
// ends with "Add Type" when `withAddType`.
QComboBox* makeBatchRowDropDown(bool isCard, bool income, const std::vector<Category>& categories,
                                const QList<AppConfigDao::TextMap>& customTypes, bool withAddType,
                                const std::optional<QString>& categoryId, const QString& sourceType,
                                const QString& cashbackType);
// What a choice in that drop-down does. The two add entries are actions:
// the drop-down shows its former choice again before they run.
struct BatchDropDownActions {
  std::function<void(const std::optional<QString>&)> setCategory;
  std::function<void(const QString&)> setSourceType;
  std::function<void(const QString&)> setCashbackType;
  std::function<void()> addCategory;
  std::function<void()> addSourceType;
};
void connectBatchDropDown(QComboBox* combo, QObject* context, BatchDropDownActions actions);

// "Credit Type", "Income Type" or "Category".
QString batchDropDownLabel(bool isCard, bool income);

// The rows of the screen, as a table (wide) or one card per row (narrow).
// Holds no state: every change goes through the screen.
class BatchGrid : public QWidget {
  Q_OBJECT
 public:
  BatchGrid(BatchExpenseScreen* screen, bool narrow, QWidget* parent = nullptr);
  bool isNarrow() const { return narrow_; }
  // The widget showing the row (a table line's cells share a parent).
  QWidget* rowWidget(int index) const;

 private:
  QWidget* buildRowCells(BatchPendingRow* row, bool narrow);
  QWidget* dateCell(BatchPendingRow* row);
  QWidget* dropDown(BatchPendingRow* row);
  QWidget* addRowButton();

  BatchExpenseScreen* screen_;
  bool narrow_;
  std::vector<QWidget*> rowWidgets_;
};

// Learned merchants under the merchant field being typed in: at most 230 by
// 220, one line each. Keys stay with the field; a press picks.
class MerchantSuggestionPopup : public QFrame {
  Q_OBJECT
 public:
  explicit MerchantSuggestionPopup(BatchExpenseScreen* screen);
  ~MerchantSuggestionPopup() override;
  void showFor(BatchPendingRow* row, const std::vector<MerchantCategoryMapData>& maps);
  void dismiss();
  QStringList shownTexts() const;
  // Picks the shown suggestion at that line.
  void pick(int index);

 private:
  BatchExpenseScreen* screen_;
  BatchPendingRow* row_ = nullptr;
  // The merchant field of row_: the focus watch compares against it without
  // reaching into a row that may be going away.
  QPointer<QLineEdit> field_;
  QListWidget* list_;
  std::vector<MerchantCategoryMapData> shown_;
  QMetaObject::Connection focusWatch_;
};

}  // namespace cw
