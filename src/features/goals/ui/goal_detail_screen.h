#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "shared/widgets/detail_page_shell.h"

class QBoxLayout;

namespace cw {

class AppDatabase;
class GoalPageProvider;
class ModalOverlay;
struct GoalActivityItem;

enum class GoalTab { activity, progress, projection };

// The page of one savings goal: header card, actions, the Activity /
// Progress / Projection tabs (Projection only with an APY), and from a
// window width of 900 a 370-pixel side panel with the goal's details or
// the selected entry's; narrower, those open as sheets and a given
// selection only highlights its row.
class GoalDetailScreen : public DetailPageShell {
  Q_OBJECT
 public:
  static constexpr int kNarrowLedgerWidth = 720;

  GoalDetailScreen(AppDatabase& db, const QString& goalId, std::optional<QString> selectedId = std::nullopt,
                   QWidget* parent = nullptr);
  ~GoalDetailScreen() override;

  GoalPageProvider* provider() const { return provider_.get(); }
  GoalTab tab() const { return tab_; }
  const std::optional<QString>& selectedId() const { return selectedId_; }
  QWidget* sidePanel() const { return side_; }

  void setTab(GoalTab tab);
  // Closes the info panel and toggles the selection.
  void select(const GoalActivityItem& item);
  void clearSelection();
  ModalOverlay* openInfoSheet();
  ModalOverlay* openEntrySheet(const QString& entryId);

 protected:
  bool recordLoaded() const override;
  bool recordPresent() const override;
  void rebuildBody() override;
  void firstShown() override;

 private:
  QWidget* buildWide();
  QWidget* buildNarrow();
  QWidget* tabs();
  // Narrow, the activity tab goes into `into` (in place) before it is
  // filled; null when it went there.
  QWidget* tabBody(bool wide, QBoxLayout* into = nullptr);
  QWidget* buildSidePanel();
  QWidget* detail(const QString& entryId, std::function<void()> onClose);

  std::unique_ptr<GoalPageProvider> provider_;
  GoalTab tab_ = GoalTab::activity;
  std::optional<QString> selectedId_;
  QPointer<QWidget> side_;
};

// The page for a goal id on the open session's database; a placeholder
// text without a session.
QWidget* makeGoalDetailScreen(const QString& goalId, const std::optional<QString>& selectedId = std::nullopt);

// "GoalDetailScreen" by class name: "id", and the optional "selectedId".
void registerGoalDetailScreen();

}  // namespace cw
