#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPixmap>
#include <QSizePolicy>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/painted_part.h"

class QHBoxLayout;
class QSpacerItem;

namespace cw {

enum class MiniTone { ok, warn, mute };

// A small status chip: "Snapshot Mar 3" (ok), "No snapshot" (warn)…
class MiniChip : public QLabel {
  Q_OBJECT
 public:
  MiniChip(const QString& text, MiniTone tone, QWidget* parent = nullptr);
  MiniTone tone() const { return tone_; }
  QColor foreground() const;
  QColor background() const;

 private:
  MiniTone tone_;
};

// A heading (dot, NAME IN CAPITALS, optional trailing total) over rows.
class OverviewGroup : public QWidget {
  Q_OBJECT
 public:
  OverviewGroup(const QString& name, std::vector<QWidget*> children, const QString& trailing = QString(),
                std::optional<QColor> trailingColor = std::nullopt, std::optional<QColor> dotColor = std::nullopt,
                QWidget* parent = nullptr);
  QString headingText() const;
  QLabel* trailingLabel() const { return trailing_; }

 private:
  QLabel* name_;
  QLabel* trailing_ = nullptr;
};

// A chip a painted row draws: a rounded box behind a short text.
struct OverviewChip {
  QString text;
  QFont font;
  QColor ink;
  QColor fill;
  int radius = 6;
  QMargins padding{6, 2, 6, 2};
};

// The painted form of a MiniChip of that text and tone.
OverviewChip miniChip(const QString& text, MiniTone tone);

struct OverviewAccountRowData {
  QColor color;
  QString name;
  QString subtitle;                // empty: no subtitle line
  std::vector<OverviewChip> chips;  // empty: no chip line
  QString amount;
  QString amountCaption;
  std::optional<QColor> amountColor;
  std::function<void()> onTap;
  QWidget* utilizationBar = nullptr;
  // A button by the chevron (the "+" of a row's add actions), made when it
  // is first needed: the pointer over it, a press on it, or the row reached
  // by Tab. Until then the row paints it as a made one looked; rows giving
  // the same `addMenuLook` look alike and share that picture.
  std::function<QWidget*()> makeAddMenu;
  QString addMenuLook;
  int bottomGap = 8;
};

class OverviewChipLine;

// One account as a card: colour stripe, name, subtitle, chips, balance.
// Painted whole, laid out as its frame and labels were; the add menu and
// the utilization bar stay widgets of their own. Reached by Tab and opened
// with Enter or Space as the card was.
class OverviewAccountRow : public CardFrame {
  Q_OBJECT
 public:
  explicit OverviewAccountRow(const OverviewAccountRowData& spec, QWidget* parent = nullptr);
  ~OverviewAccountRow() override;
  CardFrame* card() { return this; }
  bool hasSubtitleLine() const { return subtitleItem_ != nullptr; }
  bool hasChipLine() const { return chipLine_ != nullptr; }
  QString name() const;
  // The name as painted at the present width (cut with "…" when too long).
  QString shownName() const;
  QString subtitle() const;
  QStringList chipTexts() const;
  QString amountText() const;
  QString amountCaption() const;
  QColor amountColor() const;
  // The button by the chevron, made now if not yet; null without one.
  QWidget* addMenu();
  bool addMenuMade() const { return addMenu_ != nullptr; }
  // Where the button is (or will be), as its layout places it.
  QRect addMenuArea() const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  QPixmap addMenuPicture(const QSize& size) const;
  PaintedText name_;
  std::optional<PaintedText> subtitle_;
  PaintedText amount_;
  std::optional<PaintedText> caption_;
  // Owned by the row's layout; null for a line the row has not.
  PaintedPartItem* nameItem_ = nullptr;
  PaintedPartItem* subtitleItem_ = nullptr;
  OverviewChipLine* chipLine_ = nullptr;
  PaintedPartItem* amountItem_ = nullptr;
  PaintedPartItem* captionItem_ = nullptr;
  QSpacerItem* chevron_ = nullptr;
  QSpacerItem* addSpace_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  std::function<QWidget*()> makeAddMenu_;
  QString addMenuLook_;
  QWidget* addMenu_ = nullptr;
  QColor amountColor_;
  static constexpr int kChevron = 22;
};

// "View all ›" under a shortened group.
class OverviewViewAll : public QWidget {
  Q_OBJECT
 public:
  OverviewViewAll(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
};

// The card shown when a group has nothing yet.
class OverviewEmptyRow : public QWidget {
  Q_OBJECT
 public:
  OverviewEmptyRow(const QString& message, const QString& actionLabel, std::function<void()> onTap,
                   QWidget* parent = nullptr);
};

}  // namespace cw
