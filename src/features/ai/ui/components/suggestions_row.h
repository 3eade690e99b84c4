#pragma once

#include <QScrollArea>
#include <QStringList>
#include <functional>

namespace cw {

// A strip of suggested questions, scrolled sideways by drag or wheel; a
// chosen chip calls back with its text.
class SuggestionsRow : public QScrollArea {
  Q_OBJECT
 public:
  SuggestionsRow(const QStringList& suggestions, std::function<void(const QString&)> onSelected,
                 QWidget* parent = nullptr);

  // Scrolls sideways by `delta` pixels, clamped to the strip's range.
  void scrollBy(int delta);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void fitChips();
};

}  // namespace cw
