/*
 * Checks links and files before handing them to a desktop opener. Both launchers share the same
 * two checks, so the recording one refuses with the same texts as the real one. Only
 * DesktopLauncher then calls an opener, whose failure adds a further message.
 */
#include "platform/gui/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace cw {

std::optional<QString> refusedLinkReason(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // The scheme alone is not enough: a bare "mailto:" has no path and is refused, as is an https
  // link without a host. Plain http and file links fail on the scheme.
  const bool allowed = url.isValid() && ((scheme == QStringLiteral("https") && !url.host().isEmpty()) ||
                                         (scheme == QStringLiteral("mailto") && !url.path().isEmpty()));
  if (allowed) return std::nullopt;
  return QStringLiteral("Only web (https) and e-mail links can be opened");
}

namespace {

std::optional<QString> missingFileReason(const QString& path) {
  if (QFileInfo::exists(path)) return std::nullopt;
  return QStringLiteral("The file no longer exists: ") + path;
}

}  // namespace

DesktopLauncher::DesktopLauncher() : DesktopLauncher(&QDesktopServices::openUrl) {}

DesktopLauncher::DesktopLauncher(Opener opener) : opener_(std::move(opener)) {}

std::optional<QString> DesktopLauncher::openLink(const QUrl& url) {
  if (auto refused = refusedLinkReason(url)) return refused;
  if (!opener_(url)) return QStringLiteral("The link could not be opened");
  return std::nullopt;
}

std::optional<QString> DesktopLauncher::revealFile(const QString& path) {
  if (auto missing = missingFileReason(path)) return missing;
  // absolutePath() leaves out the file name, so /home/a/x.pdf opens /home/a. The folder goes
  // straight to opener_, since refusedLinkReason would turn down its file scheme.
  if (!opener_(QUrl::fromLocalFile(QFileInfo(path).absolutePath()))) {
    return QStringLiteral("The folder could not be opened");
  }
  return std::nullopt;
}

std::optional<QString> RecordingLauncher::openLink(const QUrl& url) {
  if (auto refused = refusedLinkReason(url)) return refused;
  links_.push_back(url);
  return std::nullopt;
}

std::optional<QString> RecordingLauncher::revealFile(const QString& path) {
  if (auto missing = missingFileReason(path)) return missing;
  files_.push_back(path);
  return std::nullopt;
}

}  // namespace cw
