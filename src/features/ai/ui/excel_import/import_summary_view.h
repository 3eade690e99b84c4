#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/data/external_ai_checks.h"

class QPushButton;

namespace cw {

// What the summary reads from a plan; computed afresh on every build.
namespace import_summary {

using LabelCounts = std::vector<std::pair<QString, int>>;

// "CC charges", "Subscriptions", ... ("Other" for none of the 14 kinds).
QString kindLabel(ActionKind kind);
// Label -> count in order of each label's first occurrence.
LabelCounts countByType(const std::vector<ParsedActionPtr>& actions);
// The same, largest count first; equal counts keep their order.
LabelCounts sortedForTiles(LabelCounts counts);
// Distinct account, card and loan hints (exact text), first occurrence first.
QStringList extractAccounts(const std::vector<ParsedActionPtr>& actions);
// (card hint, number of reward entries) per card profile with rewards.
std::vector<std::pair<QString, int>> detectRewards(const std::vector<ParsedActionPtr>& actions);
// The card checks, shared with the finance builder's outside-chatbot import.
using ::cw::detectDuplicateColors;
using ::cw::detectDuplicateRewards;
using ::cw::duplicateColorLine;
// "Proceed to Import (N record(s))": the records the finance builder takes.
QString proceedLabel(int records);

}  // namespace import_summary

// What a parsed plan holds, before it goes to the finance builder: counts by
// kind, the accounts and cards it names, card rewards and card warnings, and
// the model's warnings, questions and the parser's notices. Reads the plan
// only.
class ImportSummaryView : public QWidget {
  Q_OBJECT
 public:
  ImportSummaryView(ActionPlanResult result, QString fileName, std::function<void()> onProceed,
                    std::function<void()> onCancel, QWidget* parent = nullptr);

  const ActionPlanResult& result() const { return result_; }
  void copyNotices();
  bool noticesCopied() const { return copied_; }

 private:
  void build();
  void updateCopyButton();

  ActionPlanResult result_;
  QString fileName_;
  std::function<void()> onProceed_;
  std::function<void()> onCancel_;
  bool copied_ = false;
  QPushButton* copyButton_ = nullptr;
};

}  // namespace cw
