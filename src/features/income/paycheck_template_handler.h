#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/income/paycheck_form_state.h"
#include "shared/finance/paycheck_template.h"

namespace cw {

// Which of the three row sections a template takes (or the form can offer).
struct TemplateSections {
  bool splits = false;
  bool invContribs = false;
  bool deductions = false;
  bool any() const { return splits || invContribs || deductions; }
  bool operator==(const TemplateSections&) const = default;
};

// The templates a new paycheck's screen holds and the one last applied.
struct PaycheckTemplateState {
  std::vector<PaycheckTemplate> templates;
  std::optional<QString> activeName;
};

// Sections with rows to offer, filled in or not: contributions only while
// the investment switch is on.
TemplateSections offeredTemplateSections(const PaycheckFormState& form);

// The income amount a template is made from: none when unreadable or not
// above 0.
std::optional<double> templateNetAmount(const PaycheckFormState& form);

// The template the form's values make. Rows count only when filled in; an
// account the form does not list is left out, so no stale id is stored.
PaycheckTemplate buildPaycheckTemplate(const PaycheckFormState& form, double net, const QString& name,
                                       const TemplateSections& chosen);

// The trimmed employer, else the income type's label.
QString templateNameFor(const PaycheckFormState& form);

// Same amounts (each within a cent), type, employer and account as a stored
// one; names and sections are not compared.
bool isDuplicateTemplate(const std::vector<PaycheckTemplate>& templates, const PaycheckTemplate& candidate);

// Fills the form from a template. The pay date, notes, status and
// attachments stay as they are; the account changes only when the template
// names one the form lists.
void applyPaycheckTemplate(PaycheckFormState& form, PaycheckTemplateState& templates, const PaycheckTemplate& t);

// Empties the amounts, employer, notes and rows, dates the pay now and turns
// the investment switch off; the type and account stay.
void clearPaycheckTemplate(PaycheckFormState& form, PaycheckTemplateState& templates);

}  // namespace cw
