#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

// The display kit of the account, loan, goal and investment info panels: a
// titled frame with Edit and Close, titled sections, label/value rows and
// bars with marks. None of them holds state beyond what it shows.
namespace cw {

struct BarMark {
  double position = 0;  // share of the bar's width
  QColor color;
};

// A sheet with a header (info icon, title, "Edit", close) over a scrolling
// column of sections, divided from each other.
class InfoPanelFrame : public QFrame {
  Q_OBJECT
 public:
  InfoPanelFrame(const QString& title, std::function<void()> onEdit, std::function<void()> onClose,
                 std::vector<QWidget*> sections = {}, QWidget* parent = nullptr);
  // Replaces the sections (the old ones are deleted).
  void setSections(std::vector<QWidget*> sections);
  void setTitle(const QString& title);
  int sectionCount() const { return int(sections_.size()); }

 private:
  QLabel* title_;
  QVBoxLayout* column_;
  std::vector<QWidget*> sections_;
};

class InfoSection : public QWidget {
  Q_OBJECT
 public:
  InfoSection(const QString& title, std::vector<QWidget*> children, QWidget* parent = nullptr);
  QVBoxLayout* body() const { return body_; }

 private:
  QVBoxLayout* body_;
};

// The label at the left; the trailing control and the value at the right.
class InfoRow : public QWidget {
  Q_OBJECT
 public:
  InfoRow(const QString& label, const QString& value, QWidget* trailing = nullptr, QWidget* parent = nullptr);
  QString label() const;
  QString value() const;

 private:
  QLabel* label_;
  QLabel* value_;
};

// The painted bar of an InfoBar: a track, the fill and the marks.
class InfoBarTrack : public QWidget {
  Q_OBJECT
 public:
  InfoBarTrack(double fraction, QColor color, std::vector<BarMark> marks, QWidget* parent = nullptr);
  double fraction() const { return fraction_; }
  const QColor& color() const { return color_; }
  const std::vector<BarMark>& marks() const { return marks_; }
  double fillWidth() const;
  std::vector<double> markLefts() const;  // empty when no mark fits
  QSize sizeHint() const override { return {120, 14}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double fraction_;
  QColor color_;
  std::vector<BarMark> marks_;
};

class InfoBar : public QWidget {
  Q_OBJECT
 public:
  InfoBar(const QString& label, const QString& value, double fraction, const QColor& color,
          std::vector<BarMark> marks = {}, std::optional<QString> leftCaption = std::nullopt,
          std::optional<QString> rightCaption = std::nullopt, QWidget* parent = nullptr);
  QString label() const;
  QString value() const;
  InfoBarTrack* track() const { return track_; }
  std::optional<QString> leftCaption() const { return leftCaption_; }
  std::optional<QString> rightCaption() const { return rightCaption_; }

 private:
  QLabel* label_;
  QLabel* value_;
  InfoBarTrack* track_;
  std::optional<QString> leftCaption_;
  std::optional<QString> rightCaption_;
};

}  // namespace cw
