#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "shared/widgets/material_icons.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace cw {

class SettingsSection;

// The security rows, chosen by the keys the credential store holds.
class SecuritySection : public QWidget {
  Q_OBJECT
 public:
  struct Flags {
    bool masterPhraseSet = false;
    bool wrappedMasterKey = false;
    bool biometricsSupported = false;
    bool rawMasterKey = false;
  };

  // Embedded: the rows alone (the wide arrangement's pane); otherwise a
  // collapsible "Security" section.
  explicit SecuritySection(bool embedded, QWidget* parent = nullptr);
  const Flags& flags() const { return flags_; }
  int loadCount() const { return loads_; }
  QList<QWidget*> rows() const;
  SettingsSection* section() const { return section_; }
  void load();

 private:
  std::vector<QWidget*> buildChildren();
  // Runs `open`, then loads again once what it opened has closed.
  void openThenReload(const std::function<QWidget*()>& open);

  bool embedded_;
  Flags flags_;
  int loads_ = 0;
  SettingsSection* section_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
};

// The settings hub: ten sections as a list beside a pane from 900 px, else
// as collapsible sections.
class SettingsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 900;
  static constexpr int kSectionListWidth = 220;
  static constexpr int kNarrowMaxWidth = 800;
  static constexpr int kSecurityIndex = 3;
  static constexpr int kAboutIndex = 9;

  explicit SettingsScreen(QWidget* parent = nullptr);

  bool isWide() const { return wide_; }
  bool developerMode() const { return devMode_; }
  int selectedSection() const { return selected_; }
  void selectSection(int index);
  QStringList sectionTitles() const;
  // The rows of a section as shown now (wide: only the selected one).
  QList<QWidget*> sectionRows(int index) const;
  // Wide: the tile of a section in the list.
  QWidget* sectionTile(int index) const;
  // Narrow: the collapsible section.
  SettingsSection* collapsibleSection(int index) const;
  // Wide: whether the About tile shows the update dot.
  bool aboutBadgeShown() const;

  void onDevModeChanged(bool on);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  struct SectionDef {
    MaterialIcon icon;
    QString title;
    std::function<std::vector<QWidget*>()> rows;  // none for Security
  };
  std::vector<SectionDef> sections();
  void rebuild();
  QWidget* buildWide();
  QWidget* buildNarrow();
  void refreshTiles();

  bool wide_ = false;
  bool built_ = false;
  bool devMode_ = false;
  int selected_ = 0;
  std::vector<bool> expanded_;
  QVBoxLayout* bodyLayout_ = nullptr;
  QPointer<QWidget> content_;
  QVBoxLayout* paneLayout_ = nullptr;
  std::vector<QWidget*> tiles_;
  std::vector<SettingsSection*> collapsibles_;
  QWidget* paneContent_ = nullptr;
  QWidget* bar_ = nullptr;
  QWidget* back_ = nullptr;
};

}  // namespace cw
