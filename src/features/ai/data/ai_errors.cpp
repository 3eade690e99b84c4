/*
 * Turns caught exceptions into text for the user. Each function rethrows the pointer it gets to
 * select by type, so that pointer must not be null.
 */
#include "features/ai/data/ai_errors.h"

namespace cw {

// An empty address means there is no server address to check, so the advice is about the
// connection.
QString aiServerUnreachableText(const QString& server, const QString& address) {
  if (address.isEmpty())
    return QStringLiteral("Could not reach ") + server + QStringLiteral(". Check your internet connection.");
  return QStringLiteral("Could not reach ") + server + QStringLiteral(" at ") + address +
         QStringLiteral(". Check the URL and that ") + server + QStringLiteral(" is running.");
}

std::exception_ptr asServerFailure(std::exception_ptr error, const QString& server, const QString& address) {
  try {
    std::rethrow_exception(error);
  } catch (const AiNetworkException&) {
    return std::make_exception_ptr(AiServerUnreachableError(aiServerUnreachableText(server, address)));
  } catch (...) {
    // Other errors keep their type and content.
    return error;
  }
}

QString aiErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const AiServerUnreachableError& e) {
    return e.message();
  } catch (const Error& e) {
    return e.text();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QString aiErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace cw
