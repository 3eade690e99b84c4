#pragma once

// Readable gtest output for Qt value types.
#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "QByteArray(" << b.toHex().toStdString() << ')'; }
