#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/transfers_dao.h"
#include "core/database/tables/merchant_category_map_table.h"

class QCheckBox;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace cw {

// The financial-independence number by the Rule of 25 from the last twelve
// months of expenses; read once when opened.
class RetirementCalculatorScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMonthsNeeded = 12;

  explicit RetirementCalculatorScreen(QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }
  const FireExpenseData& data() const { return data_; }

  // 25 × the annual expenses.
  static double fireNumber(double avgMonthly) { return 25.0 * avgMonthly * 12.0; }
  // Saved monthly over 25 years of 12 months.
  static double monthlySavingsNeeded(double avgMonthly) { return fireNumber(avgMonthly) / 300.0; }
  static QString missingMonthsTitle(int monthsWithData);
  static QString recordedMonthsText(int monthsWithData);

 private:
  QWidget* notReadyView() const;
  QWidget* resultView() const;

  FireExpenseData data_;
  bool loaded_ = false;
};

// The merchant-to-category mappings learned so far, with removal of one or all.
class LearnedMappingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LearnedMappingsScreen(QWidget* parent = nullptr);

  void setConfirmedOnly(bool on);
  bool confirmedOnly() const { return confirmedOnly_; }
  // The rows the list shows now (after the filter).
  std::vector<MerchantCategoryMapData> shownRows() const;
  // The category's name, or its raw id when no category has it.
  QString categoryLabel(const QString& categoryId) const;
  void resetAll();

 private:
  void rebuild();

  QStackedLayout* stack_;
  QWidget* emptyPage_;
  QWidget* listPage_;
  QVBoxLayout* list_;
  std::optional<std::vector<MerchantCategoryMapData>> rows_;
  std::map<QString, QString> names_;
  bool confirmedOnly_ = false;
  bool namesLoaded_ = false;
  Subscription rowsWatch_;
  Subscription namesWatch_;
};

// Expense / money-received pairs that look like transfers between the
// user's own accounts, linked as transfers on request.
class FindTransfersScreen : public QWidget {
  Q_OBJECT
 public:
  explicit FindTransfersScreen(QWidget* parent = nullptr);

  void load();
  void linkSelected();
  const std::vector<TransferCandidate>& candidates() const { return candidates_; }
  const QSet<QString>& selection() const { return selected_; }
  void setSelected(const QString& expenseId, bool on);
  bool isLinking() const { return linking_; }
  // "Linked 1 transfer" / "Linked 3 transfers".
  static QString linkedMessage(int count);

 private:
  void rebuild();
  void refreshButton();

  QStackedLayout* stack_;
  QVBoxLayout* body_;
  QPushButton* link_ = nullptr;
  std::vector<QCheckBox*> boxes_;
  std::vector<TransferCandidate> candidates_;
  QSet<QString> selected_;
  bool linking_ = false;
};

void registerToolScreens();

}  // namespace cw
