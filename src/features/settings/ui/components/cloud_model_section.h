#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/settings/ai_settings_state.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class AiApiKeyField;
class AiOllamaFields;
class AiOllamaModelPicker;
class AiProviderDropdown;
class ApiKeyGuide;

using ModelCallback = std::function<void(const std::optional<QString>&)>;

// The model selection of a role: fetch or refresh the provider's list, then
// three ordered slots for Gemini or one model for the others, each with a
// warning when its stored model is retired. Rebuilt from its inputs.
class CloudModelSection : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QString provider;
    QStringList models;
    bool modelsLoading = false;
    std::optional<QString> modelsError;
    std::optional<QString> geminiPrimary, geminiBackup, geminiTertiary;
    std::optional<QString> model;
    std::function<void()> onFetchModels;
    ModelCallback onPrimaryChanged, onBackupChanged, onTertiaryChanged, onModelChanged;
  };
  explicit CloudModelSection(QWidget* parent = nullptr);
  void setConfig(Config config);

  // The slot drop-downs in order (named by their labels).
  QList<QComboBox*> slotCombos() const;
  QPushButton* fetchButton() const { return fetch_; }
  QString errorText() const;
  bool hintShown() const;
  // The retired-model warnings showing, in slot order.
  QStringList bannerTexts() const;

 private:
  void rebuildSlots();

  Config config_;
  QPushButton* fetch_;
  QWidget* spinner_;
  QLabel* error_;
  QLabel* hint_;
  QWidget* slots_ = nullptr;
  QVBoxLayout* column_;
  QString shownSignature_;
};

// A role's section: the provider drop-down, then for cloud providers the
// key guide, the key field and the model selection, and for local servers
// the address and the server's model picker (Jan and LM Studio with a key
// field of their own, for a server that asks for one).
class AiProviderContent : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QString provider;
    QString keyText;
    bool showKey = false;
    bool keySaved = false;
    bool cloudWarned = false;
    LocalServerAddress address;
    CloudModelSection::Config models;  // provider, lists, slots and their callbacks
    bool keyVerifying = false;
    bool keyVerified = false;
    std::optional<LocalModelChoice> local;  // the role's local model list
    std::function<void(const QString&)> onProviderChanged;
    std::function<void()> onToggleKeyVisibility;
    std::function<void(const QString&)> onKeyChanged;
    std::function<void(const QString& url, const QString& port)> onAddressChanged;
    std::function<void()> onFetchLocalModels;
    std::function<void(const QString&)> onLocalModelChanged;
    std::function<void()> onCloudWarning;
  };
  AiProviderContent(bool assistant, QWidget* parent = nullptr);
  void setConfig(Config config);

  AiProviderDropdown* dropdown() const { return dropdown_; }
  AiApiKeyField* keyField() const { return keyField_; }
  CloudModelSection* modelSection() const { return models_; }
  AiOllamaFields* addressFields() const { return address_; }
  AiOllamaModelPicker* localPicker() const { return picker_; }
  ApiKeyGuide* guide() const { return guide_; }

 private:
  void keyEdited(const QString& text);

  bool assistant_;
  Config config_;
  QVBoxLayout* column_;
  AiProviderDropdown* dropdown_;
  QWidget* guideSlot_;
  ApiKeyGuide* guide_ = nullptr;
  QString guideProvider_;
  AiApiKeyField* keyField_;
  CloudModelSection* models_;
  AiOllamaFields* address_;
  AiOllamaModelPicker* picker_ = nullptr;
  QLabel* localHint_ = nullptr;
};

class VisionProviderContent : public AiProviderContent {
  Q_OBJECT
 public:
  explicit VisionProviderContent(QWidget* parent = nullptr) : AiProviderContent(false, parent) {}
};

class AssistantProviderContent : public AiProviderContent {
  Q_OBJECT
 public:
  explicit AssistantProviderContent(QWidget* parent = nullptr) : AiProviderContent(true, parent) {}
};

}  // namespace cw
