/*
 * Builds the version text once in init and keeps it in a single static string that current returns
 * by reference, so init has to run before the text is read.
 */
#include "shared/utils/app_version.h"

#include "core/build_info.h"

namespace cw {
namespace {
QString& text() {
  static QString t;
  return t;
}
}  // namespace

QString AppVersion::version() { return QStringLiteral(COINWREN_VERSION); }
QString AppVersion::buildNumber() { return QStringLiteral(COINWREN_BUILD_NUMBER); }

void AppVersion::init() {
  const QString v = version();
  const QString b = buildNumber();
  if (v.isEmpty()) {
    text().clear();
    return;
  }
  // Version "2.1" with build "45" gives "2.1.45".
  text() = b.isEmpty() ? v : v + u'.' + b;
}

const QString& AppVersion::current() { return text(); }

void AppVersion::setForTesting(const QString& t) { text() = t; }

}  // namespace cw
