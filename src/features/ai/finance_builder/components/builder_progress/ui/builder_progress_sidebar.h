#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QWidget>
#include <vector>

#include "features/ai/finance_builder/components/builder_progress/builder_progress_logic.h"
#include "features/ai/finance_builder/data/review_groups.h"

class QLabel;
class QVBoxLayout;

namespace cw {

class CardFrame;
class FinanceBuilderProvider;

// The stages of the session in a 168-pixel column at the left of wide builder
// pages; a done stage steps back to it. It does not follow the provider:
// the page that holds it calls rebuild() on every notification.
class BuilderProgressSidebar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 168;
  explicit BuilderProgressSidebar(FinanceBuilderProvider* provider, QWidget* parent = nullptr);

  void rebuild();
  const std::vector<SidebarStep>& steps() const { return steps_; }
  // The tile of the stage with that label, or null.
  CardFrame* tile(const QString& label) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FinanceBuilderProvider* provider_;
  std::vector<SidebarStep> steps_;
  QVBoxLayout* tiles_ = nullptr;
};

// Lays `page` out as every wide builder step is: `sidebar` (hidden until the
// step shows it) beside a main column without margins; returns that column.
QVBoxLayout* addBuilderStepFrame(QWidget* page, BuilderProgressSidebar* sidebar);

// A thin rounded bar filled to a fraction.
class CompletenessBar : public QWidget {
  Q_OBJECT
 public:
  explicit CompletenessBar(double fraction, QWidget* parent = nullptr);
  double fraction() const { return fraction_; }
  QSize sizeHint() const override { return {120, 4}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double fraction_;
};

// "Data completeness": each stored account with its number of records.
// Takes no space while its read is pending (the first one), failed or empty;
// during a later read the earlier rows stay.
class ProfileCompletenessView : public QWidget {
  Q_OBJECT
 public:
  using Entries = std::vector<AccountCompleteness>;
  explicit ProfileCompletenessView(QWidget* parent = nullptr);

  void setResult(QFuture<Entries> result);
  const Entries& shownEntries() const { return entries_; }

 private:
  void showEntries(const Entries& entries);

  QFutureWatcher<Entries> watcher_;
  Entries entries_;
  QVBoxLayout* rows_ = nullptr;
};

// The provider's completeness read, as a finished result (failed when the read throws).
QFuture<ProfileCompletenessView::Entries> completenessResult(const FinanceBuilderProvider& provider);

}  // namespace cw
