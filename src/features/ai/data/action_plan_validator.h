#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"

namespace cw {

enum class ValidationSeverity { error, warning };

enum class ValidationCategory {
  missingHint,
  hintInconsistency,
  missingTypeKeyword,
  missingLastFour,
  missingCardDetail,
  missingApy,
  dateFormatInvalid,
  dateOutOfRange,
  dateOutsidePeriod,
  amountNotPositive,
  amountSuspiciousScale,
  loanMathMismatch,
  accountNotMatched,
  suspiciousMerchantName,
};

// "ValidationSeverity.error", "ValidationCategory.missingHint", ...
QString validationSeverityText(ValidationSeverity severity);
QString validationCategoryText(ValidationCategory category);

// One validator finding about one action. Only includeAnyway changes after
// construction (the user may import a flagged action anyway).
class ValidationIssue {
 public:
  // includeAnyway defaults to true for a warning, false for an error.
  ValidationIssue(int actionIndex, QString message, QString fix, ValidationCategory category,
                  ValidationSeverity severity, std::optional<bool> includeAnyway = std::nullopt);

  int actionIndex() const { return actionIndex_; }
  ValidationSeverity severity() const { return severity_; }
  ValidationCategory category() const { return category_; }
  const QString& message() const { return message_; }
  const QString& fix() const { return fix_; }

  bool includeAnyway;

 private:
  int actionIndex_;
  ValidationSeverity severity_;
  ValidationCategory category_;
  QString message_;
  QString fix_;
};

// Checks a parsed plan for the mistakes models make reading statements.
// Pure: the actions are never changed.
class ActionPlanValidator {
 public:
  static std::vector<ValidationIssue> validate(const std::vector<ParsedActionPtr>& actions,
                                               const std::optional<QString>& periodFrom,
                                               const std::optional<QString>& periodTo);
  // Hints the matcher left without an id; knownAccountNames are quoted in the fix.
  // A hint `resolves` accepts (one naming an account the caller is about to
  // create) raises nothing.
  static std::vector<ValidationIssue> validatePostMatch(const std::vector<ParsedActionPtr>& actions,
                                                        const QStringList& knownAccountNames,
                                                        const std::function<bool(const QString& hint)>& resolves = {});

  static QString _actionLabel(const ParsedAction& action);
  // Lower case, masked digits removed, punctuation and white-space runs to one blank, trimmed.
  static QString _normalizeHint(const QString& hint);

  static const QRegularExpression& _dateRe();
  static const QRegularExpression& _lastFourRe();
  static const QStringList& _bankTypeKeywords();
};

}  // namespace cw
