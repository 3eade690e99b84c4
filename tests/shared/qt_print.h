#pragma once

#include <QDateTime>
#include <ostream>

// Readable failure output for date-times (QString and QByteArray printers come
// with the test support).
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }
