#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/paycheck_presets_dao.h"
#include "features/income/alloc_draft.h"

namespace cw {

class AppDatabase;

using CodeChoices = std::vector<std::pair<QString, QString>>;  // (label, code)

// The preset editor's choices, in menu order. "other" exists only here: the
// income screens call it "Income".
const CodeChoices& presetIncomeTypeChoices();
const CodeChoices& presetFrequencyChoices();
// Labels of the preset list; a code outside the tables as stored.
QString presetIncomeTypeLabel(const QString& code);
QString presetFrequencyLabel(const QString& code);
// "Salary · Bi-weekly · $1,800.00 net", then " (gross $2,400.00)" when a
// typical gross is stored.
QString presetSummaryLine(const PaycheckPreset& preset);

// Allocation categories. The same code reads differently in each place:
// the editor's tile ("Bank split"), the log screen's row ("Deposit split"),
// the allocation dialog's menu ("Tax withholding") and the summary ("Tax
// withheld"). An unknown code reads as stored.
const QStringList& allocationCategoryCodes();  // the dialog's order, "se_tax" last
QString allocationTileLabel(const QString& category);
QString allocationRowLabel(const QString& category);
QString allocationMenuLabel(const QString& category);
QString allocationSummaryLabel(const QString& category);
// "investment" picks an investment account, "bank_split" and "se_tax" a bank account.
bool allocationNeedsTarget(const QString& category);

// The editor's typed values before they are checked.
struct PresetFormValues {
  QString name;
  QString employer;
  QString typicalGross;
  QString typicalNet;
  QString incomeType = QStringLiteral("salary");
  QString payFrequency = QStringLiteral("biweekly");
  std::optional<QString> primaryAccountId;
  bool selfEmployed = false;
};

// The values to store, or the message that stops the save ("Preset name is
// required", "Enter a valid typical net pay").
struct PresetFormCheck {
  enum class Field { none, name, typicalNet };
  std::optional<QString> error;
  Field field = Field::none;  // what the error is about
  PaycheckPresetInput input;
};
PresetFormCheck checkPresetForm(const PresetFormValues& values);

// Writes the preset, every draft in list order (sort order = position) and
// hides the stored allocations no longer listed, all in one transaction, so
// a failure leaves nothing and a retry writes one preset. Returns the
// preset's id.
QString savePaycheckPreset(AppDatabase& db, const std::optional<QString>& presetId, const PaycheckPresetInput& preset,
                           const std::vector<AllocDraft>& drafts);

// --- logging a paycheck from a preset ---

// An amount field's starting text: two decimals with grouping, empty when absent.
QString amountFieldText(const std::optional<double>& amount);

// A percentage with one decimal and no grouping: 6.25 -> "6.3".
QString percentOneDecimal(double percent);

// Percentages of a known gross follow the gross; everything else is fixed.
bool followsGross(const PaycheckAllocation& allocation);
// What the allocation's field starts at for this gross (cents).
double allocationAmountFor(const PaycheckAllocation& allocation, double gross);
// The field's text: the amount with two decimals and grouping, empty when
// it is not above 0.
QString allocationFieldText(double amount);
// "Tax", "Investment (6.0%)", "Deposit split (info only)".
QString allocationRowSubtitle(const PaycheckAllocation& allocation);
// The typed amounts that replace the preset's: only texts that read as a
// number above 0.
QHash<QString, double> amountOverrides(const std::vector<std::pair<QString, QString>>& idAndText);

// What the log screen hands to applyPreset, paid on `payDate`. Without a
// preset the paycheck is "salary" with no account.
PaycheckApplication paycheckFromPreset(const std::optional<PaycheckPreset>& preset, const QString& presetId,
                                       double gross, double net, const QString& incomeSource, const QString& notes,
                                       const QDateTime& payDate, QHash<QString, double> overrides);

}  // namespace cw
