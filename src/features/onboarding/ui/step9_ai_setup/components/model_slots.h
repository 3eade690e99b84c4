#pragma once

#include <QComboBox>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace cw {

// A model choice: "Select model" until one is chosen, long ids cut with an
// ellipsis, optionally a first "- None -" row that clears the slot. Opened
// without a value over a non-empty list, it first reports the first model
// as chosen. Without a change callback it is disabled.
class ModelDropdown : public QComboBox {
  Q_OBJECT
 public:
  using Changed = std::function<void(const std::optional<QString>&)>;
  explicit ModelDropdown(bool allowNone, QWidget* parent = nullptr);
  void setModels(const QStringList& models, const std::optional<QString>& value, Changed onChanged);
  // The chosen id, nothing when none is shown.
  std::optional<QString> value() const;
  void showPopup() override;

 private:
  void report(int index);
  bool allowNone_;
  QStringList models_;
  Changed onChanged_;
  bool filling_ = false;
};

// The model slots of the AI setup: Gemini's primary, backup and optional
// tertiary model, or the one model of every other provider.
class ModelSlots : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QString provider;
    QStringList models;
    std::optional<QString> primary, backup, tertiary, single;
    ModelDropdown::Changed onPrimary, onBackup, onTertiary, onSingle;
    bool enabled = true;
  };
  explicit ModelSlots(QWidget* parent = nullptr);
  void setConfig(const Config& config);
  ModelDropdown* primary() const { return primary_; }
  ModelDropdown* backup() const { return backup_; }
  ModelDropdown* tertiary() const { return tertiary_; }
  ModelDropdown* single() const { return single_; }

 private:
  QLabel* heading_;
  QWidget* gemini_;
  QWidget* one_;
  ModelDropdown* primary_;
  ModelDropdown* backup_;
  ModelDropdown* tertiary_;
  ModelDropdown* single_;
};

}  // namespace cw
