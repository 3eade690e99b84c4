#pragma once

#include <QMargins>

class QVBoxLayout;
class QWidget;

namespace cw {

// Fills `host` with a frameless vertical scroll area and returns the column
// of its content (the given margins, no spacing).
QVBoxLayout* addScrollColumn(QWidget* host, const QMargins& margins);

}  // namespace cw
