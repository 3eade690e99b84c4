#pragma once

#include <QString>

class QWidget;

namespace cw {

class AppConfigDao;

// The app config of the open session; throws StateError without one.
AppConfigDao& sessionConfig();

// A page body with a turning spinner in its middle.
QWidget* makeCentredSpinner(const QString& objectName);

}  // namespace cw
