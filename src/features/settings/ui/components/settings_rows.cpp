/*
 * Builds the rows, sections, dialogs and navigation helpers that settings screens are made of.
 * SettingsTile turns mouse, keyboard and accessibility presses into one clicked signal, and the
 * other rows attach their action to it. Where a screen opens depends on the window: wide ones get
 * a fixed-size dialog, narrow ones a page or a named route. SettingsSection can put off building
 * its rows until someone needs them. Callbacks that run after a dialog hold rows and windows
 * through QPointer, because either can be destroyed while the question is open.
 */
#include "features/settings/ui/components/settings_rows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/update/service_endpoints.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "base/errors.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "features/settings/dev_access_code.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/legal_doc_screen.h"
#include "features/settings/ui/settings_services.h"
#include "shared/widgets/settings_support.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/launcher.h"
#include "core/utils/app_version.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_frame.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace icons = settings_icons;

// Uses dynamic properties rather than a base class, so a widget that is not a tile, such as
// DevModeInfoCard, can be marked the same way.
void markSettingsRow(QWidget* row, const QString& title) {
  row->setProperty(kSettingsRowProperty, true);
  row->setProperty(kSettingsRowTitleProperty, title);
}

// Tile ------------------------------------------------------------------------------

SettingsTile::SettingsTile(MaterialIcon icon, const QString& title, const QString& subtitle, bool chevron,
                           QWidget* parent)
    : QWidget(parent) {
  const ColorScheme& c = appColors();
  markSettingsRow(this, title);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title);
  auto* row = new QHBoxLayout(this);
  // The right margin is 8 smaller than the left one, so trailing widgets and the chevron sit
  // closer to the edge.
  row->setContentsMargins(kSettingsRowPadding, 8, kSettingsRowPadding - 8, 8);
  row->setSpacing(16);
  icon_ = new IconView(icon, 24, c.onSurfaceVariant);
  markDecorative(icon_);  // the title says what it shows
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = makeLabel(title, TextRole::BodyLarge);
  title_->setWordWrap(true);
  texts->addWidget(title_);
  subtitle_ = makeWrappedLabel(subtitle, TextRole::BodyMedium, true);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  // Once in its place (shown before, it would be a window of its own).
  subtitle_->setVisible(!subtitle.isEmpty());
  // This layout is added before the chevron, so whatever addTrailing puts in later still stands to
  // the left of the arrow.
  trailing_ = new QHBoxLayout;
  trailing_->setSpacing(6);
  row->addLayout(trailing_);
  if (chevron) {
    auto* arrow = new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant);
    arrow->setObjectName(QStringLiteral("rowChevron"));
    markDecorative(arrow);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
  }
}

QString SettingsTile::title() const { return title_->text(); }
QString SettingsTile::subtitle() const { return subtitle_->text(); }

// An empty subtitle is hidden rather than left blank, so it takes no height and spokenDescription
// returns nothing for it.
void SettingsTile::setSubtitle(const QString& text) {
  subtitle_->setText(text);
  subtitle_->setVisible(!text.isEmpty());
}

void SettingsTile::addTrailing(QWidget* widget) { trailing_->addWidget(widget, 0, Qt::AlignVCenter); }

// The colour is written into the title's style sheet and the icon as it is now; a later change of
// theme colours does not reach it.
void SettingsTile::setTone(const QColor& color) {
  icon_->setColor(color);
  title_->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(color)));
}

