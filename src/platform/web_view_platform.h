#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

// The embedded web view's environment, bound to its user data folder.
struct WebViewEnvironment {
  QString userDataFolder;
  QString runtimeVersion;
};

// Set while the portal browser panel is open: going inactive then shows no
// privacy cover (the panel's own sign-in windows take the focus).
inline bool portalBrowserOpen = false;

// Made once at start-up when a web-view runtime is installed and can start.
inline std::optional<WebViewEnvironment> webViewEnvironment;
// Why an installed runtime cannot start in this process, when it cannot;
// the places a web view would stand say it.
inline std::optional<QString> webViewProblem;

// Whether an embedded web-view runtime is installed, and its environment.
class WebViewPlatform {
 public:
  virtual ~WebViewPlatform() = default;
  // The installed runtime's version; nullopt when none is installed.
  virtual std::optional<QString> runtimeVersion() const = 0;
  bool hasRuntime() const { return runtimeVersion().has_value(); }
  // Why the installed runtime would refuse to start here (a refusal that
  // ends the whole program); none when it can start.
  virtual std::optional<QString> startProblem() const { return std::nullopt; }
  // nullopt when there is no runtime.
  [[nodiscard]] virtual std::optional<WebViewEnvironment> createEnvironment(const QString& userDataFolder) = 0;
};

// The start's step: the environment, made in `userDataFolder`, when a
// runtime is installed and can start here; otherwise none, and why.
inline void prepareWebViews(WebViewPlatform& platform, const QString& userDataFolder) {
  webViewEnvironment.reset();
  webViewProblem.reset();
  if (!platform.hasRuntime()) return;
  if (std::optional<QString> problem = platform.startProblem()) {
    webViewProblem = std::move(problem);
    return;
  }
  webViewEnvironment = platform.createEnvironment(userDataFolder);
}

// This platform has no embedded web-view runtime.
class NoWebViewPlatform : public WebViewPlatform {
 public:
  std::optional<QString> runtimeVersion() const override { return std::nullopt; }
  std::optional<WebViewEnvironment> createEnvironment(const QString&) override { return std::nullopt; }
};

// For tests: a runtime of the given version (or none); remembers the folders
// environments were made for.
class FakeWebViewPlatform : public WebViewPlatform {
 public:
  explicit FakeWebViewPlatform(std::optional<QString> version) : version_(std::move(version)) {}
  std::optional<QString> runtimeVersion() const override { return version_; }
  std::optional<WebViewEnvironment> createEnvironment(const QString& userDataFolder) override {
    if (!version_) return std::nullopt;
    folders_.append(userDataFolder);
    return WebViewEnvironment{userDataFolder, *version_};
  }
  const QStringList& createdFor() const { return folders_; }

 private:
  std::optional<QString> version_;
  QStringList folders_;
};

}  // namespace cw
