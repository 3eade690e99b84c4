#pragma once

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/material_icons.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace cw {

class DevAccessCode;
class ModalOverlay;

// Rows open their screens as a dialog from this window width on.
inline constexpr int kSettingsDialogBreakpoint = 700;
inline constexpr int kSettingsDialogWidth = 700;
inline constexpr int kSettingsDialogInset = 24;
inline constexpr double kSettingsDialogHeightFactor = 0.84;
// Rows sit indented under their section's header.
inline constexpr int kSettingsRowPadding = 32;
inline constexpr int kComingSoonMs = 2000;
// Taps on "App Version" count only while each follows the last within this.
inline constexpr int kVersionTapResetMs = 3000;
inline constexpr int kVersionTapsToUnlock = 10;

// Every row of the hub carries these properties (tests and the hub read them).
inline constexpr char kSettingsRowProperty[] = "cwSettingsRow";
inline constexpr char kSettingsRowTitleProperty[] = "cwSettingsRowTitle";
void markSettingsRow(QWidget* row, const QString& title);

// A settings list tile: leading icon, title, optional subtitle, optional
// trailing widget and a chevron when the row opens something.
// A reader reads it as a button named by its title, its subtitle as the
// description (plain text while it has no tap action); a section's header
// says whether the section is open.
class SettingsTile : public QWidget, public PressableSpoken {
  Q_OBJECT
 public:
  SettingsTile(MaterialIcon icon, const QString& title, const QString& subtitle, bool chevron,
               QWidget* parent = nullptr);
  QString title() const;
  QString subtitle() const;
  IconView* icon() const { return icon_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  void setSubtitle(const QString& text);
  // Placed before the chevron.
  void addTrailing(QWidget* widget);
  // Icon and title in one colour (the factory reset's error colour).
  void setTone(const QColor& color);
  // A tile with no tap action shows no hover and takes no clicks.
  void setInteractive(bool on);
  // A section's header: whether the section is open (none: no section).
  void setExpandedState(std::optional<bool> open);

  QAccessible::Role spokenRole() const override { return interactive_ ? QAccessible::Button : QAccessible::StaticText; }
  QString spokenDescription() const override;
  bool spokenPressable() const override { return interactive_; }
  void spokenPress() override;
  std::optional<bool> spokenExpanded() const override { return expanded_; }

 Q_SIGNALS:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
  IconView* icon_;
  QLabel* title_;
  QLabel* subtitle_;
  QHBoxLayout* trailing_;
  bool hovered_ = false;
  bool pressed_ = false;
  bool interactive_ = true;
  std::optional<bool> expanded_;
};

using SettingsScreenBuilder = std::function<QWidget*()>;

// What a row opens: an action, a screen builder (with or without a route
// name) or only a route name.
struct SettingsRowSpec {
  MaterialIcon icon = MaterialIcon::ChevronRight;
  QString title;
  QString subtitle;
  std::optional<QString> routeName;
  std::function<void()> action;
  SettingsScreenBuilder builder;
};

class SettingsRow : public SettingsTile {
  Q_OBJECT
 public:
  explicit SettingsRow(SettingsRowSpec spec, QWidget* parent = nullptr);
  const SettingsRowSpec& spec() const { return spec_; }
  // Action, else the adaptive opener, else "coming" for a row with nothing
  // to open, else the named route.
  void tap();

 private:
  SettingsRowSpec spec_;
};

// A window of at least 700 px: a dialog (a press outside closes it) 700 px
// wide and 0.84 of the window high, 24 px from the window's edges, whose
// route carries the route name. Narrower: the builder's page when there is
// no route name, else the named route.
void openSettingsAdaptive(QWidget* context, const SettingsScreenBuilder& builder,
                          const std::optional<QString>& routeName);

// Builds the screen registered under the class name (its placeholder until
// then).
SettingsScreenBuilder registeredScreen(const QString& screenClass, QVariantMap values = {});
// Pushes a page on the navigator; the page is deleted when there is none.
void pushSettingsPage(QWidget* context, QWidget* page);
// Pushes the named route; returns its page (null without a navigator).
QWidget* pushSettingsRoute(const QString& routeName);

// A collapsible section: the icon in the primary colour and the title,
// collapsed at first, the rows below.
class SettingsSection : public QWidget {
  Q_OBJECT
 public:
  SettingsSection(MaterialIcon icon, const QString& title, std::vector<QWidget*> rows, QWidget* parent = nullptr);
  QString title() const { return title_; }
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool on);
  QWidget* header() const { return header_; }
  // The rows in order (also while collapsed).
  QList<QWidget*> rows() const;
  void setRows(std::vector<QWidget*> rows);
  // Rows made when first needed (opened, or asked for): a closed section
  // costs its header alone.
  void setRowsLater(std::function<std::vector<QWidget*>()> make);

 private:
  void ensureRows() const;

  mutable std::function<std::vector<QWidget*>()> makeRows_;
  QString title_;
  bool expanded_ = false;
  QWidget* header_;
  IconView* chevron_;
  QWidget* body_;
  QVBoxLayout* bodyLayout_;
};

// "App Version": ten quick taps ask for the developer access code; a right
// code switches developer mode and tells `onChanged`.
class AboutVersionRow : public SettingsTile {
  Q_OBJECT
 public:
  explicit AboutVersionRow(std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  int tapCount() const { return taps_; }
  bool developerMode() const { return devMode_; }
  QString versionText() const;
  void tap();

 private:
  void submitted();
  std::function<void(bool)> onChanged_;
  int taps_ = 0;
  std::optional<qint64> lastTapMs_;
  bool devMode_ = false;
  QLabel* version_ = nullptr;
  IconView* devIcon_ = nullptr;
};

// "Developer Access": stays open on a wrong code; onResult(true) only for
// the right one.
ModalOverlay* showDevAccessDialog(QWidget* context, const DevAccessCode& code, std::function<void(bool)> onResult);

class DevModeInfoCard : public QWidget {
  Q_OBJECT
 public:
  explicit DevModeInfoCard(QWidget* parent = nullptr);
  static QStringList lines();
};

// The legal, web-site, contact and developer rows of "About".
QWidget* makeEulaRow();
QWidget* makePrivacyPolicyRow();
QWidget* makeWebsiteRow();
QWidget* makeContactRow();
ModalOverlay* showContactDialog(QWidget* context);
QWidget* makeForceResetRow();
QWidget* makeRestartSetupRow();
QWidget* makeSeedDataRow();
QWidget* makeLocationDebugRow();

// The setup values the setup wizard fills again.
QStringList restartSetupKeys();

// One line: the label (3 parts), a 12 px gap and a digits-only field (2 parts).
class ThresholdField : public QWidget {
  Q_OBJECT
 public:
  ThresholdField(const QString& label, QLineEdit* edit, const QString& hint, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

}  // namespace cw
