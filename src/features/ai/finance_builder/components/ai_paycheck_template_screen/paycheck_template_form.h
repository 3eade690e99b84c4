#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

// (value, label) pairs of a choice field.
using ChoiceList = std::vector<std::pair<QString, QString>>;

// The paycheck template editor's four income types ("Seasonal / Other" last).
const ChoiceList& templateIncomeTypes();
// The five pay frequencies, as both paycheck screens offer them.
const ChoiceList& payFrequencies();

// One of the four editor types stays; "freelance" becomes "gig"; anything
// else ("other" included) becomes "salary".
QString _sanitizeType(const QString& type);
// One of the five frequencies stays; anything else becomes "biweekly".
QString _sanitizeFreq(const QString& frequency);

// An account a contribution or split row can point at: a stored account's
// id or a discovered account's discovery id.
struct TemplateAccountChoice {
  QString id;
  QString label;
  bool operator==(const TemplateAccountChoice&) const = default;
};

// Stored accounts first ("name - institution" when there is one), then the
// session's discovered ones, labelled "<suggested name> (from import)".
std::vector<TemplateAccountChoice> investmentAccountChoices(const std::vector<InvestmentAccountWithSnapshot>& stored,
                                                            const std::vector<DiscoveredAccount>& discovered);
std::vector<TemplateAccountChoice> bankAccountChoices(const std::vector<BankAccountWithSnapshot>& stored,
                                                      const std::vector<DiscoveredAccount>& discovered);

// What the editor opens with: the candidate's values and lists.
struct PaycheckTemplateInput {
  QString source;
  double net = 0;
  std::optional<double> gross;
  QString incomeType;
  QString frequency;
  std::vector<DiscoveredAccount> investmentAccounts;
  std::vector<AiInvContrib> invContribs;
  std::vector<DiscoveredAccount> bankAccounts;
  std::vector<AiDeduction> deductions;
  std::vector<AiSplit> splits;
};

// What "Confirm Details" hands back. An absent source means the field was
// left empty; an absent list means its section was off or no row qualified.
struct PaycheckTemplateResult {
  std::optional<QString> source;
  double net = 0;
  double gross = 0;
  QString incomeType;
  QString frequency;
  std::optional<std::vector<AiInvContrib>> invContribs;
  std::optional<std::vector<AiDeduction>> deductions;
  std::optional<std::vector<AiSplit>> splits;
};

// The editor's rows. Texts are what the fields show; errors are the last
// validation's messages (empty when the field passed).
struct TemplateContribEntry {
  std::optional<QString> accountId;
  QString contribText;
  QString matchText;
  QString contribError;
  QString matchError;
};
struct TemplateDeductionEntry {
  QString labelText;
  QString amountText;
  QString labelError;
  QString amountError;
};
struct TemplateSplitEntry {
  std::optional<QString> accountId;
  QString amountText;
  QString amountError;
};

// Everything the paycheck template editor holds, without a widget: the
// screen binds its fields to it.
class PaycheckTemplateForm {
 public:
  explicit PaycheckTemplateForm(const PaycheckTemplateInput& input);

  QString netText, grossText, sourceText;
  QString netError, grossError;
  QString incomeType = QStringLiteral("salary");
  QString frequency = QStringLiteral("biweekly");

  const std::vector<TemplateAccountChoice>& investmentChoices() const { return invChoices_; }
  const std::vector<TemplateAccountChoice>& bankChoices() const { return bankChoices_; }
  void setInvestmentChoices(std::vector<TemplateAccountChoice> choices) { invChoices_ = std::move(choices); }
  void setBankChoices(std::vector<TemplateAccountChoice> choices) { bankChoices_ = std::move(choices); }

  bool contribOn() const { return contribOn_; }
  bool deductionOn() const { return deductionOn_; }
  bool splitOn() const { return splitOn_; }
  std::vector<TemplateContribEntry>& contribs() { return contribs_; }
  std::vector<TemplateDeductionEntry>& deductions() { return deductions_; }
  std::vector<TemplateSplitEntry>& splits() { return splits_; }
  const std::vector<TemplateContribEntry>& contribs() const { return contribs_; }
  const std::vector<TemplateDeductionEntry>& deductions() const { return deductions_; }
  const std::vector<TemplateSplitEntry>& splits() const { return splits_; }

  // The sections are shown only while they have choices (deductions always).
  bool showsContribSection() const { return !invChoices_.empty(); }
  bool showsSplitSection() const { return !bankChoices_.empty(); }
  bool canAddContrib() const { return contribs_.size() < invChoices_.size(); }
  bool canAddSplit() const { return splits_.size() < bankChoices_.size(); }

  // On with no rows adds one; off drops every row.
  void setContribOn(bool on);
  void setDeductionOn(bool on);
  void setSplitOn(bool on);
  void _addContrib();
  void _addDeduction();
  void _addSplit();
  // Removing the last row of a section switches it off.
  void _removeContrib(int index);
  void _removeDeduction(int index);
  void _removeSplit(int index);
  void setContribAccount(int index, const QString& id);
  void setSplitAccount(int index, const QString& id);

  // The choices a row offers: every account no other row of its section has.
  std::vector<TemplateAccountChoice> contribChoices(int index) const;
  std::vector<TemplateAccountChoice> splitChoices(int index) const;

  // Checks every shown field and stores its message; true when all pass.
  bool validate();
  // The values to hand back, or none when a shown field fails.
  std::optional<PaycheckTemplateResult> _save();

 private:
  std::vector<TemplateAccountChoice> invChoices_, bankChoices_;
  bool contribOn_ = false, deductionOn_ = false, splitOn_ = false;
  std::vector<TemplateContribEntry> contribs_;
  std::vector<TemplateDeductionEntry> deductions_;
  std::vector<TemplateSplitEntry> splits_;
};

}  // namespace cw