// A non-interactive tile ignores clicks and keys, drops out of the tab order and paints no hover
// wash. The cursor and focus policy must change together with the flag.
void SettingsTile::setInteractive(bool on) {
  interactive_ = on;
  setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// Returns early on an unchanged state, so assistive technology is told only about real changes.
void SettingsTile::setExpandedState(std::optional<bool> open) {
  if (expanded_ == open) return;
  expanded_ = open;
  spokenExpandChanged(this);
}

// Asks for visibility relative to the tile: the answer depends on whether the subtitle itself is
// hidden, not on whether the tile is currently on screen.
QString SettingsTile::spokenDescription() const { return subtitle_->isVisibleTo(this) ? subtitle() : QString(); }

// Has the same guard as mouse and keyboard, so a screen reader cannot trigger a tile that is
// switched off.
void SettingsTile::spokenPress() {
  if (interactive_) Q_EMIT clicked();
}

// Presses not handled here go to QWidget, which ignores them, so a parent widget can still react.
void SettingsTile::mousePressEvent(QMouseEvent* e) {
  if (!interactive_ || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
  update();
}

// A click needs a press that began on this tile and a release inside it, so dragging off and
// letting go cancels. The signal comes last, after all member access, because a slot may replace
// the rows.
void SettingsTile::mouseReleaseEvent(QMouseEvent* e) {
  if (!interactive_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  const bool inside = rect().contains(e->position().toPoint());
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (inside && wasPressed) Q_EMIT clicked();
}

void SettingsTile::keyPressEvent(QKeyEvent* e) {
  if (interactive_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
    Q_EMIT clicked();
    return;
  }
  QWidget::keyPressEvent(e);
}

void SettingsTile::enterEvent(QEnterEvent* e) {
  hovered_ = true;
  update();
  QWidget::enterEvent(e);
}

void SettingsTile::leaveEvent(QEvent* e) {
  hovered_ = false;
  // Leaving also drops the press, so the darker wash does not stay behind on a tile the pointer
  // has left.
  pressed_ = false;
  update();
  QWidget::leaveEvent(e);
}

// The wash is the text colour at 12 percent while pressed and 6 percent on hover or focus, so
// keyboard users see where they are. It lies behind the labels, which are child widgets and paint
// later.
void SettingsTile::paintEvent(QPaintEvent*) {
  if (!interactive_ || !(hovered_ || pressed_ || hasFocus())) return;
  QPainter p(this);
  QColor wash = appColors().onSurface;
  wash.setAlphaF(pressed_ ? 0.12 : 0.06);
  p.fillRect(rect(), wash);
}

// Rows and the opener -----------------------------------------------------------------

namespace {

// A box of one size whatever it holds: the dialog frame sizes itself by it.
class FixedBox : public QWidget {
 public:
  // Both hints repeat the fixed size, so the content's own size hint never reaches the surrounding
  // frame.
  explicit FixedBox(QSize size) : size_(size) { setFixedSize(size); }
  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return size_; }

 private:
  QSize size_;
};

}  // namespace

// The base class is initialised first and reads the spec before it is moved into spec_, which is
// why the title and icon are still there for it.
SettingsRow::SettingsRow(SettingsRowSpec spec, QWidget* parent)
    : SettingsTile(spec.icon, spec.title, spec.subtitle, true, parent), spec_(std::move(spec)) {
  connect(this, &SettingsTile::clicked, this, &SettingsRow::tap);
}

// An action wins over a builder, and a builder over a bare route name. A row with none of the
// three only shows the "coming" message, so it can be listed ahead of its screen.
void SettingsRow::tap() {
  if (spec_.action) return spec_.action();
  if (spec_.builder) return openSettingsAdaptive(this, spec_.builder, spec_.routeName);
  if (!spec_.routeName) {
    Snackbar::show(this, spec_.title + QStringLiteral(" coming in a future update"), kComingSoonMs);
    return;
  }
  pushSettingsRoute(*spec_.routeName);
}

// On a wide window the builder supplies the content and the route name only labels the dialog. On
// a narrow one a route name takes over and the builder is not called, so both must lead to the
// same screen.
void openSettingsAdaptive(QWidget* context, const SettingsScreenBuilder& builder,
                          const std::optional<QString>& routeName) {
  const int windowWidth = windowWidthOf(context);
  if (windowWidth >= kSettingsDialogBreakpoint) {
    const int windowHeight = context->window()->height();
    // The box keeps the dialog's inset from the window's edges.
    const int width = std::min(kSettingsDialogWidth, windowWidth - 2 * kSettingsDialogInset);
    // Takes the smaller of a share of the window height and the height left after an inset at top
    // and bottom, so a low window shrinks the box instead of cutting it off.
    const int height = std::min(static_cast<int>(windowHeight * kSettingsDialogHeightFactor),
                                windowHeight - 2 * kSettingsDialogInset);
    RouteSettings settings;
    if (routeName) settings.name = *routeName;
    // As its page would: a screen of options or lists asks nothing on leaving,
    // only a route the table names a form does.
    const FormFrameStyle style{.dismissible = true,
                               .narrowAsSheet = false,
                               .dialogWidth = width,
                               .asksBeforeDiscard = routeName && ScreenRegistry::isFormRoute(*routeName)};
    // Everything is captured by value, because the builder is handed on and must not depend on
    // this function's locals. The bool parameter is not used.
    const FormBuilder box = [builder, width, height](bool) -> QWidget* {
      auto* frame = new FixedBox(QSize(width, height));
      frame->setObjectName(QStringLiteral("settingsDialogBox"));
      auto* column = new QVBoxLayout(frame);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(builder());
      return frame;
    };
    openRoute(context, box, true, style, settings);
    return;
  }
  if (!routeName) return pushSettingsPage(context, builder());
  pushSettingsRoute(*routeName);
}

// Copies the class name and values into the builder, so it can be stored in a row and called on
// each tap; every call builds a new screen.
SettingsScreenBuilder registeredScreen(const QString& screenClass, QVariantMap values) {
  return [screenClass, values] { return ScreenRegistry::buildScreen(screenClass, values); };
}

// Takes over `page`. The root navigator is preferred, then the host around `context`; with
// neither, the page is deleted so that it does not leak.
void pushSettingsPage(QWidget* context, QWidget* page) {
  if (auto* nav = AppNavigator::root()) return nav->push(page);
  if (PageHost* host = PageHost::of(context)) return host->pushPage(page);
  page->deleteLater();
}

// Returns the page on top after the push, or null when there is no root navigator. Callers here
// ignore the result.
QWidget* pushSettingsRoute(const QString& routeName) {
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return nullptr;
  nav->pushNamed(routeName);
  return nav->topPage();
}

// Section -----------------------------------------------------------------------------

SettingsSection::SettingsSection(MaterialIcon icon, const QString& title, std::vector<QWidget*> rows, QWidget* parent)
    : QWidget(parent), title_(title) {
  const ColorScheme& c = appColors();
  setProperty("cwSettingsSection", title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* tile = new SettingsTile(icon, title, QString(), false);
  // The tile marked itself as a settings row in its constructor; a section header is not one, so
  // the flag is taken back.
  tile->setProperty(kSettingsRowProperty, false);
  tile->setObjectName(QStringLiteral("sectionHeader"));
  tile->layout()->setContentsMargins(16, 10, 16, 10);
  tile->icon()->setColor(c.primary);
  setTextRole(tile->titleLabel(), TextRole::TitleMedium);
  QFont f = tile->titleLabel()->font();
  f.setWeight(QFont::DemiBold);
  tile->titleLabel()->setFont(f);
  chevron_ = new IconView(MaterialIcon::ExpandMore, 24, c.onSurfaceVariant);
  markDecorative(chevron_);  // the header says whether the section is open
  tile->addTrailing(chevron_);
  connect(tile, &SettingsTile::clicked, this, [this] { setExpanded(!expanded_); });
  // The header starts out closed to match the body hidden below; setExpanded is what later keeps
  // header, chevron and body in step.
  tile->setExpandedState(false);
  header_ = tile;
  column->addWidget(header_);
  body_ = new QWidget;
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 8);
  bodyLayout_->setSpacing(0);
  body_->setVisible(false);
  column->addWidget(body_);
  setRows(std::move(rows));
}

// Pending rows are built before the body becomes visible, so it never opens empty and fills
// afterwards.
void SettingsSection::setExpanded(bool on) {
  if (on) ensureRows();
  expanded_ = on;
  body_->setVisible(on);
  chevron_->setGlyph(on ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore);
  static_cast<SettingsTile*>(header_)->setExpandedState(on);
}

// Asking for the rows builds them even in a closed section, so this call gives up the saving of
// setRowsLater. Layout items that are not widgets are skipped.
QList<QWidget*> SettingsSection::rows() const {
  ensureRows();
  QList<QWidget*> out;
  for (int i = 0; i < bodyLayout_->count(); ++i)
    if (QWidget* w = bodyLayout_->itemAt(i)->widget()) out.append(w);
  return out;
}

// Also forgets a pending maker, which would otherwise replace these rows at the next opening.
// Adding the widgets makes the body their parent.
void SettingsSection::setRows(std::vector<QWidget*> rows) {
  makeRows_ = nullptr;
  clearLayoutLater(bodyLayout_);
  for (QWidget* r : rows) bodyLayout_->addWidget(r);
}

// A closed section keeps the maker until it is opened or rows() is called; an open one needs its
// rows now and builds them at once.
void SettingsSection::setRowsLater(std::function<std::vector<QWidget*>()> make) {
  clearLayoutLater(bodyLayout_);
  makeRows_ = std::move(make);
  if (expanded_) ensureRows();
}

// The maker is moved into a local first: setRows clears makeRows_, which would otherwise destroy
// the function that is being run. Setting it to null also makes a nested call return at once, so
// the rows are built only once.
void SettingsSection::ensureRows() const {
  if (!makeRows_) return;
  const auto make = std::move(makeRows_);
  makeRows_ = nullptr;
  // The method is const so that rows() can be; filling in rows that were already promised does not
  // count as a change to the section.
  const_cast<SettingsSection*>(this)->setRows(make());
}

// About row -----------------------------------------------------------------------------

AboutVersionRow::AboutVersionRow(std::function<void(bool)> onChanged, QWidget* parent)
    : SettingsTile(MaterialIcon::InfoOutline, QStringLiteral("App Version"), QString(), false, parent),
      onChanged_(std::move(onChanged)) {
  const ColorScheme& c = appColors();
  version_ = makeLabel(versionText(), TextRole::BodySmall);
  version_->setObjectName(QStringLiteral("versionText"));
  version_->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(c.outline)));
  addTrailing(version_);
  devIcon_ = new IconView(icons::DeveloperMode, 14, c.primary);
  devIcon_->setObjectName(QStringLiteral("devModeIcon"));
  addTrailing(devIcon_);
  // Without an open session the stored setting is not read, and the flag keeps its initial value.
  if (AppSession* session = AppSession::current()) {
    try {
      devMode_ = session->database().dao<AppConfigDao>().getDeveloperMode();
    } catch (const std::exception&) {
      devMode_ = false;  // a failed read leaves developer mode off
    }
  }
  devIcon_->setVisible(devMode_);
  connect(this, &SettingsTile::clicked, this, &AboutVersionRow::tap);
}

