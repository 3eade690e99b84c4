#pragma once

#include <QWidget>

namespace cw {

// From 900 pixels of its own width on: the progress panel (260 wide), a
// divider and the content; below that, the content alone.
class AdaptiveTwoPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBreakpoint = 900;
  static constexpr int kPanelWidth = 260;
  AdaptiveTwoPanel(QWidget* content, QWidget* progressPanel, QWidget* parent = nullptr);
  bool showsPanel() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void arrange(int width);
  QWidget* content_;
  QWidget* panel_;
  QWidget* divider_;
};

}  // namespace cw
