/*
 * Judges from a snapshot of user, environment and arguments whether the embedded browser can
 * start, and holds the replaceable view factory. The check takes the facts as a parameter, so it
 * can be asked about other processes too.
 */
#include "platform/gui/portal_view.h"

#include <QCoreApplication>
#include <unistd.h>

namespace cw {

PortalViewFactory& portalViewFactory() {
  // Empty until assigned through the returned reference, so test it before calling.
  static PortalViewFactory factory;
  return factory;
}

WebEngineStartFacts WebEngineStartFacts::ofThisProcess() {
  return {geteuid() == 0, QProcessEnvironment::systemEnvironment(),
          QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList()};
}

std::optional<QString> webEngineStartProblem(const WebEngineStartFacts& facts) {
  if (!facts.runsAsRoot) return std::nullopt;
  // Set at all, even empty: the engine then starts without its sandbox.
  if (facts.environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"))) return std::nullopt;
  const QString flagsVariable = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
  QStringList flags;
  if (facts.environment.contains(flagsVariable)) {
    // The variable takes the place of the program's own arguments.
    flags = facts.environment.value(flagsVariable).split(u' ', Qt::SkipEmptyParts);
  } else if (const qsizetype at = facts.arguments.indexOf(QStringLiteral("--webEngineArgs")); at >= 0) {
    // For "app --webEngineArgs --no-sandbox" the index is 1 and the flags start at 2. If the
    // variable is set but empty, this branch is skipped and no flags remain.
    flags = facts.arguments.mid(at + 1);
  }
  if (flags.contains(QStringLiteral("--no-sandbox"))) return std::nullopt;
  return QStringLiteral("Coinwren runs as root (the administrator), and the embedded browser does not start that way "
                        "without its sandbox switch. Start Coinwren as your own user to open your bank's site here.");
}

}  // namespace cw
