/*
 * Keeps one version text for the process, filled by init() and read through current(). It is empty
 * until then.
 */
#include "core/utils/app_version.h"

#include "core/build_info.h"

namespace cw {
namespace {
QString& versionText() {
  static QString t;
  return t;
}
}  // namespace

QString AppVersion::version() { return QStringLiteral(COINWREN_VERSION); }
QString AppVersion::buildNumber() { return QStringLiteral(COINWREN_BUILD_NUMBER); }

void AppVersion::init() { initFrom(version(), buildNumber()); }

void AppVersion::initFrom(const QString& v, const QString& b) {
  const QString ver = v.trimmed();
  const QString build = b.trimmed();
  // Without a version there is nothing meaningful to show.
  if (ver.isEmpty()) {
    versionText().clear();
    return;
  }
  versionText() = build.isEmpty() ? ver : ver + u'.' + build;
}

// Returns a reference to the shared text, so a later initFrom() shows through it.
const QString& AppVersion::current() { return versionText(); }

void AppVersion::setForTesting(const QString& t) { versionText() = t; }

}  // namespace cw
