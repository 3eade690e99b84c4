#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace cw {

class AppNavigator;

// The navigator that holds `context`: a workspace's own navigator when the
// context lies inside one, else the root navigator (null before it exists).
AppNavigator* nearestNavigator(const QWidget* context);

// Pushes a named route on the nearest navigator, so that routes opened from
// inside a workspace stay inside it.
void pushNamedFrom(const QWidget* context, const QString& name, const QVariant& arguments = {});

// How a route opened in front of a dialog is framed: a dialog of form size,
// or a page over the whole window (for full screens such as the finance
// builder).
enum class FrontFrame { dialog, page };

// Opens a named route in front of what `context` is shown in. Inside a
// dialog (a settings dialog, a form) a pushed page would land underneath it,
// out of reach: there the route's screen opens over it in `frame`, closed
// by its own back or save. Elsewhere it is pushNamedFrom.
void openNamedInFront(QWidget* context, const QString& name, const QVariant& arguments = {},
                      FrontFrame frame = FrontFrame::dialog);

}  // namespace cw
