#pragma once

#include <QFrame>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class QStackedWidget;

#include "shared/widgets/material_icons.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/theme.h"

namespace cw {

// Empties a layout; its widgets are hidden and deleted later, so a slot of
// one of them may empty the layout that holds it.
void clearLayoutLater(QLayout* layout);

// Runs `work` on the next turn of the event loop, once the window has
// painted what `widget` shows now: a busy state stays visible through a call
// that blocks (the credential store may take seconds to answer). Nothing
// runs when the widget is gone by then.
void runAfterPaint(QWidget* widget, std::function<void()> work);

// From now on only the shown page of the stack holds its size: a page not
// shown (a covered route, the other layout of a wide/narrow pair, a tab not
// chosen) keeps no minimum that would stop the window narrowing. A page
// gets its own size policy back when it is shown again.
void sizeStackByShownPage(QStackedWidget* stack);

// A filled circle of that diameter in the colour, as a chip or list icon.
QIcon colorDotIcon(const QColor& color, int diameter);

// A 1-pixel line in the outline-variant colour.
QFrame* makeDivider(Qt::Orientation orientation = Qt::Horizontal);

// A round icon button; compact ones are 28 pixels instead of 40.
QToolButton* makeIconButton(MaterialIcon glyph, const QString& tooltip, bool compact = false,
                            const QColor& color = appColors().onSurfaceVariant);

// A text for a button, check box or tab shown as written: each "&" doubled so
// that the toolkit does not take it for a keyboard shortcut marker ("Log
// Paycheck & See Breakdown" would show as "Log Paycheck _See Breakdown").
QString literalAmpersands(const QString& text);

// The text is shown as written ("&" is no shortcut marker).
QPushButton* makeButton(const QString& text, ButtonVariant variant);

QLabel* makeLabel(const QString& text, TextRole role, bool muted = false);
QLabel* makeBoldLabel(const QString& text, TextRole role);
// A form's section caption: small bold capitals in the primary colour.
QLabel* makeSectionLabel(const QString& text);
// The same label, wrapping its text.
QLabel* makeWrappedLabel(const QString& text, TextRole role, bool muted = false);

// The spaced fixed-width face recovery keys are shown and typed in.
QFont recoveryKeyFont(int pixelSize, bool bold = true);

// The 40 by 4 bar at the top of a bottom sheet ("dragHandle").
QFrame* makeDragHandle();

// An icon centred in a rounded square, as list rows lead with.
QWidget* makeIconTile(MaterialIcon glyph, int side, int radius, const QColor& fill, const QColor& ink, int iconPx = 22);

// A fixed text ("$") drawn inside the line edit before what is typed.
void setLineEditPrefix(QLineEdit* edit, const QString& prefix);
// The same after what is typed ("%"); a second call replaces the first.
void setLineEditSuffix(QLineEdit* edit, const QString& suffix);

// A one-line label that elides instead of growing its parent.
class ElidedLabel : public TextLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A small turning arc that says "working".
class BusySpinner : public QWidget {
  Q_OBJECT
 public:
  explicit BusySpinner(int px, const QColor& color, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {px_, px_}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void timerEvent(QTimerEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  int px_;
  QColor color_;
  int angle_ = 0;
  int timer_ = 0;
};

}  // namespace cw
