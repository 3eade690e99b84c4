#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/paycheck_allocations_table.h"
#include "core/database/tables/paycheck_presets_table.h"

namespace cw {

class AppDatabase;

struct PaycheckPresetInput {
  std::optional<QString> employer;
  QString incomeType;
  QString name;
  QString payFrequency;
  std::optional<QString> primaryAccountId;
  double typicalNet = 0;
  std::optional<double> typicalGross;
  bool isSelfEmployed = false;
};

struct PaycheckAllocationInput {
  bool autoApply = true;
  QString category;
  std::optional<double> employerMatch;
  std::optional<double> fixedAmount;
  std::optional<QString> id;  // none makes a new line
  bool isPercent = false;
  QString label;
  std::optional<double> percentOfGross;
  QString presetId;
  qint64 sortOrder = 0;
  QString type;
  std::optional<QString> targetAccountId;  // investment or bank account the line moves money to
};

struct PaycheckAllocationResolved {
  PaycheckAllocation allocation;
  double amount = 0;
};

struct PaycheckApplicationResult {
  std::vector<PaycheckAllocationResolved> applied;        // "Records created"
  std::vector<PaycheckAllocationResolved> referenceOnly;  // "For reference (no records created)"
};

struct PaycheckApplication {
  QHash<QString, double> amountOverrides;  // allocation id -> amount
  std::optional<QString> incomeSource;
  QString incomeType;
  std::optional<QString> notes;
  qint64 payDate = 0;
  double gross = 0;
  double net = 0;
  QString presetId;
  std::optional<QString> bankAccountId;
};

// Paycheck presets with their ordered allocation lines, and recording one
// paycheck from a preset.
class PaycheckPresetsDao {
 public:
  explicit PaycheckPresetsDao(AppDatabase& db) : db_(db) {}

  QString insertPreset(const PaycheckPresetInput& preset);
  void updatePreset(const QString& id, const PaycheckPresetInput& preset);
  void setActive(const QString& id, bool active);
  void archivePreset(const QString& id);
  std::optional<PaycheckPreset> getPreset(const QString& id);
  // Active, visible presets by name.
  std::vector<PaycheckPreset> getPresets();
  [[nodiscard]] Subscription watchPresets(dao::OnData<std::vector<PaycheckPreset>> onData,
                                          std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchAllPresets(dao::OnData<std::vector<PaycheckPreset>> onData,
                                             std::function<void(const std::exception&)> onError = {});
  std::vector<PaycheckAllocation> getAllocationsForPreset(const QString& presetId);
  QString upsertAllocation(const PaycheckAllocationInput& allocation);
  // Hides every visible allocation of the preset whose id is not kept (the
  // lines a user took out of the list); returns how many.
  int hideAllocationsExcept(const QString& presetId, const QStringList& keptIds);
  // The income period and every record of the applied lines, in one
  // transaction. A line that writes nothing is listed for reference.
  PaycheckApplicationResult applyPreset(const PaycheckApplication& paycheck);

  // Cents, halves away from zero.
  static double roundToCents(double value);

 private:
  bool applyInvestment(const PaycheckApplication& p, const PaycheckAllocation& line, double amount, qint64 now);
  bool applyTransfer(const PaycheckApplication& p, const PaycheckAllocation& line, double amount, qint64 now);

  AppDatabase& db_;
};

}  // namespace cw
