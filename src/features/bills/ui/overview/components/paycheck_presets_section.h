#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/paycheck_presets_table.h"
#include "core/schedule/semi_monthly_pay.h"

class QPushButton;

namespace cw::schedule {

// "YOUR PAYCHECKS": the active presets with their next pay date, each to
// log a paycheck from or edit, and a button to add a paycheck.
class PaycheckPresetsSection : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const PaycheckPreset&)> log;
    std::function<void(const PaycheckPreset&)> edit;
    std::function<void()> add;
  };
  using LastPayDate = std::function<std::optional<QDateTime>(const QString& presetId)>;
  // A semi-monthly preset's two pay days, as the schedule projects them.
  using PayDays = std::function<std::optional<SemiMonthlyDays>(const QString& presetId)>;

  PaycheckPresetsSection(const std::vector<PaycheckPreset>& presets, const LastPayDate& lastPayDateFor,
                         const QDateTime& now, Actions actions, const PayDays& payDaysFor = {},
                         QWidget* parent = nullptr);
  // The line under each preset's name, in order.
  QStringList presetLines() const;
  QPushButton* addButton() const { return add_; }

 private:
  QPushButton* add_;
};

// Logging opens the log-from-preset page, editing the preset form (a dialog
// on wide windows) and adding the paycheck form, all through their routes.
PaycheckPresetsSection::Actions routedPresetActions(QWidget* context);

}  // namespace cw::schedule
