#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QSizePolicy>

namespace cw {

// A label that works out the size of plain, unwrapped text with one layout
// of it and keeps the answer while nothing it depends on changes: QLabel
// lays the same text out three times for its two hints, and again after
// every polish. Rich, wrapped, selectable or picture labels are QLabel's.
class TextLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TextLabel(const QString& text = QString(), QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;

 private:
  struct Inputs {
    QString text;
    QFont font;
    Qt::Alignment alignment;
    int indent = 0;
    int margin = 0;
    QMargins contents;
    int frameWidth = 0;
    bool operator==(const Inputs&) const = default;
  };
  // Whether QLabel would lay the text out as one plain block.
  bool plainText() const;
  QSize plainSize(bool forMinimumHint) const;

  mutable Inputs cachedFor_;
  mutable QSize content_;
  // QLabel widens its hints to the minimum size of when it worked them out.
  mutable QSize minimumThen_;
  mutable QSizePolicy policyThen_;
  mutable bool valid_ = false;
};

}  // namespace cw
