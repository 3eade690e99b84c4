#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

namespace cw {

// Why a link may not be opened (only https and mailto links are), or nullopt
// when it may.
std::optional<QString> refusedLinkReason(const QUrl& url);

// Hands links and files to the desktop. Each call returns nullopt when the
// desktop took it, else the message to show.
class Launcher {
 public:
  virtual ~Launcher() = default;
  [[nodiscard]] virtual std::optional<QString> openLink(const QUrl& url) = 0;
  // Opens the file manager on the folder holding the file.
  [[nodiscard]] virtual std::optional<QString> revealFile(const QString& path) = 0;
};

// Through QDesktopServices (or another opener, in tests).
class DesktopLauncher : public Launcher {
 public:
  using Opener = std::function<bool(const QUrl&)>;
  DesktopLauncher();
  explicit DesktopLauncher(Opener opener);

  std::optional<QString> openLink(const QUrl& url) override;
  std::optional<QString> revealFile(const QString& path) override;

 private:
  Opener opener_;
};

// For tests: the same refusals as the real launcher; records what it would
// have opened.
class RecordingLauncher : public Launcher {
 public:
  std::optional<QString> openLink(const QUrl& url) override;
  std::optional<QString> revealFile(const QString& path) override;

  const std::vector<QUrl>& openedLinks() const { return links_; }
  const std::vector<QString>& revealedFiles() const { return files_; }

 private:
  std::vector<QUrl> links_;
  std::vector<QString> files_;
};

}  // namespace cw
