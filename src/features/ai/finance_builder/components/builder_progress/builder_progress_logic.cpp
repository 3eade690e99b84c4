/*
 * Turns a session and a current step into the ordered stages of the progress column, and record
 * counts into a caption and a fraction. Session data decides which stages appear, while the order
 * given by stepIndex() decides the status of each. Nothing is kept between calls, so a caller has
 * to ask again after a change.
 */
#include "features/ai/finance_builder/components/builder_progress/builder_progress_logic.h"

#include <algorithm>

namespace cw {

// Starts as active and changes only when the current step lies outside the range, whose two ends
// both count as inside. With first at index 5 and last at 6, a current index of 4 is upcoming, 5
// and 6 are active and 7 is done.
SidebarStep makeSidebarStep(SidebarStage stage, const QString& label, SessionStep first, SessionStep last,
                            SessionStep current, bool hasAlert) {
  SidebarStep s{stage, label, SidebarStepStatus::active, std::nullopt, hasAlert};
  if (stepIndex(current) > stepIndex(last)) {
    s.status = SidebarStepStatus::done;
    s.tapTarget = first;
  } else if (stepIndex(current) < stepIndex(first)) {
    s.status = SidebarStepStatus::upcoming;
  }
  return s;
}

// A null session yields just Documents and Review, since the stages between them need session
// data.
std::vector<SidebarStep> builderSidebarSteps(const BuilderSession* session, SessionStep current) {
  std::vector<SidebarStep> steps;
  // An interview seeded from drafts skips the documents; one that pasted its
  // answer goes through them as a document of its own, and is shown there.
  if (!session || !session->interviewPath || !session->documents.empty())
    steps.push_back(makeSidebarStep(SidebarStage::documents, QStringLiteral("Documents"), SessionStep::queue,
                                    SessionStep::queue, current));
  if (session && !session->discoveredAccounts.empty())
    steps.push_back(makeSidebarStep(SidebarStage::accountSetup, QStringLiteral("Account Setup"),
                                    SessionStep::accountDiscovery, SessionStep::accountDiscovery, current));
  if (session && !session->paycheckCandidates.empty())
    steps.push_back(makeSidebarStep(SidebarStage::incomeSetup, QStringLiteral("Income Setup"),
                                    SessionStep::paycheckReview, SessionStep::paycheckReview, current));
  // Leaving the clarification step strips its patterns: the stage stays.
  if (session && (session->hasClarificationWork() || session->hadClarificationWork))
    steps.push_back(makeSidebarStep(SidebarStage::patterns, QStringLiteral("Patterns"), SessionStep::clarification,
                                    SessionStep::clarification, current));
  // This range covers two named steps, so the stage still reads as active on the applied page.
  steps.push_back(makeSidebarStep(SidebarStage::review, QStringLiteral("Review"), SessionStep::review,
                                  SessionStep::applied, current, session && session->hasUnresolvedDuplicates()));
  return steps;
}

QString completenessCountText(int records) {
  if (records == 0) return QStringLiteral("No data yet");
  if (records == 1) return QStringLiteral("1 record");
  return QString::number(records) + QStringLiteral(" records");
}

// Dividing by 12.0 keeps the fraction: 3 records give 0.25, where integer division would give 0.
// 30 records give 2.5, cut to 1.
double completenessFraction(int records) { return std::clamp(records / 12.0, 0.0, 1.0); }

}  // namespace cw
