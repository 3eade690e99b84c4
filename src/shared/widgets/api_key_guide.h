#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace cw {

struct ApiKeyGuideEntry {
  QString cost;
  QUrl keyUrl;
  QUrl signupUrl;
};

// The entry of a cloud provider ("gemini", "claude", "openai"), else nothing.
std::optional<ApiKeyGuideEntry> apiKeyGuideEntry(const QString& providerId);

// Hands a web address to the system browser. Only web pages the launcher
// accepts (https with a host) open; anything else is refused (false).
bool openWebLink(const QUrl& url);

// Where to get an API key for a cloud provider, and roughly what it costs.
// Shows nothing (and takes no space) for any other provider.
class ApiKeyGuide : public QWidget {
  Q_OBJECT
 public:
  explicit ApiKeyGuide(const QString& providerId, QWidget* parent = nullptr);
  bool hasContent() const { return entry_.has_value(); }

 private:
  std::optional<ApiKeyGuideEntry> entry_;
};

// A choice among the models a local server reports, with "Fetch".
class AiOllamaModelPicker : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QStringList models;
    bool loading = false;
    std::optional<QString> error;
    std::optional<QString> selected;
    std::function<void()> onFetch;
    std::function<void(const QString&)> onChanged;
  };
  explicit AiOllamaModelPicker(Config config, QWidget* parent = nullptr);
  void setConfig(Config config);
  QComboBox* combo() const { return combo_; }
  QPushButton* fetchButton() const { return fetch_; }
  QLabel* errorLabel() const { return error_; }

 private:
  Config config_;
  QWidget* spinner_;
  QComboBox* combo_;
  QPushButton* fetch_;
  QLabel* error_;
  bool filling_ = false;
};

}  // namespace cw
