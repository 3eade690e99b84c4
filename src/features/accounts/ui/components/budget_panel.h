#pragma once

#include <QHash>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/categories_table.h"

class QVBoxLayout;

namespace cw {

// One category with its budget, or a recommendation; tapping edits the
// budget, the swap icon changes the 50/30/20 group.
class BudgetCategoryTile : public QWidget {
  Q_OBJECT
 public:
  BudgetCategoryTile(Category category, std::optional<double> recommended, QWidget* parent = nullptr);
  const Category& category() const { return category_; }
  QString subtitle() const;
  void openBudgetDialog();
  void showGroupPicker();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Category category_;
  std::optional<double> recommended_;
};

// One 50/30/20 group: its categories and how many have a budget.
class BudgetGroupSection : public QFrame {
  Q_OBJECT
 public:
  BudgetGroupSection(const QString& title, const QString& targetLabel, const QColor& color, const QString& description,
                     const std::vector<Category>& categories, const QHash<QString, double>& averages,
                     QWidget* parent = nullptr);
  QString title() const { return title_; }
  QString countText() const { return countText_; }

 private:
  QString title_;
  QString countText_;
};

// The categories sorted into Needs, Wants, Savings and Unclassified, each
// with its budget; "View Budget Progress" opens the progress screen.
class BudgetPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BudgetPanel(QWidget* parent = nullptr);
  ~BudgetPanel() override;
  QList<BudgetGroupSection*> sections() const;
  const QHash<QString, double>& averages() const { return averages_; }

 private:
  void rebuild();

  Subscription sub_;
  std::optional<std::vector<Category>> categories_;
  QHash<QString, double> averages_;
  QVBoxLayout* holder_;
  QWidget* body_ = nullptr;
};

}  // namespace cw
