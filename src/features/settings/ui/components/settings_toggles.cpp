/*
 * Builds settings rows that read a stored preference while they are constructed and write it back
 * when the user changes it. Two base rows, one with a checkbox and one with segments, hold the
 * shared load, save and roll-back steps, and the concrete rows supply only texts, a getter and a
 * setter. A change reaches the control first, then the setter runs inside runReportingErrors, and
 * a false result restores the former value. The threshold panel differs: its four numbers are
 * edited freely and reach the config together when "Save" is pressed.
 */
#include "features/settings/ui/components/settings_toggles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/components/settings_rows.h"
#include "shared/widgets/settings_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace icons = settings_icons;

namespace {

AppConfigDao& toggleConfig() { return cw::sessionConfig(); }

const QString kToggleSaveError = QStringLiteral("Error saving setting");

// The value, or none when the read fails (the row then stays hidden).
template <class T, class F>
std::optional<T> readOrNone(F read) {
  try {
    // Fetching the config sits inside the try as well, so a failure there counts as a failed read.
    // Exceptions not derived from std::exception still leave the row's constructor.
    return read(toggleConfig());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Switch rows ---------------------------------------------------------------------------

SettingsSwitchRow::SettingsSwitchRow(MaterialIcon icon, const QString& title, const QString& subtitle, Getter get,
                                     Setter set, QWidget* parent)
    : QWidget(parent), set_(std::move(set)) {
  markSettingsRow(this, title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  tile_ = new SettingsTile(icon, title, subtitle, false);
  // The outer widget stands for the row, so the tile inside it is set to false and a search by
  // this property finds the row once.
  tile_->setProperty(kSettingsRowProperty, false);
  toggle_ = new QCheckBox;
  toggle_->setObjectName(QStringLiteral("settingsSwitch"));
  // The checkbox has no text of its own; without this a screen reader would have no title for it.
  toggle_->setAccessibleName(title);
  tile_->addTrailing(toggle_);
  column->addWidget(tile_);
  // A click on the tile only flips the checkbox, so a press on either one ends in changed() and
  // there is a single path that saves.
  connect(tile_, &SettingsTile::clicked, toggle_, &QCheckBox::toggle);
  connect(toggle_, &QCheckBox::toggled, this, &SettingsSwitchRow::changed);

  // Until the value is known the row takes no space, so it never shows a wrong state.
  const std::optional<bool> stored = readOrNone<bool>(get);
  if (!stored) {
    // An explicit hide also holds when the parent is shown later, so the row does not reappear
    // with its page.
    setVisible(false);
    return;
  }
  loaded_ = true;
  value_ = *stored;
  // The toggled signal is already connected here. Unblocked, loading a stored true would run
  // changed() and write the same value straight back.
  const QSignalBlocker block(toggle_);
  toggle_->setChecked(value_);
}

// Takes the new state first and undoes it if the save fails. With value_ false and the switch
// turned on, value_ becomes true; if the setter throws, value_ and the checkbox both return to
// false.
void SettingsSwitchRow::changed(bool on) {
  const bool before = value_;
  value_ = on;
  const bool saved = runReportingErrors(this, kToggleSaveError, [this, on] { set_(toggleConfig(), on); });
  if (saved) return;
  value_ = before;
  // Without the blocker, putting the checkbox back would emit toggled and start a second save,
  // this time of the old value.
  const QSignalBlocker block(toggle_);
  toggle_->setChecked(before);
}

SplitTransactionRow::SplitTransactionRow(QWidget* parent)
    : SettingsSwitchRow(
          icons::CallSplit, QStringLiteral("Split transactions"),
          QStringLiteral("Show option to split an expense across categories"),
          [](AppConfigDao& c) { return c.getShowSplitTransaction(); },
          [](AppConfigDao& c, bool on) { c.setShowSplitTransaction(on); }, parent) {}

AutoMerchantCategoryRow::AutoMerchantCategoryRow(QWidget* parent)
    : SettingsSwitchRow(
          MaterialIcon::AutoAwesome, QStringLiteral("Auto-suggest category"),
          QStringLiteral("Match merchant name to a previously used category when adding an expense"),
          [](AppConfigDao& c) { return c.getAutoMerchantCategory(); },
          [](AppConfigDao& c, bool on) { c.setAutoMerchantCategory(on); }, parent) {}

HapticsRow::HapticsRow(QWidget* parent)
    : SettingsSwitchRow(
          icons::Vibration, QStringLiteral("Haptic feedback"), QStringLiteral("Vibrate on saves, errors, and selections"),
          [](AppConfigDao& c) { return c.getHapticsEnabled(); },
          [](AppConfigDao& c, bool on) { c.setHapticsEnabled(on); }, parent) {}

// Segment rows --------------------------------------------------------------------------

SettingsSegmentRow::SettingsSegmentRow(MaterialIcon icon, const QString& title, Subtitle subtitle,
                                       std::vector<Segment> segments, Getter get, Setter set, QWidget* parent)
    : QWidget(parent), subtitle_(std::move(subtitle)), set_(std::move(set)) {
  markSettingsRow(this, title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The subtitle starts empty because it is worked out from the stored value, which is read
  // further down.
  tile_ = new SettingsTile(icon, title, QString(), false);
  tile_->setProperty(kSettingsRowProperty, false);
  // Only the segments change the value, so the tile around them takes no clicks and is not
  // announced as a button.
  tile_->setInteractive(false);
  segments_ = new SegmentedButton(std::move(segments));
  segments_->setObjectName(QStringLiteral("settingsSegments"));
  tile_->addTrailing(segments_);
  column->addWidget(tile_);
  connect(segments_, &SegmentedButton::chosen, this, &SettingsSegmentRow::chosen);

  const std::optional<QString> stored = readOrNone<QString>(get);
  if (!stored) {
    setVisible(false);
    return;
  }
  loaded_ = true;
  value_ = *stored;
  segments_->setSelected(value_);
  tile_->setSubtitle(subtitle_(value_));
}

// Value, selected segment and subtitle move together, both forward and on roll-back. Going from
// "private" to "browser" with a failing setter shows the browser subtitle during the attempt, then
// all three return to "private".
void SettingsSegmentRow::chosen(const QString& value) {
  const QString before = value_;
  value_ = value;
  segments_->setSelected(value);
  tile_->setSubtitle(subtitle_(value));
  if (runReportingErrors(this, kToggleSaveError, [this, value] { set_(toggleConfig(), value); })) return;
  value_ = before;
  segments_->setSelected(before);
  tile_->setSubtitle(subtitle_(before));
}

// The segment ids double as the stored strings: the getter's result goes to setSelected and a
// chosen id goes to the setter unchanged. The subtitle ignores the value, so it reads the same for
// both layouts.
TransactionViewRow::TransactionViewRow(QWidget* parent)
    : SettingsSegmentRow(
          icons::TableRows, QStringLiteral("Transaction display"),
          [](const QString&) { return QStringLiteral("Layout used on wide screens"); },
          {{QStringLiteral("ledger"), QStringLiteral("Ledger"), std::nullopt},
           {QStringLiteral("table"), QStringLiteral("Table"), std::nullopt}},
          [](AppConfigDao& c) { return c.getTransactionViewMode(); },
          [](AppConfigDao& c, const QString& v) { c.setTransactionViewMode(v); }, parent) {}

const QString InstitutionLinkModeRow::kPrivateSubtitle =
    QStringLiteral("Private Viewer -- in-app browser, no history, no saved passwords, cleared on close");
const QString InstitutionLinkModeRow::kBrowserSubtitle =
    QStringLiteral("Browser -- opens in your default web browser");

// An absent stored mode is shown as "private", and nothing is written until the user picks a
// segment. The subtitle tests only for "private", so a third mode would need its own branch or it
// would be described as the browser.
InstitutionLinkModeRow::InstitutionLinkModeRow(QWidget* parent)
    : SettingsSegmentRow(
          MaterialIcon::Language, QStringLiteral("Institution website"),
          [](const QString& v) { return v == QStringLiteral("private") ? kPrivateSubtitle : kBrowserSubtitle; },
          {{QStringLiteral("private"), QStringLiteral("Private Viewer"), std::nullopt},
           {QStringLiteral("browser"), QStringLiteral("Browser"), std::nullopt}},
          [](AppConfigDao& c) { return c.getInstitutionLinkMode().value_or(QStringLiteral("private")); },
          [](AppConfigDao& c, const QString& v) { c.setInstitutionLinkMode(v); }, parent) {}

// Colour thresholds ---------------------------------------------------------------------

namespace {

// One editable limit with the pair of config methods that load and store it, held as member
// pointers so that loops can serve all limits alike.
struct Threshold {
  const char* label;
  const char* hint;
  double (AppConfigDao::*get)();
  void (AppConfigDao::*set)(double);
};

// The order matters: entries 0 and 1 appear under "Loans", 2 and 3 under "Savings", and entry i
// belongs to fields_[i] and the object name "threshold" plus i. Inserting or moving an entry means
// adjusting the caption indexes in the constructor and the array sizes.
const std::array<Threshold, 4> kThresholds = {{
    {"Yellow below ($)", "100", &AppConfigDao::getLoanYellowThreshold, &AppConfigDao::setLoanYellowThreshold},
    {"Dark red above ($)", "1000", &AppConfigDao::getLoanDarkRedThreshold, &AppConfigDao::setLoanDarkRedThreshold},
    {"Lime below ($)", "500", &AppConfigDao::getSavingsLimeThreshold, &AppConfigDao::setSavingsLimeThreshold},
    {"Dark green above ($)", "5000", &AppConfigDao::getSavingsDarkGreenThreshold,
     &AppConfigDao::setSavingsDarkGreenThreshold},
}};

QLabel* toggleCaption(const QString& text) {
  QLabel* label = makeBoldLabel(text, TextRole::LabelMedium);
  label->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(appColors().primary)));
  return label;
}

}  // namespace

ColorThresholdsRow::ColorThresholdsRow(QWidget* parent) : QWidget(parent) {
  const QString title = QStringLiteral("Color Scale Thresholds");
  markSettingsRow(this, title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new SettingsTile(MaterialIcon::Palette, title,
                             QStringLiteral("Dollar amounts that change loan and savings icon colors"), false);
  header_->setProperty(kSettingsRowProperty, false);
  chevron_ = new IconView(MaterialIcon::ExpandMore, 24, appColors().onSurfaceVariant);
  header_->addTrailing(chevron_);
  connect(header_, &SettingsTile::clicked, this, [this] { setExpanded(!expanded_); });
  column->addWidget(header_);

  panel_ = new QWidget;
  auto* body = new QVBoxLayout(panel_);
  body->setContentsMargins(kSettingsRowPadding, 0, kSettingsRowPadding, 12);
  body->setSpacing(6);
  body->addWidget(makeDivider());
  for (size_t i = 0; i < kThresholds.size(); ++i) {
    if (i == 0) body->addWidget(toggleCaption(QStringLiteral("Loans")));
    if (i == 2) body->addWidget(toggleCaption(QStringLiteral("Savings")));
    fields_[i] = new QLineEdit;
    fields_[i]->setObjectName(QStringLiteral("threshold%1").arg(i));
    body->addWidget(new ThresholdField(QLatin1String(kThresholds[i].label), fields_[i],
                                       QLatin1String(kThresholds[i].hint)));
  }
  save_ = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("thresholdSave"));
  connect(save_, &QPushButton::clicked, this, &ColorThresholdsRow::save);
  body->addWidget(save_, 0, Qt::AlignRight);
  // Hidden explicitly before it joins the layout, so the panel stays closed when the row itself is
  // first shown.
  panel_->setVisible(false);
  column->addWidget(panel_);

  // Each getter answers its default for an absent or unreadable value.
  try {
    AppConfigDao& c = toggleConfig();
    // All four values are read before any field is filled, so a getter that throws midway leaves
    // every field empty and not just the later ones.
    std::array<double, 4> values{};
    for (size_t i = 0; i < kThresholds.size(); ++i) values[i] = (c.*kThresholds[i].get)();
    // Fields hold whole numbers: 99.5 is shown as "100", and that is what "Save" would store. The
    // 'f' format keeps large amounts as plain digits, where the default format would turn 1500000
    // into "1.5e+06".
    for (size_t i = 0; i < kThresholds.size(); ++i)
      fields_[i]->setText(QString::number(std::round(values[i]), 'f', 0));
  } catch (const std::exception&) {
    // The fields stay empty; "Save" then leaves every value as stored.
  }
}

// Touches only visibility and the chevron. The fields are not reloaded, so unsaved text is still
// there when the panel is opened again.
void ColorThresholdsRow::setExpanded(bool on) {
  expanded_ = on;
  panel_->setVisible(on);
  chevron_->setGlyph(on ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore);
}

// Writes the filled fields in one transaction, so the limits are stored as a group. With "100",
// "", "500" and "5000" three setters run and the second limit is skipped.
void ColorThresholdsRow::save() {
  const bool saved = runReportingErrors(this, kToggleSaveError, [this] {
    AppConfigDao& c = toggleConfig();
    // An empty field leaves its stored value as it is.
    AppSession::current()->database().transaction([this, &c] {
      for (size_t i = 0; i < kThresholds.size(); ++i) {
        bool ok = false;
        const double v = fields_[i]->text().toDouble(&ok);
        if (ok) (c.*kThresholds[i].set)(v);
      }
    });
  });
  // After a failed save the panel stays open with the typed numbers, ready for another try.
  if (saved) setExpanded(false);
}

}  // namespace cw
