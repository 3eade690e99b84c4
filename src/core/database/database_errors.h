#pragma once

#include "base/errors.h"

namespace cw {

// A failure reported by SQLite (or the connection around it).
class DatabaseError : public Error {
 public:
  DatabaseError(QString message, int code = 0) : Error(std::move(message)), code_(code) {}
  int code() const { return code_; }
  QString kind() const override { return QStringLiteral("SqliteException"); }

 private:
  int code_;
};

// A write refused by the integrity check before any SQL ran.
class InvalidDataError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("InvalidDataException"); }
};

// A stored value that cannot be read as its column's type, or a NULL in a
// NOT NULL column.
class ConversionError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("ConversionError"); }
};

// The database object was closed; it is never opened again.
class DatabaseClosedError : public DatabaseError {
 public:
  DatabaseClosedError() : DatabaseError(QStringLiteral("The database has been closed")) {}
  QString kind() const override { return QStringLiteral("StateError"); }
};

// The connection is lent to a worker for a long job on the whole file (a
// re-key): the statement was refused before it ran; it may be tried again
// once the job is done.
class DatabaseBusyError : public DatabaseError {
 public:
  DatabaseBusyError() : DatabaseError(QStringLiteral("The database is busy; try again in a moment")) {}
  QString kind() const override { return QStringLiteral("StateError"); }
};

}  // namespace cw
