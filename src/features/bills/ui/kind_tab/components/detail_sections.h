#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <memory>
#include <utility>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/ui/kind_tab/schedule_history.h"

class QLabel;
class QVBoxLayout;

namespace cw::schedule {

// Small bold capitals, letter-spaced, in the on-surface-variant colour: the
// sheet's section titles and the source groups' headers.
QLabel* makeSpacedCapsLabel(const QString& text);

// A titled block of the detail sheet: the title in spaced capitals, then
// its rows at full width.
class DetailSection : public QWidget {
  Q_OBJECT
 public:
  explicit DetailSection(const QString& title, QWidget* parent = nullptr);
  QVBoxLayout* rows() const { return rows_; }

 private:
  QVBoxLayout* rows_;
};

// Six months as columns: total / largest × 64 + 2 pixels (2 when all are
// empty), with the month's three letters below.
class ScheduleBars : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStripHeight = 96;
  ScheduleBars(QList<std::pair<QDateTime, double>> months, const QColor& color, QWidget* parent = nullptr);
  void setMonths(QList<std::pair<QDateTime, double>> months);
  QList<double> barHeights() const;
  QStringList monthLabels() const;
  QSize sizeHint() const override { return {240, kStripHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<std::pair<QDateTime, double>> months_;
  QColor color_;
};

// "Last 6 months" and "History" of one source, on its own live stream,
// made once; the viewed month can change.
class HistorySection : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kListed = 12;
  HistorySection(AppDatabase& db, ScheduleKind kind, const QString& sourceId, int year, int month,
                 const QColor& color, QWidget* parent = nullptr);
  ~HistorySection() override;
  void setViewedMonth(int year, int month);
  const QList<HistoryEntry>& entries() const { return entries_; }
  ScheduleBars* bars() const { return bars_; }
  // The texts of the listed rows ("Mar 5 2025 - pending").
  QStringList rowTexts() const;

 private:
  void rebuildList();
  void open(const HistoryEntry& entry);

  int year_;
  int month_;
  QList<HistoryEntry> entries_;
  ScheduleBars* bars_;
  QVBoxLayout* list_;
  std::unique_ptr<HistoryStream> stream_;
};

}  // namespace cw::schedule