QString AboutVersionRow::versionText() const {
  return QStringLiteral("v") + AppVersion::current() + QStringLiteral(" · ") + settingsPlatformName();
}

// Counts taps that follow each other closely. After a pause of kVersionTapResetMs or more the
// count goes back to 0, and the present tap counts as the first of a new run.
void AboutVersionRow::tap() {
  const qint64 now = nowMs();
  if (lastTapMs_ && now - *lastTapMs_ >= kVersionTapResetMs) taps_ = 0;
  lastTapMs_ = now;
  if (++taps_ < kVersionTapsToUnlock) return;
  // Both are reset before the dialog opens, so after a cancel the whole run of taps is needed
  // again.
  taps_ = 0;
  lastTapMs_.reset();
  QPointer<AboutVersionRow> self(this);
  // The answer arrives later, when the row may have been rebuilt; the QPointer is null then and
  // nothing happens.
  showDevAccessDialog(this, settingsServices().devAccess, [self](bool unlocked) {
    if (unlocked && self) self->submitted();
  });
}

// Toggles the mode: the same taps and password that switch it on also switch it off. Flag and icon
// change only after the save succeeded, so the row never shows a state that was not stored.
void AboutVersionRow::submitted() {
  const bool next = !devMode_;
  // Taken before the callback runs, since `this` may no longer be there to ask for its window
  // afterwards.
  QPointer<QWidget> window(this->window());
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving developer mode"), [next] {
    sessionConfig().setDeveloperMode(next);
  });
  if (!saved) return;
  devMode_ = next;
  devIcon_->setVisible(next);
  // The hub rebuilds its rows (this one included) from the callback.
  if (onChanged_) onChanged_(next);
  // From here on only the local `next` and `window` are used, because the callback may have
  // destroyed this row.
  if (window)
    Snackbar::show(window, QStringLiteral("Developer mode ") +
                               (next ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

// Asks for the password and reports true through onResult after a match, false after Cancel.
// Neither Escape nor a click outside closes it, so one of the two buttons or the Return key has
// to.
ModalOverlay* showDevAccessDialog(QWidget* context, const DevAccessCode& code, std::function<void(bool)> onResult) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(makeWrappedLabel(QStringLiteral("Enter the development password to continue."), TextRole::BodyMedium));
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("devPassword"));
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
  auto* field = new DecoratedField(edit, QStringLiteral("Password"));
  field->setObjectName(QStringLiteral("devPasswordField"));
  column->addWidget(field);

  AlertSpec spec;
  spec.title = QStringLiteral("Developer Access");
  spec.content = content;
  spec.barrierDismissible = false;
  spec.escapeDismisses = false;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("devCancel")},
                  {QStringLiteral("Unlock"), ButtonVariant::Filled, true, QStringLiteral("devUnlock")}};
  ModalOverlay* overlay = showAlertDialog(context, spec);
  // Finds the button by the object name given in the actions above; the two strings must stay
  // equal, since the result is used without a null check.
  auto* unlock = overlay->findChild<QPushButton*>(QStringLiteral("devUnlock"));
  // "Unlock" checks the code first; only a match closes the dialog.
  QObject::disconnect(unlock, &QPushButton::clicked, overlay, nullptr);
  // Shared by the button and the Return key. A wrong entry is cleared and marked, and the field
  // gets the focus back, so the user can type again at once.
  const auto submit = [overlay, edit, field, code] {
    if (code.matches(edit->text())) return overlay->finish(true);
    edit->clear();
    field->setErrorText(QStringLiteral("Incorrect password"));
    edit->setFocus();
  };
  QObject::connect(unlock, &QPushButton::clicked, overlay, submit);
  QObject::connect(edit, &QLineEdit::returnPressed, overlay, submit);
  // Connected with `context` as receiver, so Qt drops the connection if that widget is destroyed,
  // and onResult is not called.
  if (onResult)
    QObject::connect(overlay, &ModalOverlay::finished, context,
                     [cb = std::move(onResult)](const QVariant& r) { cb(r.toBool()); });
  edit->setFocus();
  return overlay;
}

