#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "features/income/income_entry.h"

namespace cw {

// The income screen's side panel for one entry as it was selected: title,
// amount, type, date, account and gross, with Edit and Archive. It never
// closes itself: the owner decides through onClose and onArchived.
class IncomeDetailPanel : public QWidget {
  Q_OBJECT
 public:
  IncomeDetailPanel(income::IncomeEntry entry, std::optional<QString> accountName, std::function<void()> onClose,
                    std::function<void()> onArchived, QWidget* parent = nullptr);

  const income::IncomeEntry& entry() const { return entry_; }
  QString detailValue(const QString& label) const;

  void edit();
  void archive();

 private:
  income::IncomeEntry entry_;
  std::function<void()> onClose_;
  std::function<void()> onArchived_;
};

}  // namespace cw
