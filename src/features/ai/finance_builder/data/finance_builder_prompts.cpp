/*
 * Builds the texts sent to the model for one document: the first request, two kinds of retry and
 * the correction of a plan that already parsed. The retries append to the base prompt they are
 * given, so the full instructions travel again with each attempt. The correction request does not
 * repeat them and carries just the feedback and the current JSON.
 */
#include "features/ai/finance_builder/data/finance_builder_prompts.h"

#include "features/ai/data/statement_parser_prompt.h"

namespace cw {

QString buildFinanceBuilderDocumentPrompt(const DocumentPromptContext& context) {
  QString preface;
  // The heading and the naming advice appear only when at least one list has a name; with both
  // empty and no session note, the result is the plain parser prompt.
  if (!context.bankAccountNames.isEmpty() || !context.cardNames.isEmpty()) {
    preface += QStringLiteral("User accounts already set up in the app:\n");
    for (const QString& name : context.bankAccountNames)
      preface += QStringLiteral("  - ") + name + QStringLiteral(" (bank account)\n");
    for (const QString& name : context.cardNames)
      preface += QStringLiteral("  - ") + name + QStringLiteral(" (credit card)\n");
    preface += QStringLiteral(
        "When setting account_hint, prefer the exact name from the list above if it matches the document.\n\n");
  }
  // Asking for the identical hint string matters because review groups are keyed by the hint's
  // text, so a reworded hint would open a second group for the same account.
  if (context.sessionNote) {
    const DocumentPromptContext::SessionNote& note = *context.sessionNote;
    preface += QStringLiteral("Note: This is document ") + QString::number(note.position) + QStringLiteral(" of ") +
               QString::number(note.documentCount) + QStringLiteral(" in a multi-document session.\n") +
               QStringLiteral("Accounts already identified in this session:\n");
    for (const QString& hint : note.hints) preface += QStringLiteral("  - ") + hint + QLatin1Char('\n');
    preface += QStringLiteral(
        "If this document references one of these accounts, use the exact same account_hint string so the app can "
        "match them.\n\n");
  }
  return preface + actionPlanDocumentPrompt();
}

// The closing line refers to the schema "above", so basePrompt has to contain it and come first.
QString parseFailureRetryPrompt(const QString& basePrompt, const QString& error,
                                const std::optional<QString>& previousAnswer) {
  return basePrompt + QStringLiteral("\n\nYour previous response could not be parsed.\nError: ") + error +
         QStringLiteral("\nPrevious response:\n") + previousAnswer.value_or(QStringLiteral("null")) +
         QStringLiteral("\n\nReturn ONLY valid JSON matching the schema above.");
}

QString feedbackRetryPrompt(const QString& basePrompt, const QString& feedback) {
  return basePrompt + QStringLiteral("\n\n") + feedback;
}

QString warningsToReviewBlock(const std::vector<ValidationIssue>& issues) {
  QString out = QStringLiteral("WARNINGS TO REVIEW:\n");
  for (const ValidationIssue& issue : issues)
    out += QStringLiteral("  - ") + issue.message() + QStringLiteral(". Suggested fix: ") + issue.fix() +
           QLatin1Char('\n');
  // Trimming drops the last newline; an empty issue list leaves the heading alone.
  return out.trimmed();
}

QString documentRepairPrompt(const QString& feedback, const QString& currentJson) {
  return QStringLiteral(
             "A financial statement was parsed into JSON and has validation issues. Correct ONLY the items listed "
             "below, then return the complete corrected JSON. Do not add explanations.\n\n") +
         feedback + QStringLiteral("\n\n--- CURRENT JSON ---\n") + currentJson +
         QStringLiteral("\n--- END JSON ---\n\nReturn ONLY valid JSON matching the original schema.");
}

}  // namespace cw
