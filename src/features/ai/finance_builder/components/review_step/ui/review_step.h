#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "features/ai/finance_builder/components/review_step/review_step_logic.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

class AccountReviewSection;
class BuilderProgressSidebar;
class FinanceBuilderProvider;
class ReconciliationBanner;

// The last page before anything is written: loads the stored records once
// when first shown, groups the session's actions by account and shows the
// document, interview or empty body; each body's one button applies the
// whole session. From a width of 900 the progress sidebar stands at its left.
class ReviewStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSidebarBreakpoint = 900;
  enum class Body { loading, failed, document, interview, empty };

  ReviewStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent = nullptr);

  Body body() const { return body_; }
  bool isLoading() const { return !load_; }
  // The stored lists, groups and issues of the load (none before it ended).
  const std::optional<review::ReviewLoad>& load() const { return load_; }
  // The shown body's action button (Apply, Go to Dashboard or Finish Setup).
  QPushButton* actionButton() const { return action_; }
  BuilderProgressSidebar* sidebar() const { return sidebar_; }
  const QList<QPointer<AccountReviewSection>>& sections() const { return sections_; }
  const QList<QPointer<ReconciliationBanner>>& banners() const { return banners_; }
  // The texts of the shown body's labels with that object name.
  QStringList texts(const QString& objectName) const;

  // Runs the load now (the screen does so once, after it is first shown).
  void runLoad();
  // What applying the session writes as it now stands (empty before the load).
  apply_plan::Plan currentPlan() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  void updateSidebar();
  void apply();
  void cancel();
  QWidget* buildDocumentContent();
  void refreshDocumentBody();
  QWidget* buildInterviewBody();
  QWidget* buildEmptyBody();
  QWidget* buildFailedBody();
  void showBody(Body body, QWidget* page);

  FinanceBuilderProvider* provider_;
  bool fromOnboarding_;
  bool loadStarted_ = false;
  std::optional<review::ReviewLoad> load_;
  QString loadError_;
  Body body_ = Body::loading;

  BuilderProgressSidebar* sidebar_ = nullptr;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> bodyPage_;
  QPointer<QPushButton> action_;
  // The document body keeps its list (banners and sections) across rebuilds.
  QPointer<QWidget> documentPage_;
  QPointer<QScrollArea> documentScroll_;
  QPointer<QVBoxLayout> overviewColumn_;
  QPointer<QVBoxLayout> inAppColumn_;
  QPointer<QLabel> header_;
  QPointer<QLabel> writes_;
  QPointer<QVBoxLayout> documentBar_;
  QList<QPointer<AccountReviewSection>> sections_;
  std::set<int> saved_;  // what applying saves, as the sections count it
  QList<QPointer<ReconciliationBanner>> banners_;
};

// Registers the step with the finance builder's host page.
void registerReviewStep();

}  // namespace cw
