#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <array>

namespace cw {

// A label that wraps its text and remembers the heights it gave for a few
// widths: a layout pass asks a wrapped label's height for the same widths
// again and again, and each answer lays the whole text out anew. The
// answers are QLabel's own; any change to what they depend on (text, font,
// margins, alignment, sizes, style) starts them over.
class WrappedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit WrappedLabel(const QString& text = QString(), QWidget* parent = nullptr);
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* e) override;

 private:
  struct Inputs {
    QString text;
    QFont font;
    Qt::TextFormat format = Qt::AutoText;
    Qt::Alignment alignment;
    bool wordWrap = false;
    int indent = 0;
    int margin = 0;
    QMargins contents;
    int frameWidth = 0;
    QSize minimum;
    int maximumWidth = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool hasPixmap = false;
    const QWidget* buddy = nullptr;
    bool operator==(const Inputs&) const = default;
  };
  Inputs inputs() const;

  static constexpr int kRemembered = 6;
  mutable Inputs cachedFor_;
  mutable std::array<QSize, kRemembered> heights_{};  // width, height; width -1 unused
  mutable int next_ = 0;
  mutable bool valid_ = false;
};

}  // namespace cw
