#pragma once

#include <QString>
#include <optional>

namespace cw {

// The folders the system writes to. Tests point every one at a temporary folder.
class KnownFolders {
 public:
  virtual ~KnownFolders() = default;
  virtual QString applicationSupport() const = 0;
  virtual QString documents() const = 0;
  virtual QString cache() const = 0;
  virtual QString temporary() const = 0;
  // Base of the default data folder: APPDATA on Windows, the XDG data folder
  // on Linux. nullopt when it cannot be determined (no APPDATA / no home).
  virtual std::optional<QString> appDataBase() const = 0;
};

// The real folders of this machine.
class SystemKnownFolders : public KnownFolders {
 public:
  QString applicationSupport() const override;
  QString documents() const override;
  QString cache() const override;
  QString temporary() const override;
  std::optional<QString> appDataBase() const override;
};

// Everything below one root folder (tests).
class RootedKnownFolders : public KnownFolders {
 public:
  explicit RootedKnownFolders(QString root) : root_(std::move(root)) {}
  QString applicationSupport() const override { return root_ + QStringLiteral("/appsupport"); }
  QString documents() const override { return root_ + QStringLiteral("/documents"); }
  QString cache() const override { return root_ + QStringLiteral("/cache"); }
  QString temporary() const override { return root_ + QStringLiteral("/tmp"); }
  std::optional<QString> appDataBase() const override {
    if (noAppData_) return std::nullopt;
    return root_ + QStringLiteral("/appdata");
  }
  void setNoAppData(bool v) { noAppData_ = v; }
  const QString& root() const { return root_; }

 private:
  QString root_;
  bool noAppData_ = false;
};

}  // namespace cw
