#pragma once

#include <QString>

namespace cw {

// One CSV cell for spreadsheet programs: a text that starts like a formula
// ("=", "+", "-", "@", tab, carriage return) and is not a plain number gets a
// leading "'"; a cell holding ",", a double quote or a line break is quoted.
QString spreadsheetCsvCell(const QString& text);

}  // namespace cw
