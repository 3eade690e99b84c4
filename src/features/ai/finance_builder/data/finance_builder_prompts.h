#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_validator.h"

namespace cw {

// What the first prompt of a document tells the model about the accounts it
// should name as they are already called.
struct DocumentPromptContext {
  QStringList bankAccountNames;  // stored bank accounts, in the order read
  QStringList cardNames;         // visible credit cards
  // Only for a later document of a session that has parsed results and
  // hints: its 1-based position, the number of documents and the hints.
  struct SessionNote {
    int position = 1;
    int documentCount = 1;
    QStringList hints;
  };
  std::optional<SessionNote> sessionNote;
};

// The preface (stored accounts, then the session's hints) followed by the
// statement parser prompt.
QString buildFinanceBuilderDocumentPrompt(const DocumentPromptContext& context);

// A later attempt after an answer that did not parse (or no answer): the
// base prompt, the error and the previous answer ("null" when none came).
QString parseFailureRetryPrompt(const QString& basePrompt, const QString& error,
                                const std::optional<QString>& previousAnswer);
// A later attempt after an answer with error issues: the base prompt and the
// feedback block.
QString feedbackRetryPrompt(const QString& basePrompt, const QString& feedback);

// "WARNINGS TO REVIEW:" and one line per issue, trimmed.
QString warningsToReviewBlock(const std::vector<ValidationIssue>& issues);
// The text-model request that corrects a parsed plan: the feedback block
// and the current JSON.
QString documentRepairPrompt(const QString& feedback, const QString& currentJson);

}  // namespace cw
