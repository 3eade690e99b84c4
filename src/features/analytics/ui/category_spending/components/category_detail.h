#pragma once

#include <QColor>
#include <QWidget>
#include <QString>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace cw {

class CategorySpendingProvider;
struct CategorySpend;

// The bar colour of spent against a budget: over it, the error colour;
// above 90% amber; else green.
QColor budgetProgressColor(double spent, double budget);
// "$90.00 of $100.00 · $10.00 left" or "… · $20.00 over".
QString budgetProgressText(double spent, double budget);
// "Need · counts toward 50%" and so on; "No 50/30/20 group" otherwise.
QString budgetGroupLabel(const std::optional<QString>& group);

// Everything about the selected category of a provider: group, total and
// share, change, monthly trend, facts, monthly budget, top merchants, recent
// transactions and the edit/hide/show buttons. Rebuilt on every change of
// the provider; it keeps no state of its own.
class CategoryDetailPanel : public QWidget {
  Q_OBJECT
 public:
  explicit CategoryDetailPanel(CategorySpendingProvider& provider, QWidget* parent = nullptr);

  // Opens a category's transactions; the default pushes the transactions
  // screen as a page. Tests replace it.
  void setOpenAll(std::function<void(const CategorySpend&)> openAll) { openAll_ = std::move(openAll); }
  void rebuild();

 private:
  void openAll(const CategorySpend& row);

  CategorySpendingProvider& provider_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  std::function<void(const CategorySpend&)> openAll_;
};

}  // namespace cw
