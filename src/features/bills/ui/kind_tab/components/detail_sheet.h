#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "shared/utils/listener_list.h"

class QLabel;
class QVBoxLayout;

namespace cw {
class BillsOverviewProvider;
}

namespace cw::schedule {

class HistorySection;

// What the sheet shows of its source row.
struct SourceSummary {
  QString name;
  double amount = 0;
  QString cadence;
  bool active = true;
};
// Nothing when the provider does not hold the source (gone, or not loaded).
std::optional<SourceSummary> sourceSummary(const BillsOverviewProvider& vm, ScheduleKind kind, const QString& id);
// "done", "received", "pending", ... as the "This month" lines say them.
QString detailStatusLabel(ScheduleStatus status);

// One schedule source at a glance: cadence, this month, reminder, the last
// six months, its history and its buttons. Redraws on every change of the
// provider; may own the provider it shows (disposed with the view).
class ScheduleDetailView : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kRemovedText = "This item was removed.";
  ScheduleDetailView(BillsOverviewProvider& vm, ScheduleKind kind, QString sourceId,
                     std::unique_ptr<BillsOverviewProvider> owned = nullptr, QWidget* parent = nullptr);
  ~ScheduleDetailView() override;

  bool showsRemoved() const;
  QStringList thisMonthLines() const;
  HistorySection* history() const { return history_; }
  // Closes the panel or page holding the view.
  void close();

 private:
  void rebuild();
  QWidget* buildTop(const SourceSummary& s);
  QWidget* buildButtons(const SourceSummary& s);
  void runSourceAction(int action);

  std::unique_ptr<BillsOverviewProvider> owned_;
  BillsOverviewProvider& vm_;
  ScheduleKind kind_;
  QString sourceId_;
  ListenerList::Id listener_ = 0;
  QLabel* removed_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* top_ = nullptr;
  QWidget* buttons_ = nullptr;
  HistorySection* history_ = nullptr;
};

// The width from which the sheet is a side panel rather than a page.
inline constexpr int kDetailPanelBreakpoint = 600;
inline constexpr int kDetailPanelWidth = 440;

// Opens the sheet on the caller's provider: a side panel from a window of
// 600 pixels, else a page. onClosed runs when it closes.
void showScheduleDetail(QWidget* context, BillsOverviewProvider& vm, ScheduleKind kind, const QString& sourceId,
                        std::function<void()> onClosed = {});
// The same on a provider of its own for the current month (no pending
// transfers written), disposed when the sheet closes.
void openScheduleSourceDetail(QWidget* context, ScheduleKind kind, const QString& sourceId,
                              std::function<void()> onClosed = {});

}  // namespace cw::schedule
