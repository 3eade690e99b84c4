/*
 * Holds the paycheck template editor's state and rules apart from widgets. The constructor turns
 * the input's numbers into formatted field texts, the row methods edit three lists of rows, and
 * the save step validates the texts before parsing them back into numbers. Each list has an on
 * flag that the setters and removals keep in step with its rows. The account choices are not taken
 * from the constructor's input: they must be set separately, and until then the contribution and
 * split sections count as hidden. Rows are addressed by position, so an index held from before a
 * removal may point at another row.
 */
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/paycheck_template_form.h"

#include <algorithm>

#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

// Compares the stored value, not the label, and is case-sensitive: "salary" is found, "Salary" is
// not.
bool templateHasValue(const ChoiceList& list, const QString& value) {
  return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.first == value; });
}

// An institution that is present but empty is treated like an absent one, which avoids a label
// ending in a bare dash.
QString templateAccountLabel(const QString& name, const std::optional<QString>& institution) {
  if (!institution || institution->isEmpty()) return name;
  return name + QStringLiteral(" - ") + *institution;
}

void addTemplateDiscovered(std::vector<TemplateAccountChoice>& out, const std::vector<DiscoveredAccount>& discovered) {
  for (const DiscoveredAccount& a : discovered)
    out.push_back({a.discoveryId, a.suggestedName + QStringLiteral(" (from import)")});
}

// "Enter amount" when blank, "Enter a valid amount" unless above 0.
QString templateRequiredAmountError(const QString& text) {
  // Blank is tested before parsing so that an untouched field gets its own message. The empty
  // string returned at the end means the field passed.
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter amount");
  const std::optional<double> v = tryParseAmount(text);
  if (!v || *v <= 0) return QStringLiteral("Enter a valid amount");
  return {};
}

double templateParsedOr(const QString& text, double fallback) { return tryParseAmount(text).value_or(fallback); }

// Leaves out accounts held by other rows but keeps the row's own, so its current choice can still
// be shown. With choices A, B, C and rows holding A and B, row 1 is offered B and C. A row without
// an account blocks nothing, because an unset id equals no choice.
template <class Entry>
std::vector<TemplateAccountChoice> templateOfferedFor(const std::vector<TemplateAccountChoice>& choices,
                                              const std::vector<Entry>& rows, int index) {
  std::vector<TemplateAccountChoice> out;
  for (const TemplateAccountChoice& c : choices) {
    bool taken = false;
    for (int i = 0; i < int(rows.size()); ++i)
      if (i != index && rows[size_t(i)].accountId == c.id) taken = true;
    if (!taken) out.push_back(c);
  }
  return out;
}

// Preselects the account when there is exactly one to pick; with none or several the row starts
// without one.
template <class Entry>
Entry newTemplateAccountRow(const std::vector<TemplateAccountChoice>& choices) {
  Entry e;
  if (choices.size() == 1) e.accountId = choices.front().id;
  return e;
}

// An index outside the list is ignored. Later rows move down by one, and losing the last row
// clears the flag, so a section is not left on and empty by a removal.
template <class Entry>
void removeTemplateRow(std::vector<Entry>& rows, int index, bool& on) {
  if (index < 0 || index >= int(rows.size())) return;
  rows.erase(rows.begin() + index);
  if (rows.empty()) on = false;
}

}  // namespace

// The values are what the form stores and hands back; the labels are only for display.
// _sanitizeType accepts exactly the values listed here, so adding an entry also widens what it
// lets through.
const ChoiceList& templateIncomeTypes() {
  static const ChoiceList k = {{QStringLiteral("salary"), QStringLiteral("Salary / W-2")},
                               {QStringLiteral("gig"), QStringLiteral("Gig / Freelance")},
                               {QStringLiteral("retirement"), QStringLiteral("Retirement")},
                               {QStringLiteral("seasonal"), QStringLiteral("Seasonal / Other")}};
  return k;
}

const ChoiceList& payFrequencies() {
  static const ChoiceList k = {{QStringLiteral("weekly"), QStringLiteral("Weekly")},
                               {QStringLiteral("biweekly"), QStringLiteral("Bi-weekly")},
                               {QStringLiteral("semimonthly"), QStringLiteral("Semi-monthly")},
                               {QStringLiteral("monthly"), QStringLiteral("Monthly")},
                               {QStringLiteral("irregular"), QStringLiteral("Irregular")}};
  return k;
}

// Keeps the form's type within the listed values. "freelance" is not one of them, so it is mapped
// by hand; without that line it would end as "salary".
QString _sanitizeType(const QString& type) {
  if (templateHasValue(templateIncomeTypes(), type)) return type;
  if (type == QLatin1String("freelance")) return QStringLiteral("gig");
  return QStringLiteral("salary");
}

QString _sanitizeFreq(const QString& frequency) {
  return templateHasValue(payFrequencies(), frequency) ? frequency : QStringLiteral("biweekly");
}

