#pragma once

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BuilderProgressSidebar;
class ClarificationQuestionCard;
class DetectedPatternCard;
class FinanceBuilderProvider;
class AddScheduledTransferAction;
struct DetectedPattern;

// The builder step before review: the detected utilities, subscriptions and
// internal transfers (kept or left out one by one or all at once, edited,
// moved between utility and subscription, added by hand), the open
// questions, then on to review, which first removes what was left out.
// Edits change the session in place and rebuild this page; the session is
// saved when the user continues. From a width of 900 the progress sidebar
// stands at its left.
class ClarificationStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSidebarBreakpoint = 900;

  ClarificationStep(FinanceBuilderProvider* provider, std::function<void(const QString&)> onRemovePattern,
                    std::function<void()> onContinue, QWidget* parent = nullptr);

  // The card of that pattern, or null.
  DetectedPatternCard* card(const QString& patternId) const;
  // Section counts as their headers show them: "utility", "subscription", "internal_transfer".
  int sectionCount(const QString& kind) const;
  QList<ClarificationQuestionCard*> questionCards() const;
  bool showsQuestions() const;
  BuilderProgressSidebar* sidebar() const { return sidebar_; }
  QPushButton* continueButton() const { return continue_; }
  // "Deselect all" while any listed pattern is kept, else "Select all".
  QPushButton* selectAllButton() const { return selectAll_; }
  bool isSelected(const QString& patternId) const { return !leftOut_.contains(patternId); }
  void setSelected(const QString& patternId, bool selected);
  // Every listed pattern kept, or none.
  void selectAll(bool selected);
  // Removes the patterns left out, then goes on to review.
  void continueToReview();

  void addUtilityPattern();
  void addSubscriptionPattern();
  void addTransferPattern();
  void editPattern(const QString& patternId);
  void toggleUtility(const QString& patternId);
  void rebuild();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Section {
    QString kind;
    QWidget* info = nullptr;  // its description, as a tooltip
    QLabel* title = nullptr;
    QVBoxLayout* cards = nullptr;
  };
  DetectedPattern* findPattern(const QString& patternId) const;
  // The patterns the sections list (recurring income is not), in session order.
  QStringList listedPatternIds() const;
  int keptCount() const;
  bool stillShown(const void* session) const;
  void editTransfer(const QString& patternId, std::shared_ptr<AddScheduledTransferAction> transfer);
  void editSubscriptionAsTransfer(const QString& patternId);
  void addFormPattern(bool utility);
  void updateSidebar();

  FinanceBuilderProvider* provider_;
  std::function<void(const QString&)> onRemovePattern_;
  std::function<void()> onContinue_;
  QHash<QString, QPointer<DetectedPatternCard>> cards_;
  std::vector<Section> sections_;
  BuilderProgressSidebar* sidebar_ = nullptr;
  QWidget* questions_ = nullptr;
  QVBoxLayout* questionColumn_ = nullptr;
  QPushButton* continue_ = nullptr;
  QPushButton* selectAll_ = nullptr;
  QLabel* selectedCount_ = nullptr;
  // The listed patterns the user left out of the import.
  QSet<QString> leftOut_;
};

// Registers the step with the finance builder's host page.
void registerClarificationStep();

}  // namespace cw
