#pragma once

#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QPropertyAnimation;

namespace cw {

enum class OverlayPlacement {
  Center,  // a dialog card in the middle of the window
  Bottom,  // a sheet rising from the bottom edge
  Fill,    // a full page over the whole window
  Anchored,  // a popover under a control, right edges in line
  Right,     // a full-height side panel against the right edge, sliding in
};

struct OverlayOptions {
  OverlayPlacement placement = OverlayPlacement::Center;
  // A press on the scrim outside the surface closes without a result.
  bool barrierDismissible = true;
  // Escape closes without a result.
  bool escapeDismisses = true;
  // Surface width: the content's wish, kept between these (and the window).
  int minWidth = 280;
  int maxWidth = 560;
  // Centre: at most the window height less this; bottom: less this at the top.
  int verticalMargin = 48;
  // Anchored: the control's rectangle in window coordinates; the surface's
  // top is `anchorGap` below it and its height at most the window's less
  // that top and `verticalMargin`.
  QRect anchor;
  int anchorGap = 8;
  // Opacity of the scrim (the anchored popover dims lightly).
  qreal scrimOpacity = 0.32;

  // The app's bottom sheet: at the foot of the window, 640 wide at most,
  // reaching the top edge when its content asks.
  static OverlayOptions bottomSheet() {
    OverlayOptions o;
    o.placement = OverlayPlacement::Bottom;
    o.minWidth = 640;
    o.maxWidth = 640;
    o.verticalMargin = 0;
    return o;
  }

  // A side panel of that width (at most the window's), full height.
  static OverlayOptions rightPanel(int width) {
    OverlayOptions o;
    o.placement = OverlayPlacement::Right;
    o.minWidth = width;
    o.maxWidth = width;
    o.verticalMargin = 0;
    return o;
  }

  // A popover of that width under `anchorInWindow`.
  static OverlayOptions anchoredTo(const QRect& anchorInWindow, int width) {
    OverlayOptions o;
    o.placement = OverlayPlacement::Anchored;
    o.anchor = anchorInWindow;
    o.minWidth = width;
    o.maxWidth = width;
    o.verticalMargin = 16;
    o.scrimOpacity = 0.12;
    return o;
  }
};

// A modal layer inside the top-level window: a scrim that swallows pointer
// input, a surface holding the content, keyboard focus kept inside, and one
// finished(result) when it closes. Nothing waits for it: owners connect to
// finished. Dialogs, sheets and form pages of the app are built on it.
class ModalOverlay : public QWidget {
  Q_OBJECT
 public:
  // Shows `content` over the window of `context`. The overlay owns content.
  static ModalOverlay* open(QWidget* context, QWidget* content, const OverlayOptions& options);

  // The overlay whose surface holds `inside`, if any.
  static ModalOverlay* enclosing(const QWidget* inside);
  // Overlays open over the window, bottom to top.
  static QList<ModalOverlay*> openOverlays(const QWidget* window);
  // The open ones that show: a layer set aside while a page it opened is
  // up holds no keys.
  static QList<ModalOverlay*> shownOverlays(const QWidget* window);
  // Keeps the top `pixels` of the window clear of every overlay's surface
  // (a guide card stands there); open ones are laid out again.
  static void setTopInset(QWidget* window, int pixels);

  QWidget* content() const { return content_; }
  QFrame* surface() const { return surface_; }
  const OverlayOptions& options() const { return options_; }
  bool isClosing() const { return closing_; }
  // The side panel's entry: from beyond the right edge to its place.
  static constexpr int kSlideMs = 250;
  QPropertyAnimation* slideAnimation() const;

  // Closes with a result (an invalid QVariant means "no result"). The first
  // call wins; later ones are ignored.
  void finish(const QVariant& result = {});
  // While held, neither the scrim nor Escape closes it: its content's work
  // must answer first. finish() still closes it.
  void holdOpen(bool held) { held_ = held; }
  bool isHeld() const { return held_; }

 Q_SIGNALS:
  void finished(const QVariant& result);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  ModalOverlay(QWidget* window, QWidget* content, const OverlayOptions& options);
  void layoutSurface();
  void focusFirst();

  OverlayOptions options_;
  QFrame* surface_ = nullptr;
  QWidget* content_ = nullptr;
  QPointer<QWidget> previousFocus_;
  QString previousFocusKey_;
  bool openedByKeyboard_ = false;
  bool closing_ = false;
  bool held_ = false;
  QPointer<QPropertyAnimation> slide_;
};

}  // namespace cw