// Developer card ------------------------------------------------------------------------

QStringList DevModeInfoCard::lines() {
  // Display text only: adding a line here does not unlock anything, and a feature that moves
  // elsewhere needs its hint changed by hand.
  return {QStringLiteral("Error Log (in Export)"), QStringLiteral("Restore from Backup (in Export > Backup & Restore)"),
          QStringLiteral("Transaction layout toggle (in Display)"),
          QStringLiteral("Factory Reset, Run Setup, Test Data (below)"),
          QStringLiteral("Export Raw CSVs -- unencrypted (in Data Location)")};
}

DevModeInfoCard::DevModeInfoCard(QWidget* parent) : QWidget(parent) {
  const ColorScheme& c = appColors();
  markSettingsRow(this, QStringLiteral("Developer mode active"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kSettingsRowPadding, 8, kSettingsRowPadding, 8);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("devModeCard"));
  QColor border = c.primary;
  border.setAlphaF(0.3);
  // The id selector limits the border to the box itself; a bare rule would be inherited by the
  // labels inside it.
  box->setStyleSheet(QStringLiteral("#devModeCard{border:1px solid %1;border-radius:8px;}").arg(cssColor(border)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(4);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new IconView(icons::DeveloperMode, 16, c.primary));
  QLabel* heading = makeLabel(QStringLiteral("Developer mode active"), TextRole::LabelMedium);
  QFont f = heading->font();
  f.setWeight(QFont::DemiBold);
  heading->setFont(f);
  heading->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(c.primary)));
  header->addWidget(heading, 1);
  column->addLayout(header);
  column->addSpacing(4);
  column->addWidget(makeLabel(QStringLiteral("Unlocked features:"), TextRole::BodySmall));
  for (const QString& line : lines()) {
    QLabel* item = makeWrappedLabel(QStringLiteral("- ") + line, TextRole::BodySmall);
    item->setObjectName(QStringLiteral("devModeLine"));
    column->addWidget(item);
  }
  outer->addWidget(box);
}

