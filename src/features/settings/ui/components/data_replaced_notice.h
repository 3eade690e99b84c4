#pragma once

#include <QString>

class QWidget;

namespace cw {

// After the local data were replaced and the session ended: the navigator
// drops to its first route, a notice that only "OK" closes says so, and "OK"
// leaves the lock screen alone on the stack (the next unlock opens the new
// data). `fallback` hosts the notice when there is no root navigator.
void showDataReplacedNotice(QWidget* fallback, const QString& title, const QString& firstLine,
                            const QString& okObjectName);

}  // namespace cw
