#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/paycheck_presets_table.h"
#include "core/schedule/bills_overview_models.h"
#include "shared/utils/listener_list.h"

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace cw {
class BillsOverviewProvider;
}

namespace cw::schedule {

class ScheduleList;
class ScheduleSummary;
class SourceGroup;

// One kind's tab of the Bills screen: its items of the viewed month sorted
// as chosen, the month stepper, the kind's summary, the paused and
// not-this-month sources, and the presets section or an add row. Reads the
// screen's provider and redraws when it changes.
class ScheduleKindTab : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 900;
  static constexpr int kSummaryWidth = 420;

  ScheduleKindTab(BillsOverviewProvider& vm, ScheduleKind kind, std::function<void()> onAdd,
                  std::function<void(const QString& presetId)> onLogPreset,
                  std::function<void(const QString& presetId)> onOpenPreset, QWidget* parent = nullptr);
  ~ScheduleKindTab() override;

  ScheduleKind kind() const { return kind_; }
  ScheduleSort sort() const { return sort_; }
  bool ascending() const { return ascending_; }
  // The same sort flips the direction; another starts ascending.
  void setSort(ScheduleSort sort);
  bool isWide() const { return wide_; }
  // How many times the tab was built.
  int builds() const { return builds_; }
  // Parts of the current build; null while loading.
  ScheduleList* list() const { return list_; }
  ScheduleSummary* summary() const { return summary_; }
  SourceGroup* notThisMonthGroup() const { return notThisMonth_; }
  SourceGroup* pausedGroup() const { return paused_; }
  QToolButton* sortButton() const { return sortButton_; }
  // Made on first use (the button's first press or this call).
  QMenu* sortMenu();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  // What a build reads from the provider: a change that leaves it as it was
  // (a read of another tab's kind arriving) builds nothing.
  struct Shown {
    bool loaded = false;
    int year = 0;
    int month = 0;
    QDate today;
    bool explainerDismissed = false;
    QList<ScheduleItem> items;
    QList<ScheduleSource> notThisMonth;
    QList<ScheduleSource> paused;
    std::vector<PaycheckPreset> presets;
    QList<std::optional<QDateTime>> lastPayDates;
    QList<std::optional<SemiMonthlyDays>> payDays;
    double nextMonth = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown shownNow();
  // On a change of the provider: builds again unless it shows the same.
  void refresh();
  void rebuild();
  QWidget* buildToolbar(QWidget* parent);
  QWidget* buildFooter();
  QWidget* buildListArea(const QList<ScheduleItem>& items, const QDateTime& now, QWidget* parent);
  void open(const std::optional<QString>& sourceId);

  BillsOverviewProvider& vm_;
  ScheduleKind kind_;
  std::function<void()> onAdd_;
  std::function<void(const QString&)> onLogPreset_;
  std::function<void(const QString&)> onOpenPreset_;
  ScheduleSort sort_ = ScheduleSort::date;
  bool ascending_ = true;
  bool wide_ = false;
  int builds_ = 0;
  ListenerList::Id listener_ = 0;
  std::optional<Shown> shown_;
  QVBoxLayout* root_;
  QWidget* body_ = nullptr;
  ScheduleList* list_ = nullptr;
  ScheduleSummary* summary_ = nullptr;
  SourceGroup* notThisMonth_ = nullptr;
  SourceGroup* paused_ = nullptr;
  QToolButton* sortButton_ = nullptr;
};

}  // namespace cw::schedule
