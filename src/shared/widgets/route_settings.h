#pragma once

#include <QString>
#include <QVariant>

namespace cw {

// A route's name and arguments, as a page or a form was opened with them.
struct RouteSettings {
  QString name;
  QVariant arguments;
};

}  // namespace cw
