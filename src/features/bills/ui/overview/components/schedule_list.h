#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "features/bills/schedule_words.h"
#include "shared/widgets/painted_layout_widget.h"
#include "shared/widgets/painted_part.h"

class QLabel;
class QVBoxLayout;

namespace cw::schedule {

class ScheduleRow;

// A group's title and count on the left, its money on the right. Painted
// whole, laid out as its labels were.
class ScheduleGroupHeader : public PaintedLayoutWidget<QWidget> {
  Q_OBJECT
 public:
  ScheduleGroupHeader(ScheduleGroup group, const QList<ScheduleItem>& items, QWidget* parent = nullptr);
  ~ScheduleGroupHeader() override;
  ScheduleGroup group() const { return group_; }
  QString title() const { return title_.value; }
  QString countText() const { return count_.value; }
  // The money texts shown, left to right ("-$120.00", "  ·  ", "+$2,000.00").
  QStringList sumTexts() const;
  // The colour of one sum: "groupOut", "groupIn" or "groupMoved"; invalid
  // when it is not shown.
  QColor sumColor(const char* name) const;
  // Whether a header built from these would show the same.
  bool showsSame(ScheduleGroup group, const QList<ScheduleItem>& items) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Sum {
    QString name;
    PaintedText text;
    PaintedPartItem* item = nullptr;
  };
  ScheduleGroup group_;
  int itemCount_;
  GroupSums totals_;
  PaintedText title_;
  PaintedText count_;
  PaintedPartItem* titleItem_ = nullptr;
  PaintedPartItem* countItem_ = nullptr;
  std::vector<Sum> sums_;
};

// The month's items under the headers overdue, still to come, not logged
// and done; empty groups (and the done one when hidden) are left out.
class ScheduleList : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString emptyText;
    bool showDone = true;
    bool showKind = true;
    // The tap action of an item's row, or none.
    std::function<std::function<void()>(const ScheduleItem&)> tapFor;
    // The trailing menu of an item's row, or none.
    std::function<QWidget*(const ScheduleItem&)> menuFor;
  };
  static constexpr const char* kAllDoneText = "Everything this month is done.";
  // A list not painted yet builds this many rows at once (a 900-pixel
  // window's first screen); the rest follow a part per turn once the list is
  // scrolled this near its end, or at once when its first frame shows the end.
  static constexpr int kFirstRows = 12;
  static constexpr int kRowsPerTurn = 24;
  static constexpr int kLookahead = 400;

  ScheduleList(const QList<ScheduleItem>& items, const QDateTime& now, Options options, QWidget* parent = nullptr);
  // Shows other items as a new list would. Rows and headers that would look
  // the same are kept rather than built again, and the rows of a hidden done
  // group wait hidden for it to be shown again.
  void setItems(const QList<ScheduleItem>& items, const QDateTime& now, const Options& options);
  // Shown, top to bottom.
  QList<ScheduleGroupHeader*> headers() const { return headers_; }
  QList<ScheduleRow*> rows() const { return rows_; }
  // The centred text shown when no group is listed, else empty.
  QString emptyMessage() const;
  // Whether parts wait for a later turn, and building them now.
  bool hasPendingRows() const { return !pending_.isEmpty(); }
  void buildPendingRows();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // A part left for a later turn: a group's header (no item) or an item's
  // row, with an earlier build's part that shows the same, if any.
  struct Pending {
    ScheduleGroup group;
    QList<ScheduleItem> members;
    std::optional<ScheduleItem> item;
    ScheduleGroupHeader* header = nullptr;
    ScheduleRow* row = nullptr;
  };
  ScheduleRow* newRow(const ScheduleItem& item, const Options& options) const;
  void buildPending(int maxRows);
  void postPending();

  QVBoxLayout* column_;
  QDateTime now_;
  Options options_;
  QList<Pending> pending_;
  bool painted_ = false;
  // The lowest line of the list painted so far (-1: none).
  int seenBottom_ = -1;
  bool pendingPosted_ = false;
  QLabel* empty_ = nullptr;
  QList<ScheduleGroupHeader*> headers_;
  QList<ScheduleRow*> rows_;
  QList<ScheduleRow*> waiting_;
};

}  // namespace cw::schedule
