#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QStackedLayout;

namespace cw {

// One legal document shipped as a Markdown asset, shown read-only.
class LegalDocScreen : public QWidget {
  Q_OBJECT
 public:
  static const QString kLoadFailed;

  LegalDocScreen(const QString& title, const QString& assetPath, QWidget* parent = nullptr);
  QString title() const { return title_; }
  bool failed() const { return failed_; }
  bool loaded() const { return text_.has_value(); }
  // The rendered document (null until loaded).
  QLabel* document() const { return document_; }

 private:
  void load();
  void render();

  QString title_;
  QString assetPath_;
  std::optional<QString> text_;
  bool failed_ = false;
  QStackedLayout* stack_ = nullptr;
  QWidget* spinner_ = nullptr;
  QLabel* failure_ = nullptr;
  QLabel* document_ = nullptr;
};

// The asset as text from the application's bundle; none when it is missing.
std::optional<QString> loadBundledAsset(const QString& path);

}  // namespace cw
