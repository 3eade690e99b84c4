#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"

namespace cw {

class ChipButton;
class ModalOverlay;

// A short row of institution chips for one-tap choice, "Other" when that
// is the choice, and "Browse all". Every choice goes to onChanged at once.
class InstitutionPicker : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    std::optional<QString> selectedId;
    std::vector<FinancialInstitution> shortList;
    std::vector<FinancialInstitution> allInstitutions;
    std::function<void(std::optional<QString>)> onChanged;
    QString label;
    std::optional<QString> otherValue;
    bool allowNone = false;
  };

  explicit InstitutionPicker(Config config, QWidget* parent = nullptr);
  // Ids of the chips in order ("" stands for "Other").
  QStringList chipIds() const;
  ModalOverlay* openBrowseAll();

 private:
  void tapChip(const QString& id, bool selected);

  Config config_;
  std::vector<ChipButton*> chips_;
};

}  // namespace cw
