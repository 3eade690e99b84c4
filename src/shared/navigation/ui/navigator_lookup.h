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

}  // namespace cw
