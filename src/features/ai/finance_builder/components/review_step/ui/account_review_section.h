#pragma once

#include <QWidget>
#include <set>

#include "features/ai/finance_builder/components/review_step/review_step_logic.h"

class QCheckBox;
class QVBoxLayout;

namespace cw {

class DuplicatePairCard;
class FinanceBuilderProvider;

// The card of one account group of the review: a box checking or unchecking
// all of its actions, the account's known figures, what its actions record
// and the duplicate pairs placed in it. It keeps no state: refresh() shows
// the session as it is now.
class AccountReviewSection : public QWidget {
  Q_OBJECT
 public:
  // `saved`: what applying saves now (apply_plan::Plan::saved), which the
  // card counts; kept by the review, which updates it before each refresh.
  AccountReviewSection(const ReviewAccountGroup& group, FinanceBuilderProvider* provider,
                       const StoredAccountLists* stored, const review::IssuesByAction* issues,
                       const std::set<int>* saved = nullptr, QWidget* parent = nullptr);

  void refresh();
  const ReviewAccountGroup& group() const { return group_; }
  QCheckBox* checkBox() const { return check_; }
  // The box's state now, and its tap.
  review::GroupCheck checkState() const;
  void toggleGroup();
  QStringList summaryTexts() const;
  std::vector<review::MetadataChip> chips() const;
  QList<DuplicatePairCard*> pairCards() const;
  bool showsUnresolvedWarning() const;

 private:
  ReviewAccountGroup group_;
  FinanceBuilderProvider* provider_;
  const StoredAccountLists* stored_;
  const review::IssuesByAction* issues_;
  const std::set<int>* saved_;
  QWidget* body_ = nullptr;
  QCheckBox* check_ = nullptr;
  QWidget* unresolvedIcon_ = nullptr;
  QVBoxLayout* frameColumn_ = nullptr;
};

}  // namespace cw
