#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace cw {

class CardFrame;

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

struct OverviewAccountRowData {
  QColor color;
  QString name;
  QString subtitle;              // empty: no subtitle line
  std::vector<QWidget*> chips;   // normally MiniChips; empty: no chip line
  QString amount;
  QString amountCaption;
  std::optional<QColor> amountColor;
  std::function<void()> onTap;
  QWidget* utilizationBar = nullptr;
  QWidget* addMenu = nullptr;
  int bottomGap = 8;
};

// One account as a card: colour stripe, name, subtitle, chips, balance.
class OverviewAccountRow : public QWidget {
  Q_OBJECT
 public:
  explicit OverviewAccountRow(const OverviewAccountRowData& spec, QWidget* parent = nullptr);
  CardFrame* card() const { return card_; }
  bool hasSubtitleLine() const { return subtitle_ != nullptr; }
  bool hasChipLine() const { return chipLine_ != nullptr; }

 private:
  CardFrame* card_;
  QLabel* subtitle_ = nullptr;
  QWidget* chipLine_ = nullptr;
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
