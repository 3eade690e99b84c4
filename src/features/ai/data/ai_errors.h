#pragma once

#include <QString>

#include "base/errors.h"

namespace cw {

// The configuration does not allow the request (no provider, AI switched
// off, an unknown provider id, an API key missing or rejected). Callers send
// the user to the AI settings.
class AiNotConfiguredException : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("AiNotConfiguredException"); }
};

// A request was made and failed (an HTTP status, a missing reply field, the
// size cap, every Gemini slot failing). Callers show "AI error: " + message.
class AiCallException : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("AiCallException"); }
};

// The transport failed before a reply arrived. The kind names the cause the
// way callers classify it: "TimeoutException" when the time limit ran out,
// "SocketException" for a refused, unreachable or reset connection, and
// "HttpException" for anything else the network layer reports.
class AiNetworkException : public Error {
 public:
  AiNetworkException(QString kind, QString message) : Error(std::move(message)), kind_(std::move(kind)) {}
  QString kind() const override { return kind_; }
  bool isTimeout() const { return kind_ == QStringLiteral("TimeoutException"); }

 private:
  QString kind_;
};

// A model server did not answer (refused, unreachable, reset or timed out),
// told as the user reads it: which server, at which address, what to check.
class AiServerUnreachableError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("AiServerUnreachableError"); }
};

// "Could not reach Ollama at http://127.0.0.1:11434. Check the URL and that
// Ollama is running."; without an address (a cloud service) "Could not
// reach Gemini. Check your internet connection."
QString aiServerUnreachableText(const QString& server, const QString& address);
// A transport failure of a request to `server` (at `address`) as
// AiServerUnreachableError; any other failure unchanged. The one place every
// AI request's unreachable server is worded.
std::exception_ptr asServerFailure(std::exception_ptr error, const QString& server, const QString& address);

enum class KioAiErrorType { serviceUnavailable };

// "KioAiErrorType." + the value's name.
inline QString kioAiErrorTypeText(KioAiErrorType type) {
  switch (type) {
    case KioAiErrorType::serviceUnavailable:
      return QStringLiteral("KioAiErrorType.serviceUnavailable");
  }
  return {};
}

// A failure of the managed proxy client.
class KioAiException : public Error {
 public:
  KioAiException(KioAiErrorType type, QString message) : Error(std::move(message)), type_(type) {}
  QString kind() const override { return QStringLiteral("KioAiException"); }
  KioAiErrorType type() const { return type_; }

 private:
  KioAiErrorType type_;
};

// Whether the failure is an E.
template <class E>
bool isAiFailureOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The text form of any error a model request can fail with: "<kind>: <message>"
// for the system's own errors (an unreachable server's message alone: it is
// worded whole), what() for the rest.
QString aiErrorText(std::exception_ptr error);
// Only the message of the system's own errors (what callers show), what()
// for the rest.
QString aiErrorMessage(std::exception_ptr error);

}  // namespace cw
