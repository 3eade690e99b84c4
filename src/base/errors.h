#pragma once

#include <QString>
#include <exception>
#include <string>

namespace cw {

// Base of the system's own exceptions: a kind name (what the error log stores
// as the error code) and a message. text() is "<kind>: <message>".
class Error : public std::exception {
 public:
  explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
  const char* what() const noexcept override { return utf8_.c_str(); }
  const QString& message() const { return message_; }
  virtual QString kind() const { return QStringLiteral("Error"); }
  QString text() const { return kind() + QStringLiteral(": ") + message_; }

 private:
  QString message_;
  std::string utf8_;
};

// "Bad state: ..." errors (a programming error or an impossible state).
class StateError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("StateError"); }
};

// Text that does not have the required form (a number, hex digits, ...).
class FormatError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("FormatException"); }
};

// An argument that cannot be used (for instance a ciphertext that does not
// authenticate).
class ArgumentError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("ArgumentError"); }
};

// A file or folder operation that failed (open, read, write, rename, ...).
class FileSystemError : public Error {
 public:
  using Error::Error;
  // `osError`: the operating system's error number, 0 when unknown.
  FileSystemError(QString message, int osError) : Error(std::move(message)), osError_(osError) {}
  QString kind() const override { return QStringLiteral("FileSystemException"); }
  int osError() const { return osError_; }

 private:
  int osError_ = 0;
};

// A business rule that an input breaks (an attachment too large or of an
// unsupported type); the message is shown to the user unchanged.
class DomainException : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("DomainException"); }
};

// Returns the kind name of any exception (demangled class name for foreign ones).
QString errorKind(const std::exception& e);
// The message of any exception.
QString errorMessage(const std::exception& e);

}  // namespace cw