// About rows ----------------------------------------------------------------------------

namespace {

// The row and the page can carry different titles, such as the full licence name in the list and
// "EULA" on top of the page. The page is created anew at each click.
QWidget* legalRow(MaterialIcon icon, const QString& rowTitle, const QString& pageTitle, const QString& asset) {
  auto* tile = new SettingsTile(icon, rowTitle, QString(), true);
  QObject::connect(tile, &SettingsTile::clicked, tile, [tile, pageTitle, asset] {
    pushSettingsPage(tile, new LegalDocScreen(pageTitle, asset));
  });
  return tile;
}

// A yes/no question whose "true" button is filled; onYes runs only while
// `context` still exists.
ModalOverlay* confirmThen(QWidget* context, const QString& title, const QStringList& paragraphs, AlertAction yes,
                          std::function<void()> onYes) {
  auto* text = new QWidget;
  auto* column = new QVBoxLayout(text);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  for (const QString& p : paragraphs) column->addWidget(makeWrappedLabel(p, TextRole::BodyMedium));
  AlertSpec spec;
  spec.title = title;
  spec.content = text;
  // Overwrites the result the caller gave, so callers can leave it empty and the yes button still
  // answers true.
  yes.result = true;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("confirmCancel")}, yes};
  return showYesNoDialog(context, spec, [onYes = std::move(onYes)](bool ok) {
    if (ok) onYes();
  });
}

}  // namespace

