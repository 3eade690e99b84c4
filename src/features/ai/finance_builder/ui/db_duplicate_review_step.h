#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;

// Incoming records that closely match stored ones, grouped by their label:
// each is imported or skipped one by one, per group or all at once;
// continuing drops every one not marked for import. Stores nothing.
class DbDuplicateReviewStep : public QWidget {
  Q_OBJECT
 public:
  explicit DbDuplicateReviewStep(FinanceBuilderProvider& provider, QWidget* parent = nullptr);
  void confirmDiscard();

 private:
  void refresh();

  FinanceBuilderProvider& provider_;
  QLabel* title_ = nullptr;
  QVBoxLayout* top_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QLabel* continueNote_ = nullptr;
  QPushButton* continue_ = nullptr;
};

// Registers the review as the host's "DbDuplicateReviewStep".
void registerDbDuplicateReviewStep();

}  // namespace cw