std::vector<TemplateAccountChoice> investmentAccountChoices(const std::vector<InvestmentAccountWithSnapshot>& stored,
                                                            const std::vector<DiscoveredAccount>& discovered) {
  std::vector<TemplateAccountChoice> out;
  for (const InvestmentAccountWithSnapshot& a : stored)
    out.push_back({a.account.id, templateAccountLabel(a.account.name, a.account.institution)});
  addTemplateDiscovered(out, discovered);
  return out;
}

std::vector<TemplateAccountChoice> bankAccountChoices(const std::vector<BankAccountWithSnapshot>& stored,
                                                      const std::vector<DiscoveredAccount>& discovered) {
  std::vector<TemplateAccountChoice> out;
  for (const BankAccountWithSnapshot& a : stored) out.push_back({a.id, templateAccountLabel(a.name, a.institution)});
  addTemplateDiscovered(out, discovered);
  return out;
}

// Blank texts stand for absent values: no gross leaves its field empty, and an employer match of 0
// leaves the match empty instead of showing a zero. An empty account reference becomes an unset
// account. Account references are kept without checking them against the choices, which are still
// empty at this point.
PaycheckTemplateForm::PaycheckTemplateForm(const PaycheckTemplateInput& input)
    : netText(ThousandsInputFormatter::format(input.net)),
      grossText(input.gross ? ThousandsInputFormatter::format(*input.gross) : QString()),
      sourceText(input.source),
      incomeType(_sanitizeType(input.incomeType)),
      frequency(_sanitizeFreq(input.frequency)) {
  for (const AiInvContrib& c : input.invContribs) {
    TemplateContribEntry e;
    if (!c.accountRef.isEmpty()) e.accountId = c.accountRef;
    e.contribText = ThousandsInputFormatter::format(c.employeeContrib);
    if (c.employerMatch > 0) e.matchText = ThousandsInputFormatter::format(c.employerMatch);
    contribs_.push_back(std::move(e));
  }
  // A section opens switched on exactly when the input brought rows for it; the same holds for
  // deductions and splits below.
  contribOn_ = !contribs_.empty();
  for (const AiDeduction& d : input.deductions)
    deductions_.push_back({d.label, ThousandsInputFormatter::format(d.amount), {}, {}});
  deductionOn_ = !deductions_.empty();
  for (const AiSplit& s : input.splits) {
    TemplateSplitEntry e;
    if (!s.accountRef.isEmpty()) e.accountId = s.accountRef;
    e.amountText = ThousandsInputFormatter::format(s.amount);
    splits_.push_back(std::move(e));
  }
  splitOn_ = !splits_.empty();
}

// Switching on a section that already has rows leaves them alone. The first row is built from the
// current choices, so the choices must be set beforehand for a sole account to be preselected.
// Switching off discards what was typed, so switching on again starts afresh.
void PaycheckTemplateForm::setContribOn(bool on) {
  if (!on) contribs_.clear();
  else if (contribs_.empty()) contribs_.push_back(newTemplateAccountRow<TemplateContribEntry>(invChoices_));
  contribOn_ = on;
}

void PaycheckTemplateForm::setDeductionOn(bool on) {
  if (!on) deductions_.clear();
  else if (deductions_.empty()) deductions_.emplace_back();
  deductionOn_ = on;
}

void PaycheckTemplateForm::setSplitOn(bool on) {
  if (!on) splits_.clear();
  else if (splits_.empty()) splits_.push_back(newTemplateAccountRow<TemplateSplitEntry>(bankChoices_));
  splitOn_ = on;
}

// Only the first row can get the sole account preselected; later rows start blank, so two rows do
// not begin with the same account. The number of choices is not checked here: callers ask
// canAddContrib() first. The on flag is left as it is.
void PaycheckTemplateForm::_addContrib() {
  contribs_.push_back(contribs_.empty() ? newTemplateAccountRow<TemplateContribEntry>(invChoices_) : TemplateContribEntry{});
}

void PaycheckTemplateForm::_addDeduction() { deductions_.emplace_back(); }

void PaycheckTemplateForm::_addSplit() {
  splits_.push_back(splits_.empty() ? newTemplateAccountRow<TemplateSplitEntry>(bankChoices_) : TemplateSplitEntry{});
}

void PaycheckTemplateForm::_removeContrib(int index) { removeTemplateRow(contribs_, index, contribOn_); }
void PaycheckTemplateForm::_removeDeduction(int index) { removeTemplateRow(deductions_, index, deductionOn_); }
void PaycheckTemplateForm::_removeSplit(int index) { removeTemplateRow(splits_, index, splitOn_); }

// Ignores an index with no row. Whether another row already has the account is not checked here;
// that rule rests on offering only what contribChoices() returns.
void PaycheckTemplateForm::setContribAccount(int index, const QString& id) {
  if (index >= 0 && index < int(contribs_.size())) contribs_[size_t(index)].accountId = id;
}

void PaycheckTemplateForm::setSplitAccount(int index, const QString& id) {
  if (index >= 0 && index < int(splits_.size())) splits_[size_t(index)].accountId = id;
}

