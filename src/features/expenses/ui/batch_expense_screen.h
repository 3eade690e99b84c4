#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/merchant_category_map_table.h"
#include "features/expenses/batch_entry_logic.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace cw {

class BatchExpenseScreen;
class BatchGrid;
class BatchTotalsBar;
class BusySpinner;
class MerchantSuggestionPopup;
class ModalOverlay;
struct BatchParseEntry;
struct VisionRecord;

// One grid row: its two typed fields (which keep focus and caret across
// rebuilds of the grid) and the rest of its values.
class BatchPendingRow {
 public:
  BatchPendingRow(BatchExpenseScreen* screen, const BatchDefaults& defaults);
  ~BatchPendingRow();
  BatchPendingRow(const BatchPendingRow&) = delete;
  BatchPendingRow& operator=(const BatchPendingRow&) = delete;

  // merchant and amountText follow the fields.
  BatchRowData values;
  QLineEdit* merchantEdit() const { return merchant_; }
  QLineEdit* amountEdit() const { return amount_; }
  void setMerchantText(const QString& text);
  void setAmountText(const QString& text);

 private:
  friend class BatchExpenseScreen;
  QPointer<QLineEdit> merchant_;
  QPointer<QLineEdit> amount_;
  QObject* merchantKeys_ = nullptr;
  QObject* amountKeys_ = nullptr;
};

// Many transactions of one card or bank account typed in a grid (a table
// from 600 wide, cards below) and saved one by one or all together.
class BatchExpenseScreen : public QWidget {
  Q_OBJECT
 public:
  struct Args {
    std::optional<QString> bankAccountId;
    std::optional<QString> creditCardId;  // card mode when present
    std::optional<QString> accountLabel;
    bool asDialog = false;
  };
  static constexpr int kNarrowBelow = 600;
  static constexpr int kSnackMs = 4000;

  explicit BatchExpenseScreen(Args args, QWidget* parent = nullptr);
  ~BatchExpenseScreen() override;

  const BatchTarget& target() const { return target_; }
  bool isCard() const { return target_.isCard(); }
  bool isNarrow() const { return narrow_; }
  const std::vector<std::unique_ptr<BatchPendingRow>>& rows() const { return rows_; }
  BatchPendingRow* row(int index) const;
  int indexOf(const BatchPendingRow* row) const;
  const std::vector<Category>& categories() const { return categories_; }
  const QList<AppConfigDao::TextMap>& customSourceTypes() const { return customSourceTypes_; }
  const std::vector<MerchantCategoryMapData>& merchantMaps() const { return merchantMaps_; }
  const BatchDefaults& defaults() const { return defaults_; }
  bool isSaving() const { return saving_; }
  BatchGrid* grid() const { return grid_; }
  BatchTotalsBar* totalsBar() const { return totals_; }
  MerchantSuggestionPopup* suggestions() const { return suggestions_; }
  // The language-model entry: paste always, scan and chat when available.
  QToolButton* pasteButton() const { return paste_; }
  QToolButton* scanButton() const { return scan_; }
  QToolButton* chatButton() const { return chat_; }
  bool visionAvailable() const { return visionAvailable_; }
  bool chatAvailable() const { return chatAvailable_; }
  bool isAiBusy() const { return aiBusy_; }
  // Decides once which model entries show (the first show runs it).
  void checkAiAvailability();
  void openAiChat();
  void openExternalAiFlow();
  // Picks a receipt image and sends it to the vision model.
  void openVisionScan();
  void scanImage(const QByteArray& image);
  // Parsed items become new rows after the typed ones; blank rows go first.
  void addRowsFromChatEntries(const std::vector<BatchParseEntry>& entries);
  void addRowsFromVisionRecords(const std::vector<VisionRecord>& records);

  // Row operations (each redraws what changed).
  BatchPendingRow* addRow();
  void removeRow(BatchPendingRow* row);
  void stepDate(BatchPendingRow* row, int days);
  ModalOverlay* pickDate(BatchPendingRow* row);
  void setCategory(BatchPendingRow* row, const std::optional<QString>& id);
  void setSourceType(BatchPendingRow* row, const QString& code);
  void setCashbackType(BatchPendingRow* row, const QString& code);
  void setPending(BatchPendingRow* row, bool pending);
  void setIncome(BatchPendingRow* row, bool income);
  void onMerchantSelected(BatchPendingRow* row, const std::optional<QString>& categoryId);
  void addCategory(BatchPendingRow* row);
  ModalOverlay* addSourceType(BatchPendingRow* row);
  void openEditor(BatchPendingRow* row);
  // The batch defaults: the dialog, then what it gives back.
  ModalOverlay* openDefaults();
  void applyDefaults(const BatchDefaults& next);
  // A new custom income type for the row; an empty name adds nothing.
  void addSourceTypeNamed(BatchPendingRow* row, const QString& name);

  // Saving: one row, or every valid row (which closes the screen). Each
  // runs in one transaction; a failure is said and keeps every row.
  void saveSingleRow(BatchPendingRow* row);
  void saveAll();

  // Keyboard moves between the two typed columns.
  void attachKeyHandlers(BatchPendingRow* row, int index);
  bool handleKey(int index, int column, QKeyEvent* event);
  void onTab(int index, int column);
  void onTabReverse(int index, int column);
  void focusAt(int index, int column);

  // Redraws the totals bar; the grid only when `grid`.
  void refresh(bool grid = false);
  void close();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  QSize sizeHint() const override;

 private:
  void buildHeader(class QVBoxLayout* column);
  void rebuildGrid();
  void updateDefaultsButton();
  void loadCustomSourceTypes();
  void removeRows(const std::vector<BatchPendingRow*>& saved);
  void setAiBusy(bool busy);
  void updateAiButtons();
  void pickReceipt(int source);
  // Drops the blank rows and appends made ones, in one redraw.
  void appendParsedRows(std::vector<std::unique_ptr<BatchPendingRow>> made);

  BatchTarget target_;
  std::optional<QString> accountLabel_;
  bool asDialog_;
  bool narrow_ = false;
  bool saving_ = false;
  bool aiChecked_ = false;
  bool visionAvailable_ = false;
  bool chatAvailable_ = false;
  bool aiBusy_ = false;
  std::vector<std::unique_ptr<BatchPendingRow>> rows_;
  BatchDefaults defaults_;
  std::vector<Category> categories_;
  QList<AppConfigDao::TextMap> customSourceTypes_;
  std::vector<MerchantCategoryMapData> merchantMaps_;
  Subscription categoriesSub_;
  Subscription mapsSub_;

  QToolButton* defaultsButton_ = nullptr;
  QToolButton* paste_ = nullptr;
  QToolButton* scan_ = nullptr;
  QToolButton* chat_ = nullptr;
  BusySpinner* aiSpinner_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  BatchGrid* grid_ = nullptr;
  BatchTotalsBar* totals_ = nullptr;
  MerchantSuggestionPopup* suggestions_ = nullptr;
};

// The figures under the grid and the Save All button.
class BatchTotalsBar : public QWidget {
  Q_OBJECT
 public:
  explicit BatchTotalsBar(std::function<void()> onSaveAll, QWidget* parent = nullptr);
  void update(const BatchTotals& totals, bool saving);
  // The chips' texts as shown ("In: + $5.00"), in order.
  QStringList chipTexts() const;
  QPushButton* saveButton() const { return save_; }

 private:
  QWidget* chips_;
  class FlowLayout* flow_;
  QPushButton* save_;
  BusySpinner* spinner_;
};

// Lets the account pages open batch entry by class name.
void registerBatchExpenseScreen();

}  // namespace cw
