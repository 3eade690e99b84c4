#pragma once

#include <QString>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "base/errors.h"

class QLabel;
class QWidget;

namespace cw {

class AppConfigDao;

// The app config of the open session; throws StateError without one.
AppConfigDao& sessionConfig();

// A data-access object of the open session; throws StateError without one.
template <class Dao>
Dao& sessionDao() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return session->database().dao<Dao>();
}

// A page body with a turning spinner in its middle.
QWidget* makeCentredSpinner(const QString& objectName);

// A list's section caption: small bold capitals, letter-spaced, in the
// primary colour.
QLabel* makeSettingsCaption(const QString& text);

}  // namespace cw