std::vector<TemplateAccountChoice> PaycheckTemplateForm::contribChoices(int index) const {
  return templateOfferedFor(invChoices_, contribs_, index);
}

std::vector<TemplateAccountChoice> PaycheckTemplateForm::splitChoices(int index) const {
  return templateOfferedFor(bankChoices_, splits_, index);
}

// Runs through all shown fields without stopping at the first failure, so one pass gives every
// failing field its message. The source text is not checked, since it may be blank.
bool PaycheckTemplateForm::validate() {
  bool ok = true;
  // Writes the slot even when the message is empty, which clears an error left from an earlier
  // pass. The result can only go from true to false, so a later passing field cannot hide a
  // failure.
  auto note = [&ok](QString& slot, QString message) {
    if (!message.isEmpty()) ok = false;
    slot = std::move(message);
  };
  const std::optional<double> net = tryParseAmount(netText);
  if (netText.trimmed().isEmpty()) note(netError, QStringLiteral("Income amount is required"));
  else if (!net || *net <= 0) note(netError, QStringLiteral("Enter a valid amount"));
  else note(netError, {});

  // Gross is optional, and it is compared with net only when net itself is valid. For a net of
  // 2000, a gross of 1500 fails, while 2000 passes because equal amounts are allowed.
  QString grossMessage;
  if (!grossText.trimmed().isEmpty()) {
    const std::optional<double> gross = tryParseAmount(grossText);
    if (!gross || *gross <= 0) grossMessage = QStringLiteral("Enter a valid amount");
    else if (net && *net > 0 && *gross < *net) grossMessage = QStringLiteral("Gross cannot be less than take-home");
  }
  note(grossError, grossMessage);

  // Rows of a hidden section are not on screen, so nothing of them is checked.
  if (contribOn_ && showsContribSection())
    for (TemplateContribEntry& c : contribs_) {
      note(c.contribError, templateRequiredAmountError(c.contribText));
      // The match may be blank or 0, unlike the contribution, which must be above 0.
      QString matchMessage;
      if (!c.matchText.trimmed().isEmpty()) {
        const std::optional<double> match = tryParseAmount(c.matchText);
        if (!match || *match < 0) matchMessage = QStringLiteral("Enter a valid amount");
      }
      note(c.matchError, matchMessage);
    }
  if (deductionOn_)
    for (TemplateDeductionEntry& d : deductions_) {
      note(d.labelError, d.labelText.trimmed().isEmpty() ? QStringLiteral("Enter a label") : QString());
      note(d.amountError, templateRequiredAmountError(d.amountText));
    }
  if (splitOn_ && showsSplitSection())
    for (TemplateSplitEntry& s : splits_) note(s.amountError, templateRequiredAmountError(s.amountText));
  return ok;
}

// Returns nothing until validate() passes, leaving its messages in the form for display. After
// that the net text is known to parse to an amount above 0.
std::optional<PaycheckTemplateResult> PaycheckTemplateForm::_save() {
  if (!validate()) return std::nullopt;
  PaycheckTemplateResult r;
  r.net = templateParsedOr(netText, 0);
  // A blank gross is handed back as the net amount: a net of 2000 without a gross gives 2000 for
  // both.
  r.gross = grossText.trimmed().isEmpty() ? r.net : templateParsedOr(grossText, r.net);
  const QString source = sourceText.trimmed();
  if (!source.isEmpty()) r.source = source;
  r.incomeType = incomeType;
  r.frequency = frequency;
  // Only the on flag is tested here, while validate() skips hidden rows, so texts may be unchecked
  // at this point. Unparsable amounts therefore count as 0, and a row is kept only with an account
  // and an amount above 0.
  if (contribOn_) {
    std::vector<AiInvContrib> out;
    for (const TemplateContribEntry& c : contribs_) {
      const double amount = templateParsedOr(c.contribText, 0);
      if (c.accountId && amount > 0) out.push_back({*c.accountId, amount, templateParsedOr(c.matchText, 0)});
    }
    if (!out.empty()) r.invContribs = std::move(out);
  }
  if (deductionOn_) {
    std::vector<AiDeduction> out;
    for (const TemplateDeductionEntry& d : deductions_) {
      const double amount = templateParsedOr(d.amountText, 0);
      if (!d.labelText.trimmed().isEmpty() && amount > 0) out.push_back({d.labelText.trimmed(), amount});
    }
    if (!out.empty()) r.deductions = std::move(out);
  }
  if (splitOn_) {
    std::vector<AiSplit> out;
    for (const TemplateSplitEntry& s : splits_) {
      const double amount = templateParsedOr(s.amountText, 0);
      // A split without an account is kept, with an empty reference. The constructor turns such a
      // reference back into an unset account, so the row survives reopening.
      if (amount > 0) out.push_back({s.accountId.value_or(QString()), amount});
    }
    if (!out.empty()) r.splits = std::move(out);
  }
  return r;
}

}  // namespace cw