QWidget* makeEulaRow() {
  return legalRow(MaterialIcon::Description, QStringLiteral("End-User License Agreement"), QStringLiteral("EULA"),
                  QStringLiteral("assets/legal/eula.md"));
}

QWidget* makePrivacyPolicyRow() {
  return legalRow(icons::PrivacyTip, QStringLiteral("Privacy Policy"), QStringLiteral("Privacy Policy"),
                  QStringLiteral("assets/legal/privacy_policy.md"));
}

QWidget* makeWebsiteRow() {
  // The address is fixed when the row is built, so the subtitle and the opened link agree. The
  // launcher is looked up at each click instead.
  const QString address = settingsServices().websiteAddress;
  auto* tile = new SettingsTile(MaterialIcon::OpenInBrowser, QStringLiteral("Visit Website"), address, true);
  QObject::connect(tile, &SettingsTile::clicked, tile, [address] {
    const SettingsServices& s = settingsServices();
    const QUrl url(address);
    // The order matters: both services are tested for presence before canOpenUrl is called. If any
    // condition fails, the tap does nothing.
    if (address.isEmpty() || !s.launcher || !s.canOpenUrl || !s.canOpenUrl(url)) return;
    (void)s.launcher->openLink(url);
  });
  return tile;
}

// Shows the support address as selectable text, with a copy button only when there is an address.
// The dialog just returns which button was pressed; the copying happens once it has finished.
ModalOverlay* showContactDialog(QWidget* context) {
  const QString address = settingsServices().supportAddress;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeWrappedLabel(QStringLiteral("Questions, feedback, or support:"), TextRole::BodyMedium));
  QLabel* mail = makeBoldLabel(supportContactText(address), TextRole::BodyLarge);
  mail->setObjectName(QStringLiteral("contactAddress"));
  mail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  column->addWidget(mail);
  AlertSpec spec;
  spec.title = QStringLiteral("Contact QuillmereLabs");
  spec.content = content;
  // Without an address there is nothing to copy.
  if (!address.trimmed().isEmpty())
    spec.actions.push_back({QStringLiteral("Copy email"), ButtonVariant::Text, QStringLiteral("copy"), QStringLiteral("contactCopy")});
  spec.actions.push_back({QStringLiteral("Close"), ButtonVariant::Text, false, QStringLiteral("contactClose")});
  ModalOverlay* overlay = showAlertDialog(context, spec);
  QPointer<QWidget> window(context->window());
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [address, window](const QVariant& r) {
    // Compared as a string variant, because the Close button returns the boolean false and other
    // ways of closing may return something else.
    if (r != QVariant(QStringLiteral("copy"))) return;
    if (Clipboard* clipboard = settingsServices().clipboard) clipboard->setText(address);
    if (window) Snackbar::show(window, QStringLiteral("Email address copied"));
  });
  return overlay;
}

