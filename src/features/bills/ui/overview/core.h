#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "shared/utils/listener_list.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace cw {

class BillsOverviewProvider;
class ChipButton;

namespace schedule {
class ScheduleList;
class ScheduleSummary;
class ScheduleTypeCards;
}  // namespace schedule

// "‹ Jan 2025 ›": steps the month without limit either way.
class ScheduleMonthNav : public QWidget {
  Q_OBJECT
 public:
  ScheduleMonthNav(const QString& label, std::function<void()> onPrev, std::function<void()> onNext,
                   QWidget* parent = nullptr);
  QString label() const;
  void setLabel(const QString& label);

 private:
  QLabel* label_;
};

// The Overview tab of the Bills screen: the month's items of every kind in
// one grouped list beside (from 900 px on) or below the month's summary.
// The panel keeps only its kind filter and show-done switch; the month,
// items and dismissed explainers are the provider's.
class BillsOverviewPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 900;
  static constexpr int kSummaryWidth = 420;

  BillsOverviewPanel(BillsOverviewProvider& provider, std::function<void(schedule::ScheduleKind)> openKind,
                     QWidget* parent = nullptr);
  ~BillsOverviewPanel() override;

  bool isLoading() const { return loading_; }
  bool isWide() const { return wide_; }
  std::optional<schedule::ScheduleKind> kindFilter() const { return kindFilter_; }
  bool showDone() const { return showDone_; }
  // Parts of the current build; null while loading (the type cards also
  // when dismissed, the transfer chip without scheduled transfers).
  schedule::ScheduleList* list() const { return list_; }
  schedule::ScheduleSummary* summary() const { return summary_; }
  schedule::ScheduleTypeCards* typeCards() const { return typeCards_; }
  ScheduleMonthNav* monthNav() const { return monthNav_; }
  ChipButton* chip(std::optional<schedule::ScheduleKind> kind) const;
  QCheckBox* showDoneSwitch() const { return showDoneSwitch_; }
  // How many times the panel was built.
  int builds() const { return builds_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  QWidget* buildControls(bool hasTransfers);
  QScrollArea* scrollColumn(QVBoxLayout*& column);

  BillsOverviewProvider& provider_;
  std::function<void(schedule::ScheduleKind)> openKind_;
  ListenerList::Id listener_ = 0;
  std::optional<schedule::ScheduleKind> kindFilter_;
  bool showDone_ = true;
  bool loading_ = true;
  bool wide_ = false;
  int builds_ = 0;
  bool stale_ = false;  // data changed while hidden
  // The layout of the shown build, and what its summary shows.
  bool builtTransfers_ = false;
  bool builtCards_ = false;
  QList<schedule::ScheduleItem> summaryItems_;
  QDate summaryDay_;
  QString summaryMonth_;
  QVBoxLayout* root_;
  QWidget* body_ = nullptr;
  schedule::ScheduleList* list_ = nullptr;
  schedule::ScheduleSummary* summary_ = nullptr;
  schedule::ScheduleTypeCards* typeCards_ = nullptr;
  ScheduleMonthNav* monthNav_ = nullptr;
  QCheckBox* showDoneSwitch_ = nullptr;
  std::vector<std::pair<std::optional<schedule::ScheduleKind>, ChipButton*>> chips_;
  std::vector<QScrollArea*> scrolls_;
};

}  // namespace cw
