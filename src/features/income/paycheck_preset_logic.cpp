/*
 * Turns preset codes into display text, checks and stores the preset editor's values, and prepares
 * the paycheck logged from a preset. The category labels come from one table, whose order is also
 * the order of the code list. On the editing side, checkPresetForm produces the input that
 * savePaycheckPreset writes together with the allocation drafts. On the logging side,
 * allocationAmountFor works out an amount from the gross, amountOverrides collects what was typed
 * over such amounts, and paycheckFromPreset packs the result. Apart from the save, the functions
 * touch no database.
 */
#include "features/income/paycheck_preset_logic.h"

#include <QDateTime>
#include <array>

#include "core/database/app_database.h"
#include "shared/utils/amount_parser.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

// The texts are read back as Latin-1, so a character outside that set would show up garbled.
struct CategoryWords {
  const char* code;
  const char* tile;
  const char* row;
  const char* menu;
  const char* summary;
};

// Row order matters, because allocationCategoryCodes hands the codes out in this order. The size
// is written by hand: a seventh row does not compile until it is raised, and raising it without
// adding a row leaves null pointers that the lookup would read.
constexpr std::array<CategoryWords, 6> kCategories{{
    {"pretax", "Pre-tax", "Pre-tax", "Pre-tax deduction", "Pre-tax deduction"},
    {"tax", "Tax", "Tax", "Tax withholding", "Tax withheld"},
    {"investment", "Investment", "Investment", "Investment contribution", "Investment contribution"},
    {"bank_split", "Bank split", "Deposit split", "Direct deposit split", "Direct deposit split"},
    {"posttax", "Post-tax", "Post-tax", "Post-tax deduction", "Post-tax deduction"},
    {"se_tax", "SE tax", "SE tax", "SE tax set-aside", "SE tax set-aside"},
}};

// The pointer leads into the constant table, so it stays valid for the whole run; null means the
// code has no row.
const CategoryWords* categoryWords(const QString& code) {
  for (const CategoryWords& w : kCategories)
    if (code == QLatin1String(w.code)) return &w;
  return nullptr;
}

// Pick chooses which of the row's texts to use, so the four label functions share one lookup and
// one fallback, the code itself.
template <class Pick>
QString categoryText(const QString& code, Pick pick) {
  const CategoryWords* w = categoryWords(code);
  return w ? QString::fromLatin1(pick(*w)) : code;
}

QString labelFor(const CodeChoices& choices, const QString& code, const QString& fallback) {
  for (const auto& [label, c] : choices)
    if (c == code) return label;
  return fallback;
}

}  // namespace

const CodeChoices& presetIncomeTypeChoices() {
  static const CodeChoices choices{{QStringLiteral("Salary"), QStringLiteral("salary")},
                                   {QStringLiteral("Gig / Freelance"), QStringLiteral("gig")},
                                   {QStringLiteral("Retirement"), QStringLiteral("retirement")},
                                   {QStringLiteral("Seasonal"), QStringLiteral("seasonal")},
                                   {QStringLiteral("Other"), QStringLiteral("other")}};
  return choices;
}

const CodeChoices& presetFrequencyChoices() {
  static const CodeChoices choices{{QStringLiteral("Weekly"), QStringLiteral("weekly")},
                                   {QStringLiteral("Bi-weekly"), QStringLiteral("biweekly")},
                                   {QStringLiteral("Semi-monthly"), QStringLiteral("semimonthly")},
                                   {QStringLiteral("Monthly"), QStringLiteral("monthly")},
                                   {QStringLiteral("Irregular"), QStringLiteral("irregular")}};
  return choices;
}

QString presetIncomeTypeLabel(const QString& code) {
  // The list says "Gig" where the editor's menu says "Gig / Freelance".
  if (code == QLatin1String("gig")) return QStringLiteral("Gig");
  // Passing the code as its own fallback lets a stored value outside the table still show as
  // something readable.
  return labelFor(presetIncomeTypeChoices(), code, code);
}