QWidget* makeContactRow() {
  auto* tile = new SettingsTile(icons::MailOutline, QStringLiteral("Contact"),
                                supportContactText(settingsServices().supportAddress), true);
  QObject::connect(tile, &SettingsTile::clicked, tile, [tile] { showContactDialog(tile); });
  return tile;
}

// Takes two steps: a question whose red button starts the wipe, then a notice that ends the app
// when it is closed. The wipe and the exit come from settingsServices(), and each is called only
// if it is set.
QWidget* makeForceResetRow() {
  auto* tile = new SettingsTile(icons::DeleteForever, QStringLiteral("Factory Reset"),
                                QStringLiteral("Wipe all data, PIN, and keys. Cannot be undone."), false);
  tile->setTone(appColors().error);
  QObject::connect(tile, &SettingsTile::clicked, tile, [tile] {
    // The empty result is filled in by confirmThen; the object name is what the styling code below
    // uses to find the button.
    AlertAction wipe{QStringLiteral("Delete Everything"), ButtonVariant::Filled, {}, QStringLiteral("confirmWipe")};
    QPointer<SettingsTile> self(tile);
    ModalOverlay* ask = confirmThen(tile, QStringLiteral("Wipe everything?"),
                {QStringLiteral("This will permanently delete all accounts, transactions, PIN, encryption keys, and "
                                "settings."),
                 QStringLiteral("There is no way to recover this data unless you have a backup."),
                 QStringLiteral("Are you absolutely sure?")},
                wipe, [self] {
                  if (!self) return;
                  // The window is remembered before the reset, which may take the row with it; the
                  // closing notice is then attached to the window instead.
                  QPointer<QWidget> window(self->window());
                  if (settingsServices().resetApp) settingsServices().resetApp();
                  if (!window) return;
                  AlertSpec done;
                  done.title = QStringLiteral("Reset complete");
                  done.content = makeWrappedLabel(
                      QStringLiteral("All data has been wiped. The app will now close -- please reopen it to start "
                                     "fresh."),
                      TextRole::BodyMedium);
                  // The button is the only way out of this notice, so the app does not stay in use
                  // on top of wiped data.
                  done.barrierDismissible = false;
                  done.escapeDismisses = false;
                  done.actions = {{QStringLiteral("Close app"), ButtonVariant::Filled, true, QStringLiteral("closeApp")}};
                  ModalOverlay* closing = showAlertDialog(window, done);
                  QObject::connect(closing, &ModalOverlay::finished, closing, [](const QVariant&) {
                    if (settingsServices().exitApp) settingsServices().exitApp(0);
                  });
                });
    // The confirming button wears the error colour.
    if (auto* b = ask->findChild<QPushButton*>(QStringLiteral("confirmWipe")))
      b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;}")
                           .arg(cssColor(appColors().error), cssColor(appColors().onError)));
  });
  return tile;
}

