/*
 * Declares the settings rows that show and change values kept in the app configuration. The switch
 * row and the segment row are general: each takes a getter and a setter over AppConfigDao, and the
 * subclasses add no state, so they differ by what their constructors pass up. Both general rows
 * keep a loaded flag beside the value. The threshold row stands apart, with its own expanded state
 * and save().
 */
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/segmented_button.h"

class QCheckBox;
class QLineEdit;

namespace cw {

class AppConfigDao;
class SettingsTile;

// A switch row over one app-config flag: hidden until its value has loaded,
// written as soon as it changes.
class SettingsSwitchRow : public QWidget {
  Q_OBJECT
 public:
  using Getter = std::function<bool(AppConfigDao&)>;
  using Setter = std::function<void(AppConfigDao&, bool)>;
  // The getter has no member to live in, so it serves the constructor, while the setter is kept
  // for later changes.
  SettingsSwitchRow(MaterialIcon icon, const QString& title, const QString& subtitle, Getter get, Setter set,
                    QWidget* parent = nullptr);
  bool loaded() const { return loaded_; }
  // False both before loading and for a stored false; loaded() tells the two apart.
  bool value() const { return value_; }
  QCheckBox* toggle() const { return toggle_; }
  SettingsTile* tile() const { return tile_; }

 private:
  void changed(bool on);
  Setter set_;
  bool loaded_ = false;
  bool value_ = false;
  SettingsTile* tile_ = nullptr;
  QCheckBox* toggle_ = nullptr;
};

// A two-segment row over one app-config text.
class SettingsSegmentRow : public QWidget {
  Q_OBJECT
 public:
  using Getter = std::function<QString(AppConfigDao&)>;
  using Setter = std::function<void(AppConfigDao&, const QString&)>;
  using Subtitle = std::function<QString(const QString& value)>;
  // subtitle is a function because its text depends on the chosen value; it is stored so that it
  // can be asked again.
  SettingsSegmentRow(MaterialIcon icon, const QString& title, Subtitle subtitle, std::vector<Segment> segments,
                     Getter get, Setter set, QWidget* parent = nullptr);
  bool loaded() const { return loaded_; }
  // Empty until a value has been loaded, so check loaded() before relying on it.
  QString value() const { return value_; }
  SegmentedButton* segments() const { return segments_; }
  SettingsTile* tile() const { return tile_; }

 private:
  void chosen(const QString& value);
  Subtitle subtitle_;
  Setter set_;
  bool loaded_ = false;
  QString value_;
  SettingsTile* tile_ = nullptr;
  SegmentedButton* segments_ = nullptr;
};

class SplitTransactionRow : public SettingsSwitchRow {
  Q_OBJECT
 public:
  explicit SplitTransactionRow(QWidget* parent = nullptr);
};

class AutoMerchantCategoryRow : public SettingsSwitchRow {
  Q_OBJECT
 public:
  explicit AutoMerchantCategoryRow(QWidget* parent = nullptr);
};

class HapticsRow : public SettingsSwitchRow {
  Q_OBJECT
 public:
  explicit HapticsRow(QWidget* parent = nullptr);
};

class TransactionViewRow : public SettingsSegmentRow {
  Q_OBJECT
 public:
  explicit TransactionViewRow(QWidget* parent = nullptr);
};

class InstitutionLinkModeRow : public SettingsSegmentRow {
  Q_OBJECT
 public:
  static const QString kPrivateSubtitle;
  static const QString kBrowserSubtitle;
  explicit InstitutionLinkModeRow(QWidget* parent = nullptr);
};

// Four dollar thresholds in an expandable panel with its own "Save".
class ColorThresholdsRow : public QWidget {
  Q_OBJECT
 public:
  explicit ColorThresholdsRow(QWidget* parent = nullptr);
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool on);
  // In order: loan yellow, loan dark red, savings lime, savings dark green.
  QLineEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }
  QPushButton* saveButton() const { return save_; }
  SettingsTile* header() const { return header_; }
  void save();

 private:
  // Starts collapsed.
  bool expanded_ = false;
  SettingsTile* header_ = nullptr;
  IconView* chevron_ = nullptr;
  QWidget* panel_ = nullptr;
  // The braces start all four pointers at null. field() indexes without a range check, so callers
  // must pass 0 to 3.
  std::array<QLineEdit*, 4> fields_{};
  QPushButton* save_ = nullptr;
};

}  // namespace cw
