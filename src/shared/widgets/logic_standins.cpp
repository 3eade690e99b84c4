/*
 * Turns dates, amounts and colours into display text, reads amounts and colours back, and builds
 * formatters for edited text. Each formatter is a function from the old and new edit value to the
 * one to keep: it refuses an edit by returning the old text, and holds no state beyond its
 * captured limits. The amount display and the amount formatter share one digit grouping, and both
 * numeric formatters share one test of allowed characters.
 */
#include "shared/widgets/logic_standins.h"

#include <QRegularExpression>
#include <cmath>

#include "core/clock.h"

namespace cw::standin {
namespace {

const QStringList& shortMonths() {
  static const QStringList months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return months;
}

QString groupDigits(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one at
    // i = 1 and i = 4, giving 1,234,567. Without i > 0, 123 would become ,123.
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

// Both halves may be empty, so an empty string and a lone point pass; a sign, a comma or a second
// point does not.
bool digitsPointDigits(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
  return re.match(s).hasMatch();
}

}  // namespace

QString formatDayMonth(const QDateTime& date) {
  const QDate d = date.toLocalTime().date();
  return shortMonths().at(d.month() - 1) + QLatin1Char(' ') + QString::number(d.day());
}

QString dayChipLabel(const QDateTime& date) {
  // Counts calendar days, not spans of 24 hours: 23:50 seen at 00:10 is already one day back. A
  // future date gives a negative count and falls through to the day and month.
  const qint64 days = date.toLocalTime().date().daysTo(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Yesterday");
  return formatDayMonth(date);
}

std::optional<double> tryParseAmount(const QString& text) {
  QString s = text;
  s.remove(QLatin1Char(','));
  s = s.trimmed();
  static const QRegularExpression re(QStringLiteral("^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
  if (!re.match(s).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = s.toDouble(&ok);
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString thousandsFormat(double value, int decimals) {
  const QString fixed = QString::number(std::abs(value), 'f', decimals);
  const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
  QString out = groupDigits(dot < 0 ? fixed : fixed.left(dot)) + (dot < 0 ? QString() : fixed.mid(dot));
  // The sign returns only if a non-zero digit survived rounding: -1234.5 gives -1,234.50, but
  // -0.001 at two decimals gives 0.00.
  return value < 0 && fixed.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QLatin1Char('-') + out : out;
}

EditFormatter thousandsInputFormatter(bool allowNegative) {
  return [allowNegative](const EditValue& oldValue, const EditValue& newValue) {
    const bool negative = allowNegative && newValue.text.startsWith(QLatin1Char('-'));
    QString s = newValue.text;
    s.remove(QLatin1Char(','));
    // Drops one minus, noted above if it led the text; a second one fails the next test and the
    // edit is refused.
    if (const qsizetype minus = s.indexOf(QLatin1Char('-')); minus >= 0) s.remove(minus, 1);
    if (!digitsPointDigits(s)) return oldValue;
    QString out;
    if (!s.isEmpty()) {
      const qsizetype dot = s.indexOf(QLatin1Char('.'));
      out = groupDigits(dot < 0 ? s : s.left(dot));
      // Keeps the point and at most two decimals, cut and not rounded: 1234.567 becomes 1,234.56.
      if (dot >= 0) out += s.mid(dot, 3);
    }
    if (negative) out.prepend(QLatin1Char('-'));
    return EditValue::caretAtEnd(out);
  };
}

EditFormatter percentInputFormatter(int maxIntDigits, int maxDecimals, double max) {
  return [=](const EditValue& oldValue, const EditValue& newValue) {
    const QString& t = newValue.text;
    if (t.isEmpty()) return newValue;
    const EditValue safeOld = EditValue::caretAtEnd(oldValue.text);
    if (!digitsPointDigits(t) || t.count(QLatin1Char('.')) >= 2) return safeOld;
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? t : t.left(dot);
    const QString decPart = dot < 0 ? QString() : t.mid(dot + 1);
    if (intPart.size() > maxIntDigits || decPart.size() > maxDecimals) return safeOld;
    // Refuses 05 but leaves 0 and 0.5 possible.
    if (intPart.size() >= 2 && intPart.startsWith(QLatin1Char('0'))) return safeOld;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A lone point is no number yet, but must pass so that .5 can be typed.
    if (!ok) return newValue;
    return v > max ? safeOld : newValue;
  };
}

EditFormatter upperCaseFormatter() {
  return [](const EditValue&, const EditValue& newValue) { return EditValue::caretAtEnd(newValue.text.toUpper()); };
}

namespace {

EditFormatter controlCharFilter(bool keepLineFeed) {
  return [keepLineFeed](const EditValue&, const EditValue& newValue) {
    QString out;
    int caret = newValue.selectionEnd;
    for (qsizetype i = 0; i < newValue.text.size(); ++i) {
      const QChar ch = newValue.text[i];
      const bool control = ch.unicode() < 0x20 || ch.unicode() == 0x7F;
      if (control && !(keepLineFeed && ch == QLatin1Char('\n'))) {
        // Each character dropped before the caret pulls it back by one: a, tab, b with the caret
        // at 2 becomes ab with the caret at 1.
        if (i < newValue.selectionEnd) --caret;
        continue;
      }
      out += ch;
    }
    return EditValue::caretAt(out, caret);
  };
}

}  // namespace

EditFormatter denyControlChars() { return controlCharFilter(false); }
EditFormatter denyControlCharsMultiline() { return controlCharFilter(true); }

QColor parseCategoryColor(const QString& text, QColor fallback) {
  if (text.isEmpty()) return fallback;
  QString s = text;
  // The hash gives way to an opaque alpha: #FF9800 is read as FFFF9800. Eight digits after a hash
  // make ten, overflow the uint and yield the fallback.
  if (const qsizetype hash = s.indexOf(QLatin1Char('#')); hash >= 0) s.replace(hash, 1, QStringLiteral("FF"));
  bool ok = false;
  const uint argb = s.toUInt(&ok, 16);
  return ok ? QColor::fromRgba(argb) : fallback;
}

QString colorToHex(const QColor& color) {
  // Alpha is left out, so a translucent colour comes back opaque from parseCategoryColor.
  auto channel = [](float f) { return std::clamp(int(std::round(f * 255.0f)), 0, 255); };
  return QStringLiteral("#%1%2%3")
      .arg(channel(color.redF()), 2, 16, QLatin1Char('0'))
      .arg(channel(color.greenF()), 2, 16, QLatin1Char('0'))
      .arg(channel(color.blueF()), 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace cw::standin