// The config keys that makeRestartSetupRow clears; a setup step that stores its answer under
// another key keeps that answer when the wizard runs again.
QStringList restartSetupKeys() {
  return {QStringLiteral("paycheck_templates"), QStringLiteral("income_pay_schedule"),
          QStringLiteral("default_income_type")};
}

// Clears the setup keys after a confirmation and opens the wizard's first route. If clearing
// fails, the wizard does not open.
QWidget* makeRestartSetupRow() {
  auto* tile = new SettingsTile(icons::Replay, QStringLiteral("Run Setup Wizard Again"),
                                QStringLiteral("Re-visit income, accounts, and preferences setup"), true);
  QObject::connect(tile, &SettingsTile::clicked, tile, [tile] {
    QPointer<SettingsTile> self(tile);
    confirmThen(tile, QStringLiteral("Run setup wizard again?"),
                {QStringLiteral("This will walk you through the setup steps again. Your existing data and PIN will "
                                "not be affected.")},
                {QStringLiteral("Continue"), ButtonVariant::Filled, {}, QStringLiteral("confirmContinue")}, [self] {
                  if (!self) return;
                  const bool cleared = runReportingErrors(self, QStringLiteral("Error resetting setup"), [] {
                    AppSession* session = AppSession::current();
                    // Thrown inside the reporting wrapper, so a missing session takes the same
                    // path as a database error.
                    if (!session) throw StateError(QStringLiteral("No open session"));
                    AppDatabase& db = session->database();
                    // One transaction for all keys: if the second of the three fails, the first is
                    // rolled back too and the setup is not left half cleared.
                    db.transaction([&db] {
                      for (const QString& key : restartSetupKeys()) db.dao<AppConfigDao>().setValue(key, std::nullopt);
                    });
                  });
                  // The row is checked again, as it may have gone while the keys were being
                  // cleared or an error was being shown.
                  if (cleared && self) pushSettingsRoute(QStringLiteral("/onboarding/financial-situation"));
                });
  });
  return tile;
}

QWidget* makeSeedDataRow() {
  auto* tile = new SettingsTile(MaterialIcon::Science, QStringLiteral("Test Data Generator"),
                                QStringLiteral("3.5 months of demo accounts, cards, and transactions"), true);
  QObject::connect(tile, &SettingsTile::clicked, tile, [tile] {
    // The screen is requested by its class name, so this code does not need that screen's header;
    // the string must match the registered name.
    pushSettingsPage(tile, ScreenRegistry::buildScreen(QStringLiteral("SeedDataScreen"), {}));
  });
  return tile;
}

QWidget* makeLocationDebugRow() {
  auto* tile = new SettingsTile(icons::FolderSpecial, QStringLiteral("Location debug"),
                                QStringLiteral("Primary dir, pointer, R1 check"), false);
  QObject::connect(tile, &SettingsTile::clicked, tile,
                   [] { pushSettingsRoute(QStringLiteral("/settings/location-debug")); });
  return tile;
}

// Threshold field -----------------------------------------------------------------------

ThresholdField::ThresholdField(const QString& label, QLineEdit* edit, const QString& hint, QWidget* parent)
    : QWidget(parent), edit_(edit) {
  // The caller creates `edit` and must not pass null. Adding it to the layout makes this widget
  // its parent, so it is deleted together with the field.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(12);
  row->addWidget(makeLabel(label, TextRole::BodyMedium), 3);
  edit->setPlaceholderText(hint);
  // The hint only picks the on-screen keyboard; the validator below is what refuses other
  // characters.
  edit->setInputMethodHints(Qt::ImhDigitsOnly);
  // Accepts digits of any length and also an empty field: "250" can be typed, the minus of "-5"
  // and the point of "2.5" cannot. Whoever reads the value must still handle empty text and
  // numbers too large for the target type.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  edit->setAccessibleName(label);
  row->addWidget(edit, 2);
}

}  // namespace cw
