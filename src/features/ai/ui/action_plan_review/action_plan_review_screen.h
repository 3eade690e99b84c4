#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/finance_builder/data/apply_plan.h"
#include "features/ai/ui/action_plan_review/components/edit_action_sheet.h"
#include "shared/services/work_under_way.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace cw {

class AppDatabase;
class BusySpinner;
class ModalOverlay;
class ReviewListModel;

// One section of the review list: the action indices it shows, in order.
struct ActionGroup {
  std::vector<int> indices;
  QString label;
};

// Confidence first ("REVIEW REQUIRED" below the threshold), then kind; empty
// sections are left out. The actions `inApp` names (the app holds them
// already) come last, under "ALREADY IN APP".
std::vector<ActionGroup> buildActionGroups(const std::vector<ParsedActionPtr>& actions,
                                           const std::function<bool(int index)>& inApp = {});

// Expenses and card charges learn their category from the merchant map:
// exact key first, then the fuzzy match; when it knows nothing, a category
// hint that names one of `categories` (letter case and spacing aside) picks
// that category. The visible categories when not given.
void prefillActionCategories(const std::vector<ParsedActionPtr>& actions, AppDatabase& db);
void prefillActionCategories(const std::vector<ParsedActionPtr>& actions, AppDatabase& db,
                             const std::vector<Category>& categories);
// Lower case without white space: "Dining Out" and " dining  out" share it.
QString categoryNameKey(const QString& name);

// The records the edit sheet's pickers offer: visible ones, in database order.
ActionPlanPickLists readActionPlanPickLists(AppDatabase& db);

// Writes the checked actions all or nothing; returns the records written
// (each reward rate of a card profile on its own).
int applyActionPlan(const std::vector<ParsedActionPtr>& actions, const std::vector<bool>& checked, AppDatabase& db);

QString planDocTypeLabel(const QString& documentType);
QString planPeriodLabel(const std::optional<QString>& from, const std::optional<QString>& to);

// The page a parsed plan opens as: summarised, grouped, ticked, edited and
// applied. Nothing is written before "Apply"; closing discards the plan.
class ActionPlanReviewScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ActionPlanReviewScreen(ActionPlanResult plan, QWidget* parent = nullptr);
  ~ActionPlanReviewScreen() override;

  const std::vector<ParsedActionPtr>& actions() const { return actions_; }
  const std::vector<bool>& checked() const { return checked_; }
  bool isLoading() const { return loading_; }
  bool isApplying() const { return applying_; }
  int checkedCount() const;
  // The records applying the checked actions writes.
  int checkedRecordCount() const;
  // The line of an action the app holds already ("Loan payment Car Loan
  // $410.00 · 2026-03-05"); none for one that is new. Such an action starts
  // unchecked; ticked, it is written all the same.
  std::optional<QString> inAppLine(int index) const;
  // What its row says of it: "Already in app: " and that line, or "Already
  // in app (changed by you)" / "(removed by you)" for a row imported before
  // whose records the user changed or removed since.
  std::optional<QString> inAppNote(int index) const;
  // What saving a new action does otherwise than its row says: a card
  // payment the card's balance owed holds is saved with its bank side only.
  std::optional<QString> savingNote(int index) const;
  bool hasUnmatchedChecked() const { return unmatchedCheckedCount() > 0; }
  int unmatchedCheckedCount() const;
  // "Paid from" and the paying account of a card payment, or that it is unknown.
  QString paidFromName(const ParsedAction& action) const;
  // Where the action lands: "Card: ", "Account: " or "Loan: " and its name; none
  // while unmatched.
  std::optional<QString> landsOnText(const ParsedAction& action) const;
  std::vector<ActionGroup> groups() const;
  const ActionPlanPickLists& pickLists() const { return lists_; }

  void setChecked(int index, bool value);
  // Drops one action from both lists in one change (the edit sheet's remove).
  void removeAction(int index);
  // Redraws rows and counts after an action was changed in place.
  void refresh();
  void applyPlan();

  // The edit sheet of one action as a bottom sheet: "Remove" drops the
  // action, and every close redraws rows and counts.
  ModalOverlay* openEditSheet(int index);

  // Tapping a row or its "Edit" asks for the edit sheet of that index
  // (openEditSheet unless replaced); the opener calls refresh() (or
  // removeAction) when the sheet closes.
  std::function<void(ActionPlanReviewScreen* screen, int index)> editOpener;

  // "Set category": the selected expenses and card charges (action indices,
  // ascending) all take one category, or none.
  std::vector<int> selectedCategorizable() const;
  void setCategoryOfSelected(const std::optional<QString>& categoryId);
  ModalOverlay* openSetCategory();
  QPushButton* setCategoryButton() const { return setCategory_; }

  QListView* list() const { return list_; }
  QPushButton* applyButton() const { return apply_; }
  QLabel* unmatchedLine() const { return unmatchedLine_; }
  QLabel* uncheckedLine() const { return uncheckedLine_; }

 Q_SIGNALS:
  void editRequested(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void init();
  void findInApp();
  void rebuild();
  void openEdit(int index);
  void updateSetCategory();

  ActionPlanResult plan_;
  std::vector<ParsedActionPtr> actions_;
  std::vector<bool> checked_;
  ActionPlanPickLists lists_;
  QHash<QString, QString> categoryNames_;  // id -> name
  // The actions the app holds already (by the action object, which an edit
  // keeps and a removal takes away) and the cards that keep reward rates.
  QHash<const ParsedAction*, apply_plan::InAppFinding> inApp_;
  // New actions saved otherwise than their rows say (apply_plan::InAppFinding::note).
  QHash<const ParsedAction*, QString> notes_;
  QSet<QString> cardsWithRates_;
  // The plan Process Statement read, until applied or discarded: a lock
  // drops it, and the next unlock says so.
  WorkUnderWay work_;
  bool loading_ = true;
  bool applying_ = false;

  QStackedWidget* body_ = nullptr;
  QListView* list_ = nullptr;
  ReviewListModel* model_ = nullptr;
  QLabel* unmatchedLine_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* setCategory_ = nullptr;
  BusySpinner* applySpinner_ = nullptr;
  QLabel* uncheckedLine_ = nullptr;
};

}  // namespace cw