QString presetFrequencyLabel(const QString& code) { return labelFor(presetFrequencyChoices(), code, code); }

QString presetSummaryLine(const PaycheckPreset& preset) {
  QString line = presetIncomeTypeLabel(preset.incomeType) + QStringLiteral(" · ") +
                 presetFrequencyLabel(preset.payFrequency) + QStringLiteral(" · ") +
                 formatCurrency(preset.typicalNet) + QStringLiteral(" net");
  if (preset.typicalGross)
    line += QStringLiteral(" (gross ") + formatCurrency(*preset.typicalGross) + u')';
  return line;
}

const QStringList& allocationCategoryCodes() {
  // The lambda runs once, on the first call; later calls return the same list, so the reference
  // stays valid.
  static const QStringList codes = [] {
    QStringList out;
    for (const CategoryWords& w : kCategories) out << QString::fromLatin1(w.code);
    return out;
  }();
  return codes;
}

QString allocationTileLabel(const QString& c) {
  return categoryText(c, [](const CategoryWords& w) { return w.tile; });
}
QString allocationRowLabel(const QString& c) {
  return categoryText(c, [](const CategoryWords& w) { return w.row; });
}
QString allocationMenuLabel(const QString& c) {
  return categoryText(c, [](const CategoryWords& w) { return w.menu; });
}
QString allocationSummaryLabel(const QString& c) {
  return categoryText(c, [](const CategoryWords& w) { return w.summary; });
}

bool allocationNeedsTarget(const QString& c) {
  return c == QLatin1String("investment") || c == QLatin1String("bank_split") || c == QLatin1String("se_tax");
}

// Stops at the first failing field, name before net pay, so one message and one field are reported
// at a time. The input is filled only after both checks pass; on an error it still holds its
// defaults.
PresetFormCheck checkPresetForm(const PresetFormValues& v) {
  PresetFormCheck check;
  const QString name = v.name.trimmed();
  if (name.isEmpty()) {
    check.error = QStringLiteral("Preset name is required");
    check.field = PresetFormCheck::Field::name;
    return check;
  }
  const std::optional<double> net = tryParseAmount(v.typicalNet);
  // Text that does not parse and an amount of 0 or less get the same message.
  if (!net || *net <= 0) {
    check.error = QStringLiteral("Enter a valid typical net pay");
    check.field = PresetFormCheck::Field::typicalNet;
    return check;
  }
  PaycheckPresetInput& in = check.input;
  in.name = name;
  in.employer = trimmedOrNone(v.employer);
  in.incomeType = v.incomeType.isEmpty() ? QStringLiteral("salary") : v.incomeType;
  in.payFrequency = v.payFrequency.isEmpty() ? QStringLiteral("biweekly") : v.payFrequency;
  in.primaryAccountId = v.primaryAccountId;
  in.typicalNet = *net;
  // Gross is optional: blank or unparsable text is stored as no gross and raises no error.
  in.typicalGross = tryParseAmount(v.typicalGross);
  in.isSelfEmployed = v.selfEmployed;
  return check;
}

QString savePaycheckPreset(AppDatabase& db, const std::optional<QString>& presetId, const PaycheckPresetInput& preset,
                           const std::vector<AllocDraft>& drafts) {
  PaycheckPresetsDao& dao = db.dao<PaycheckPresetsDao>();
  return db.transaction([&] {
    QString id;
    if (presetId) {
      id = *presetId;
      dao.updatePreset(id, preset);
    } else {
      // The preset row has to exist before the loop, since each allocation is written with its id.
      id = dao.insertPreset(preset);
    }
    QStringList kept;
    for (size_t i = 0; i < drafts.size(); ++i) {
      const AllocDraft& d = drafts[i];
      PaycheckAllocationInput a;
      a.id = d.id;
      a.presetId = id;
      // The position in the list becomes the sort order, so the first draft gets 0 and reordering
      // the drafts is enough to reorder the stored rows.
      a.sortOrder = qint64(i);
      a.category = d.category;
      a.type = d.type;
      a.label = d.label;
      // Only the value matching the draft's mode is stored. A draft holding both 150.00 and 6
      // percent, with isPercent set, is written with 6 percent and no fixed amount.
      a.fixedAmount = d.isPercent ? std::nullopt : d.fixedAmount;
      a.percentOfGross = d.isPercent ? d.percentOfGross : std::nullopt;
      a.isPercent = d.isPercent;
      a.targetAccountId = d.targetAccountId;
      a.employerMatch = d.employerMatch;
      a.autoApply = d.autoApply;
      kept << dao.upsertAllocation(a);
    }
    // Has to follow the loop: an allocation whose id is not yet in the kept list would count as
    // removed and be hidden.
    dao.hideAllocationsExcept(id, kept);
    return id;
  });
}

