#pragma once

// Local stand-ins for the shared text rules (money and date formatting,
// amount reading, input formatters, colour text) until the shared utilities
// land; the controls reach them only through these names.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

#include "shared/widgets/line_edit_formatting.h"

namespace cw::standin {

QString formatDayMonth(const QDateTime& date);  // "Jan 5"
QString dayChipLabel(const QDateTime& date);    // "Today", "Yesterday" or "Jan 5"
std::optional<double> tryParseAmount(const QString& text);
QString thousandsFormat(double value, int decimals = 2);
EditFormatter thousandsInputFormatter(bool allowNegative = false);
EditFormatter percentInputFormatter(int maxIntDigits, int maxDecimals, double max);
EditFormatter upperCaseFormatter();
EditFormatter denyControlChars();
EditFormatter denyControlCharsMultiline();
QColor parseCategoryColor(const QString& text, QColor fallback = QColor::fromRgba(0xFF9E9E9E));
QString colorToHex(const QColor& color);

}  // namespace cw::standin
