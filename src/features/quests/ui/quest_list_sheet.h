#pragma once

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/quest_dao.h"
#include "features/quests/quest_groups.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace cw {

class AppDatabase;
class QuestBar;

// Where an open quest leads. The program's own targets are the forms and
// screens of the app; tests record the calls instead.
struct QuestTargets {
  std::function<void(QWidget* context)> openExpenseForm;
  std::function<void(QWidget* context)> openPaycheckForm;
  std::function<void(QWidget* context)> openCcChargeForm;
  std::function<void(QWidget* context)> openBankAccounts;  // the section, without its add form
  std::function<void(QWidget* context, const QString& route)> pushRoute;

  static QuestTargets standard();
};

// One quest line of the sheet: check, label and, on track quests, a toggle
// for the teaching note. An open quest taps through; a done one does not.
class QuestTile : public QWidget {
  Q_OBJECT
 public:
  QuestTile(const QuestStateData& quest, bool noteOpen, QWidget* parent = nullptr);
  const QuestStateData& quest() const { return quest_; }
  bool noteOpen() const { return noteOpen_; }
  void toggleNote();

 Q_SIGNALS:
  void tapped(const QString& questId);
  void noteToggled(const QString& questId, bool open);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QuestStateData quest_;
  bool noteOpen_;
  QWidget* note_ = nullptr;
  QWidget* noteButton_ = nullptr;
};

// The draggable sheet of grouped quests under the overall progress. It
// follows the quest rows live and changes none of them.
class QuestListSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kInitialFraction = 0.65;
  static constexpr double kMinFraction = 0.40;
  static constexpr double kMaxFraction = 0.92;

  QuestListSheet(AppDatabase& db, QuestTargets targets, QWidget* parent = nullptr);

  // The share of the window height the sheet takes.
  double heightFraction() const { return fraction_; }
  void setHeightFraction(double fraction);

  // Closes the sheet, then opens the quest's target from the window.
  void onQuestTap(const QString& questId);

  const std::optional<QuestProgress>& progress() const { return progress_; }
  const std::vector<QuestGroupData>& groups() const { return groups_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {280, 120}; }

 private:
  void showProgress(const QuestProgress& p);
  void showRows(const std::vector<QuestStateData>& rows);

  AppDatabase& db_;
  QuestTargets targets_;
  double fraction_ = kInitialFraction;
  std::optional<QuestProgress> progress_;
  std::vector<QuestGroupData> groups_;
  QSet<QString> openNotes_;
  QLabel* count_ = nullptr;
  QuestBar* bar_ = nullptr;
  QLabel* allDone_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  Subscription progressSub_;
  Subscription rowsSub_;
};

}  // namespace cw
