#pragma once

#include <QString>

#include "features/ai/finance_builder/components/ai_paycheck_template_screen/paycheck_template_form.h"

namespace cw {

class FinanceBuilderProvider;

// The review card's five income types ("Other" included).
const ChoiceList& reviewIncomeTypes();

// "We found N income source(s) with large amounts ($1,000+) that may be
// paychecks." ("s" unless exactly 1).
QString paycheckReviewHeading(int candidateCount);
// The label of a frequency; "Irregular" for anything but the first four.
QString frequencyLabel(const QString& frequency);
// "N occurrence(s)  ·  avg $X  ·  Label".
QString paycheckSummaryLine(const PaycheckCandidate& candidate);

// The editor's opening values: the candidate's own and the session's
// discovered bank and investment accounts (none without a session).
PaycheckTemplateInput paycheckTemplateInput(const PaycheckCandidate& candidate, const BuilderSession* session);

// Hands the confirmed editor values to the candidate through its setters,
// in order: source, net, gross, type, frequency, contributions, deductions,
// splits. An absent source changes nothing; an absent list empties the
// candidate's list, since the editor was given the whole list and its rows
// were all removed (or none qualified).
void applyPaycheckTemplateResult(FinanceBuilderProvider& provider, const QString& candidateId,
                                 const PaycheckTemplateResult& result);

}  // namespace cw
