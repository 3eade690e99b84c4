#pragma once

#include <QString>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/data/action_plan_validator.h"

namespace cw {

// The texts that tell a model (or the user, through the copied summary) what
// the validator found in a parsed plan.
class ValidationFeedbackBuilder {
 public:
  // "VALIDATION SUMMARY: ..." with one line per category present, trimmed;
  // empty when there are no issues.
  static QString buildSummary(const std::vector<ValidationIssue>& issues, int actionCount);
  // The "--- SEMANTIC VALIDATION FEEDBACK ---" block listing each error to
  // correct; empty without error issues. Not trimmed.
  static QString buildRetryAddendum(const std::vector<ValidationIssue>& issues, int actionCount,
                                    const std::vector<ParsedActionPtr>& actions);
};

}  // namespace cw