QString amountFieldText(const std::optional<double>& amount) {
  return amount ? ThousandsInputFormatter::format(*amount) : QString();
}

// The digits are formatted without a sign, so the minus is put back by hand: -6.25 gives "-6.3".
QString percentOneDecimal(double percent) {
  const QString digits = formatFixedMagnitude(percent, 1);
  return percent < 0 ? u'-' + digits : digits;
}

// Both the flag and a stored percentage are required, which is what makes it valid for callers to
// dereference percentOfGross after this returns true.
bool followsGross(const PaycheckAllocation& a) { return a.isPercent == 1 && a.percentOfGross.has_value(); }

double allocationAmountFor(const PaycheckAllocation& a, double gross) {
  // For 6 percent of a gross of 2,400.00 this is 6 / 100 * 2400 = 144.00, rounded to whole cents.
  if (followsGross(a)) return PaycheckPresetsDao::roundToCents(*a.percentOfGross / 100.0 * gross);
  // A percent row without a percentage also ends up here; with no fixed amount either it yields 0,
  // which allocationFieldText shows as an empty field.
  return a.fixedAmount.value_or(0.0);
}

QString allocationFieldText(double amount) {
  return amount > 0 ? ThousandsInputFormatter::format(amount) : QString();
}

QString allocationRowSubtitle(const PaycheckAllocation& a) {
  QString line = allocationRowLabel(a.category);
  if (followsGross(a)) line += QStringLiteral(" (") + percentOneDecimal(*a.percentOfGross) + QStringLiteral("%)");
  // Both suffixes can appear together, as in "Investment (6.0%) (info only)".
  if (a.autoApply != 1) line += QStringLiteral(" (info only)");
  return line;
}

QHash<QString, double> amountOverrides(const std::vector<std::pair<QString, QString>>& idAndText) {
  QHash<QString, double> out;
  for (const auto& [id, text] : idAndText) {
    // Blank or unreadable text adds no entry. If an id occurs twice, the later accepted amount
    // replaces the earlier one.
    const std::optional<double> v = tryParseAmount(text);
    if (v && *v > 0) out.insert(id, *v);
  }
  return out;
}

PaycheckApplication paycheckFromPreset(const std::optional<PaycheckPreset>& preset, const QString& presetId,
                                       double gross, double net, const QString& incomeSource, const QString& notes,
                                       const QDateTime& payDate, QHash<QString, double> overrides) {
  PaycheckApplication p;
  p.amountOverrides = std::move(overrides);
  p.incomeSource = trimmedOrNone(incomeSource);
  // The preset is optional, but presetId is passed on either way; only the income type and the
  // account depend on the preset being present.
  p.incomeType = preset ? preset->incomeType : QStringLiteral("salary");
  p.notes = trimmedOrNone(notes);
  // Today's paycheck keeps the moment it is logged, as every form's row of
  // today does; another day's is that day's midnight.
  p.payDate = todayStamp(payDate.date(), payDate).value_or(localMidnight(payDate.date())).toMSecsSinceEpoch();
  p.gross = gross;
  p.net = net;
  p.presetId = presetId;
  p.bankAccountId = preset ? preset->primaryAccountId : std::nullopt;
  return p;
}

}  // namespace cw
