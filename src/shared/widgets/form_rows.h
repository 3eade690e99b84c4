#pragma once

#include <QString>

class QCheckBox;
class QWidget;

namespace cw {

// A small muted label above the field; the box's layout is a column that
// can take more rows (an error or a note) below.
QWidget* makeLabelledField(const QString& label, QWidget* field);

// Title and muted subtitle, with the switch at the end of the row; the
// switch is named after the title for assistive tools.
QWidget* makeSwitchRow(const QString& title, const QString& subtitle, QCheckBox* toggle);

}  // namespace cw
