/*
 * Builds the settings hub from one ordered list of ten section definitions, shown either as a
 * section list beside one open pane or as a single column of collapsible cards. The first resize
 * or show picks the arrangement from the width; rebuild() then discards the old widget tree and
 * makes a new one, carrying over the open cards and the selected section. The Security section
 * makes its own rows and reads its flags again after a screen or dialog may have changed them. A
 * section's position doubles as its index into tiles, cards and open flags, so the order matters
 * throughout.
 */
#include "features/settings/ui/settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/update/update_notifier.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/components/settings_toggles.h"
#include "features/settings/ui/settings_services.h"
#include "platform/biometric_support.h"
#include "shared/widgets/cc_layout_row.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace icons = settings_icons;

namespace {

// Either half of the target may be absent: callers pass std::nullopt when there is only a builder,
// an empty builder when there is only a route, and neither for the update placeholder.
QWidget* settingsNavRow(MaterialIcon icon, const QString& title, const QString& subtitle, std::optional<QString> route,
                        SettingsScreenBuilder builder) {
  SettingsRowSpec spec;
  spec.icon = icon;
  spec.title = title;
  spec.subtitle = subtitle;
  spec.routeName = std::move(route);
  spec.builder = std::move(builder);
  return new SettingsRow(std::move(spec));
}

// A row whose screen is registered under `screen` and reached by `route`.
QWidget* screenRow(MaterialIcon icon, const QString& title, const QString& subtitle, const QString& route,
                   const QString& screen, QVariantMap values = {}) {
  return settingsNavRow(icon, title, subtitle, route, registeredScreen(screen, std::move(values)));
}

// Leaves the route and the builder unset, so the given callback is all the row has to act on. The
// security rows use this form where they must reload afterwards.
QWidget* settingsActionRow(MaterialIcon icon, const QString& title, const QString& subtitle,
                           std::function<void()> action) {
  SettingsRowSpec spec;
  spec.icon = icon;
  spec.title = title;
  spec.subtitle = subtitle;
  spec.action = std::move(action);
  return new SettingsRow(std::move(spec));
}

// Serves as a builder, so each call makes a fresh page. The registered panel goes under an app bar
// made here, and its stretch of 1 gives it all the height the bar leaves.
QWidget* budgetGroupsPage() {
  auto* page = new QWidget;
  // A plain child widget does not fill its background by default, so without this whatever lies
  // behind the page could show through.
  page->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(page, QStringLiteral("Budget Groups"), true));
  column->addWidget(ScreenRegistry::buildScreen(QStringLiteral("BudgetPanel"), {}), 1);
  return page;
}

QWidget* checkForUpdatesRow() {
  // The update row lives with the update check; until it is there the row
  // says it is coming.
  if (ScreenRegistry::hasScreen(QStringLiteral("CheckForUpdatesRow"))) {
    QWidget* row = ScreenRegistry::buildScreen(QStringLiteral("CheckForUpdatesRow"), {});
    // Marked with the same title the placeholder below carries, so the entry has one name in both
    // cases.
    markSettingsRow(row, QStringLiteral("Check for Updates"));
    return row;
  }
  return settingsNavRow(icons::SystemUpdate, QStringLiteral("Check for Updates"), QString(), std::nullopt, {});
}

// An icon with a small dot at its top right while `dotted`.
class BadgedIcon : public IconView {
 public:
  BadgedIcon(MaterialIcon glyph, int px, const QColor& color) : IconView(glyph, px, color) {}
  // Only stores the flag and schedules a repaint. The dot is painted over the glyph and takes no
  // room in the layout, so switching it moves nothing.
  void setDotted(bool on) {
    dotted_ = on;
    update();
  }
  bool dotted() const { return dotted_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The glyph goes first so that the dot lies on top of it.
    IconView::paintEvent(e);
    if (!dotted_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(appColors().error);
    // Flush with the top right corner: at a width of 20 the dot covers x from 13 to 20 and y from
    // 0 to 7.
    p.drawEllipse(QRectF(width() - 7, 0, 7, 7));
  }

 private:
  bool dotted_ = false;
};

// A section's entry in the wide arrangement's list.
// Read as the page tab it is: named by its title, the open one selected.
class SectionListTile : public SettingsTile {
 public:
  // Selection is fixed at construction, since font weight, colours and the spoken state are all
  // set from it once. A new selection therefore needs new tiles; only the dot can change on a
  // living one.
  SectionListTile(MaterialIcon glyph, const QString& title, bool selected, bool badge)
      : SettingsTile(glyph, title, QString(), false), selected_(selected) {
    // This tile opens a section and is not itself a settings row, so the row mark is switched off.
    setProperty(kSettingsRowProperty, false);
    layout()->setContentsMargins(16, 10, 12, 10);
    // The cast holds only while SettingsTile lays itself out with a QHBoxLayout; a change of
    // layout type there has to be matched here.
    static_cast<QHBoxLayout*>(layout())->setSpacing(12);
    // The plain icon gives way to one that can carry the update dot.
    auto* badged = new BadgedIcon(glyph, 20, selected ? appColors().primary : appColors().onSurfaceVariant);
    badged->setObjectName(QStringLiteral("sectionIcon"));
    markDecorative(badged);
    layout()->replaceWidget(icon(), badged);
    // replaceWidget() takes the old icon out of the layout but leaves it a child of the tile, so
    // it would still be painted at its last place if it were not hidden.
    icon()->hide();
    badged_ = badged;
    badged_->setDotted(badge);
    QFont f = titleLabel()->font();
    f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    titleLabel()->setFont(f);
    // Unselected tiles get no style sheet and keep the label's own colour.
    if (selected) titleLabel()->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(appColors().primary)));
    setProperty("selected", selected);
  }
  bool dotted() const { return badged_->dotted(); }
  void setDotted(bool on) { badged_->setDotted(on); }

  QString spokenName() const override { return title(); }
  QAccessible::Role spokenRole() const override { return QAccessible::PageTab; }
  bool spokenSelected() const override { return selected_; }

 private:
  // Sits where the base class put its icon; icon() still returns the hidden original, so the dot
  // must be reached through this pointer.
  BadgedIcon* badged_;
  bool selected_;
};

// Both the building of the tiles and refreshTiles() ask here, so a new tile and a living one
// follow the same rule.
bool updateKnown() { return UpdateNotifier::instance().info().has_value(); }

}  // namespace

// Security section ----------------------------------------------------------------------

SecuritySection::SecuritySection(bool embedded, QWidget* parent) : QWidget(parent), embedded_(embedded) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // One of two containers is put to use: embedded rows lie directly in this column, otherwise a
  // collapsible card holds them. The other methods test section_ to tell which form they are in.
  if (embedded_) {
    rowsLayout_ = column;
  } else {
    section_ = new SettingsSection(MaterialIcon::Lock, QStringLiteral("Security"), {});
    column->addWidget(section_);
  }
  // Comes last because it puts the rows into the container chosen above.
  load();
}

// Asks the card for its rows when there is one. In the embedded form the layout is the only record
// of them, and items without a widget are passed over.
QList<QWidget*> SecuritySection::rows() const {
  if (section_) return section_->rows();
  QList<QWidget*> out;
  for (int i = 0; i < rowsLayout_->count(); ++i)
    if (QWidget* w = rowsLayout_->itemAt(i)->widget()) out.append(w);
  return out;
}

// Collects the new flags in a local copy, stores them in one go and then replaces the rows, which
// buildChildren() derives from flags_. Runs from the constructor and again whenever a screen or
// dialog may have changed the stored keys.
void SecuritySection::load() {
  ++loads_;
  const SettingsServices& s = settingsServices();
  Flags next;
  try {
    // An unset callback is not called and counts as off; the same holds for the two checks that
    // follow.
    next.masterPhraseSet = s.keys.masterPhraseSet && s.keys.masterPhraseSet();
    next.wrappedMasterKey = s.keys.wrappedMasterKey && s.keys.wrappedMasterKey();
    next.rawMasterKey = s.keys.rawMasterKey && s.keys.rawMasterKey();
  } catch (const std::exception&) {
    // Flags read before the throw are dropped as well, so the rows never rest on a partial
    // reading.
    next = {};  // an unreadable store leaves every flag off
  }
  try {
    // Has a try block of its own so that a failing device check does not clear the key flags. It
    // must also follow the first block, whose handler resets the whole struct.
    next.biometricsSupported = s.biometrics && s.biometrics->deviceSupportsBiometrics();
  } catch (const std::exception&) {
    next.biometricsSupported = false;
  }
  flags_ = next;
  std::vector<QWidget*> children = buildChildren();
  // The card replaces its own rows, so the layout work below is for the embedded form alone.
  if (section_) return section_->setRows(std::move(children));
  // load() can run inside a row's own action, for instance when openThenReload() gets no widget
  // back, so the old rows have to outlive this call.
  clearLayoutLater(rowsLayout_);
  for (QWidget* w : children) rowsLayout_->addWidget(w);
}

// Treats the destruction of the opened widget as the moment the user is done with it, and reads
// the flags again then. If nothing was opened there is nothing to wait for, so the reload happens
// at once.
void SecuritySection::openThenReload(const std::function<QWidget*()>& open) {
  QWidget* opened = open();
  if (!opened) return load();
  QPointer<SecuritySection> self(this);
  // A rebuild of the hub can delete this section while the opened page is still there. Passing
  // this as context ends the connection in that case, and the guarded pointer covers the call
  // itself.
  connect(opened, &QObject::destroyed, this, [self] {
    if (self) self->load();
  });
}

// Chooses the rows from flags_ alone: first the raw key, then a missing phrase, then a missing
// PIN, and last the full PIN set. Two closing rows follow in every state. With phrase and wrapped
// key present but no biometrics, the result is Change PIN, Remove PIN, Auto-Lock, Reset PIN and
// Recovery Key, five rows in all.
std::vector<QWidget*> SecuritySection::buildChildren() {
  std::vector<QWidget*> out;
  const auto pushThenReload = [this](const QString& route) {
    // The route is copied into the action, which runs on a later click, long after this function
    // has returned.
    return [this, route] { openThenReload([route] { return pushSettingsRoute(route); }); };
  };
  // A raw key outranks the other flags: while it is present, one upgrade row stands in place of
  // all the phrase and PIN rows.
  if (flags_.rawMasterKey) {
    out.push_back(settingsActionRow(icons::Security, QStringLiteral("Enable Full Security"),
                                    QStringLiteral("Add a recovery key and optional PIN to protect your data"),
                                    pushThenReload(QStringLiteral("/settings/security-upgrade"))));
  } else {
    if (!flags_.masterPhraseSet) {
      out.push_back(settingsActionRow(icons::LockOpen, QStringLiteral("Set Master Phrase"),
                                      QStringLiteral("Protect your data with a passphrase"), [this] {
                                        QPointer<SecuritySection> self(this);
                                        const auto& show = settingsServices().showMasterPhraseDialog;
                                        if (!show) return;
                                        // The dialog reports back through a callback and hands
                                        // over no widget to watch, so openThenReload() does not
                                        // fit here. The section may be gone by the time the
                                        // callback runs, hence the guarded pointer.
                                        show(this, [self] {
                                          if (self) self->load();
                                        });
                                      }));
    } else if (!flags_.wrappedMasterKey) {
      // A phrase without a wrapped master key is taken to mean that no PIN has been set yet.
      out.push_back(settingsActionRow(MaterialIcon::Pin, QStringLiteral("Set a PIN"),
                                      QStringLiteral("Add a short PIN for quick unlock"),
                                      pushThenReload(QStringLiteral("/settings/set-pin"))));
    } else {
      // No flag tells one PIN from another, so a plain row without a reload is enough. Removing
      // the PIN can change which rows apply, so the next row goes through pushThenReload.
      out.push_back(screenRow(MaterialIcon::Pin, QStringLiteral("Change PIN"), QStringLiteral("Update your app unlock PIN"),
                              QStringLiteral("/settings/change-pin"), QStringLiteral("ChangePinScreen")));
      out.push_back(settingsActionRow(icons::NoEncryption, QStringLiteral("Remove PIN"),
                                      QStringLiteral("Disable PIN and unlock with master phrase"),
                                      pushThenReload(QStringLiteral("/settings/remove-pin"))));
      // Nested in the PIN case: a device with biometrics but no PIN does not get this row.
      if (flags_.biometricsSupported)
        out.push_back(screenRow(MaterialIcon::Fingerprint, QStringLiteral("Biometric Unlock"),
                                QStringLiteral("Use Face ID or fingerprint to unlock"),
                                QStringLiteral("/settings/biometric-unlock"), QStringLiteral("BiometricUnlockScreen")));
      out.push_back(screenRow(icons::LockClock, QStringLiteral("Auto-Lock"),
                              QStringLiteral("How long before the app locks in the background"),
                              QStringLiteral("/settings/auto-lock"), QStringLiteral("AutoLockScreen")));
    }
  }
  out.push_back(settingsNavRow(MaterialIcon::LockReset, QStringLiteral("Reset PIN (forgot it)"),
                               QStringLiteral("Use your recovery key to reset your PIN"), QStringLiteral("/pin-reset"),
                               {}));
  out.push_back(screenRow(MaterialIcon::Key, QStringLiteral("Recovery Key"),
                          QStringLiteral("View information about your recovery key"),
                          QStringLiteral("/settings/recovery-key-info"), QStringLiteral("RecoveryKeyInfoScreen")));
  return out;
}

// Hub -----------------------------------------------------------------------------------

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("settingsScreen"));
  setAutoFillBackground(true);
  // Read once: later changes come only through the About row.
  if (AppSession* session = AppSession::current()) {
    try {
      devMode_ = session->database().dao<AppConfigDao>().getDeveloperMode();
    } catch (const std::exception&) {
      // An unreadable setting hides the developer rows and still lets the hub open.
      devMode_ = false;
    }
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = makeScreenAppBar(this, QStringLiteral("Settings"), true);
  QWidget* bar = bar_;
  back_ = bar->findChild<QWidget*>(QStringLiteral("screenBack"));
  // Stays hidden until showEvent() knows whether there is a page to go back to. The lookup by name
  // can come back null, so each use of back_ checks it.
  if (back_) back_->setVisible(false);
  column->addWidget(bar);
  // Holds whichever arrangement is current. The app bar stays outside it, so a rebuild leaves the
  // bar and its back button alone.
  auto* body = new QWidget;
  bodyLayout_ = new QVBoxLayout(body);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(0);
  column->addWidget(body, 1);
  // One open flag per section, all closed at first. The count has to match the list in sections(),
  // because buildNarrow() reads a flag for each definition.
  expanded_.assign(10, false);
  // An update can become known while the hub is open; this brings the dot on the About tile up to
  // date without a rebuild.
  connect(&UpdateNotifier::instance(), &UpdateNotifier::changed, this, &SettingsScreen::refreshTiles);
  // The arrangement is built once the hub knows its width.
}

// The order is binding: kSecurityIndex, kAboutIndex, selected_, expanded_ and sectionTitles() all
// go by position, so a section added or moved here must be followed up in each of them. Every call
// of a rows function makes new widgets without a parent, so call one only where its result is
// placed in a layout at once.
std::vector<SettingsScreen::SectionDef> SettingsScreen::sections() {
  // The rows functions keep this copy and may run much later, when a card is opened. A changed
  // mode reaches them only through the rebuild in onDevModeChanged(), which asks for new
  // definitions.
  const bool dev = devMode_;
  QPointer<SettingsScreen> self(this);
  std::vector<SectionDef> out;
  out.push_back({icons::AccountCircle, QStringLiteral("Accounts"), [] {
                   // Indented like the rows around it.
                   auto* ccLayout = new QWidget;
                   auto* ccIndent = new QVBoxLayout(ccLayout);
                   ccIndent->setContentsMargins(kSettingsRowPadding - 16, 0, kSettingsRowPadding - 16, 0);
                   ccIndent->addWidget(new CcLayoutRow);
                   // The mark goes on the indenting wrapper because that is the widget handed out
                   // as the row.
                   markSettingsRow(ccLayout, QStringLiteral("Simple credit card layout"));
                   return std::vector<QWidget*>{
                       screenRow(icons::AccountCircle, QStringLiteral("Accounts"),
                                 QStringLiteral("Manage bank accounts, credit cards, and recovery"),
                                 QStringLiteral("/settings/accounts"), QStringLiteral("AccountsSettingsScreen")),
                       screenRow(MaterialIcon::AccountBalance, QStringLiteral("Financial Institutions"),
                                 QStringLiteral("Manage bank brands, colors, and links"),
                                 QStringLiteral("/settings/institutions"), QStringLiteral("InstitutionsScreen")),
                       screenRow(icons::ShowChart, QStringLiteral("Investment Brokers"),
                                 QStringLiteral("Manage brokerage brands, colors, and links"),
                                 QStringLiteral("/settings/brokers"), QStringLiteral("BrokersScreen")),
                       new InstitutionLinkModeRow, ccLayout};
                 }});
  out.push_back({MaterialIcon::Payments, QStringLiteral("Income"), [] {
                   return std::vector<QWidget*>{
                       screenRow(icons::People, QStringLiteral("Payee Names"),
                                 QStringLiteral("Rename or hide person names from the money-received suggestions"),
                                 QStringLiteral("/settings/income/payees"), QStringLiteral("MoneyReceivedPayeesScreen")),
                       screenRow(MaterialIcon::Category, QStringLiteral("Income Types"),
                                 QStringLiteral("Add, rename, and customize money-received categories"),
                                 QStringLiteral("/settings/income/types"), QStringLiteral("MoneyReceivedTypesScreen"))};
                 }});
  // Budget Groups and Find Transfers have a builder but no route; the other navigation rows of
  // this section have both.
  out.push_back({MaterialIcon::Receipt, QStringLiteral("Spending"), [] {
                   return std::vector<QWidget*>{
                       screenRow(MaterialIcon::Category, QStringLiteral("Categories"),
                                 QStringLiteral("Add, manage, and toggle spending categories"),
                                 QStringLiteral("/settings/categories"), QStringLiteral("CategoriesScreen"),
                                 {{QStringLiteral("asDialog"), false}}),
                       settingsNavRow(icons::PieChart, QStringLiteral("Budget Groups"),
                                      QStringLiteral("Assign categories to the 50/30/20 framework"), std::nullopt,
                                      budgetGroupsPage),
                       screenRow(icons::Label, QStringLiteral("Tags"), QStringLiteral("Manage expense and income tags"),
                                 QStringLiteral("/settings/tags"), QStringLiteral("TagsManagementScreen")),
                       settingsNavRow(MaterialIcon::SwapHoriz, QStringLiteral("Find Transfers"),
                                      QStringLiteral("Link moves between your own accounts so they are not counted as "
                                                     "spending or income"),
                                      std::nullopt, registeredScreen(QStringLiteral("FindTransfersScreen"))),
                       new AutoMerchantCategoryRow, new SplitTransactionRow};
                 }});
  // The rows function is left empty because SecuritySection makes its own rows. Both builders must
  // therefore test for kSecurityIndex before they use it, since calling an empty std::function
  // throws.
  out.push_back({MaterialIcon::Lock, QStringLiteral("Security"), {}});
  out.push_back({MaterialIcon::AutoAwesome, QStringLiteral("AI"), [] {
                   return std::vector<QWidget*>{
                       screenRow(MaterialIcon::Tune, QStringLiteral("AI Setup"),
                                 QStringLiteral("API keys, provider selection, and model configuration"),
                                 QStringLiteral("/settings/ai"), QStringLiteral("AiSettingsScreen"),
                                 {{QStringLiteral("fromOnboarding"), false}}),
                       settingsNavRow(icons::Chat, QStringLiteral("AI Chat"),
                                      QStringLiteral("Ask questions about your finances"),
                                      QStringLiteral("/ai/assistant"), {}),
                       screenRow(icons::Psychology, QStringLiteral("Learned Category Mappings"),
                                 QStringLiteral("Merchant-to-category mappings learned from your corrections"),
                                 QStringLiteral("/settings/learned-mappings"), QStringLiteral("LearnedMappingsScreen")),
                       screenRow(icons::TableChart, QStringLiteral("Import from Excel"),
                                 QStringLiteral("Import transactions and balances from an Excel workbook (desktop only)"),
                                 QStringLiteral("/ai/excel-import"), QStringLiteral("ExcelImportScreen"))};
                 }});
  out.push_back({MaterialIcon::Folder, QStringLiteral("Financial Tools"), [] {
                   return std::vector<QWidget*>{
                       screenRow(MaterialIcon::Gavel, QStringLiteral("Financial Disputes"),
                                 QStringLiteral("Track balance discrepancies and bank errors"), QStringLiteral("/disputes"),
                                 QStringLiteral("FinancialDisputesScreen")),
                       screenRow(MaterialIcon::Description, QStringLiteral("Financial Documents"),
                                 QStringLiteral("Store statements, receipts, and tax documents"),
                                 QStringLiteral("/documents"), QStringLiteral("FinancialDocumentsScreen")),
                       screenRow(icons::MenuBook, QStringLiteral("Resources Hub"),
                                 QStringLiteral("Credit tools, education, jobs, and government links"),
                                 QStringLiteral("/resources"), QStringLiteral("ResourcesHubScreen")),
                       screenRow(icons::BeachAccess, QStringLiteral("Retirement Calculator"),
                                 QStringLiteral("Rule of 25 FIRE calculator based on your expenses"),
                                 QStringLiteral("/settings/retirement-calculator"),
                                 QStringLiteral("RetirementCalculatorScreen"))};
                 }});
  out.push_back({icons::Upload, QStringLiteral("Export"), [dev] {
                   std::vector<QWidget*> rows{
                       screenRow(icons::PictureAsPdf, QStringLiteral("Monthly PDF Summary"),
                                 QStringLiteral("Generate a PDF summary and manage accountability friend"),
                                 QStringLiteral("/export/monthly-summary"), QStringLiteral("ExportScreen")),
                       screenRow(icons::FileDownload, QStringLiteral("Export Data"),
                                 QStringLiteral("Export to CSV, Excel, or JSON"), QStringLiteral("/settings/export"),
                                 QStringLiteral("ExportDataScreen")),
                       screenRow(icons::Backup, QStringLiteral("Backup & Restore"),
                                 QStringLiteral("Export an encrypted backup file or restore from one"),
                                 QStringLiteral("/settings/backup"), QStringLiteral("BackupScreen")),
                       screenRow(icons::Storage, QStringLiteral("Data Location"),
                                 QStringLiteral("Choose where your encrypted database file is stored"),
                                 QStringLiteral("/settings/data-location"), QStringLiteral("DataLocationScreen"))};
                   // Appended at the end, so switching developer mode leaves the places of the
                   // other rows unchanged.
                   if (dev)
                     rows.push_back(screenRow(icons::BugReport, QStringLiteral("Error Log"),
                                              QStringLiteral("View and email internal error reports"),
                                              QStringLiteral("/settings/error-log"), QStringLiteral("ErrorLogScreen")));
                   return rows;
                 }});
  out.push_back({icons::EmojiEvents, QStringLiteral("Quests"), [] {
                   return std::vector<QWidget*>{screenRow(
                       icons::EmojiEvents, QStringLiteral("Quest Tracks"),
                       QStringLiteral("Show or hide quest tracks and individual quests"),
                       QStringLiteral("/settings/quests"), QStringLiteral("QuestsSettingsScreen"))};
                 }});
  out.push_back({MaterialIcon::Palette, QStringLiteral("Display"), [dev] {
                   std::vector<QWidget*> rows{
                       screenRow(MaterialIcon::Dashboard, QStringLiteral("Dashboard Mode"),
                                 QStringLiteral("Switch between Simple and Power User layouts"),
                                 QStringLiteral("/settings/dashboard-mode"), QStringLiteral("DashboardModeScreen")),
                       screenRow(MaterialIcon::Notifications, QStringLiteral("Notifications"),
                                 QStringLiteral("CC reminders, weekly check-in, and more"),
                                 QStringLiteral("/settings/notifications"), QStringLiteral("NotificationsScreen")),
                       new ColorThresholdsRow, new HapticsRow};
                   if (dev) rows.push_back(new TransactionViewRow);
                   return rows;
                 }});
  out.push_back({MaterialIcon::InfoOutline, QStringLiteral("About"), [dev, self] {
                   std::vector<QWidget*> rows{
                       screenRow(icons::HelpOutline, QStringLiteral("How-To Guide"),
                                 QStringLiteral("Step-by-step instructions for every feature"), QStringLiteral("/demo/help"),
                                 QStringLiteral("HelpIndexScreen")),
                       screenRow(MaterialIcon::School, QStringLiteral("Try It Yourself"),
                                 // Where a new user can try the app on sample data, apart from their own.
                                 QStringLiteral("Practice real tasks in a demo filled with 3.5 months of sample data -- "
                                                "nothing affects your account"),
                                 QStringLiteral("/demo/practice"), QStringLiteral("GuidedPracticeEntry")),
                       screenRow(icons::Tour, QStringLiteral("Take a Tour"),
                                 QStringLiteral("Narrated walkthrough of every feature in 2 minutes"),
                                 QStringLiteral("/demo/tour"), QStringLiteral("DemoTourEntry")),
                       makeWebsiteRow(),
                       new AboutVersionRow([self](bool on) {
                         // Leads to a rebuild that discards the very row making this call. The old
                         // tree is deleted later, which keeps the row alive until its handler has
                         // returned.
                         if (self) self->onDevModeChanged(on);
                       }),
                       checkForUpdatesRow(),
                       makeContactRow(),
                       settingsNavRow(icons::BugReport, QStringLiteral("Report an Issue"),
                                      QStringLiteral("Send a bug report or feedback to QuillmereLabs"), std::nullopt,
                                      registeredScreen(QStringLiteral("ReportIssueScreen"))),
                       makeEulaRow(),
                       makePrivacyPolicyRow()};
                   if (dev) {
                     rows.push_back(new DevModeInfoCard);
                     rows.push_back(makeForceResetRow());
                     rows.push_back(makeRestartSetupRow());
                     rows.push_back(makeSeedDataRow());
                     rows.push_back(makeLocationDebugRow());
                   }
                   return rows;
                 }});
  return out;
}

// Gives the names without building any definitions. The list is kept by hand, so its wording and
// order must stay in step with sections().
QStringList SettingsScreen::sectionTitles() const {
  return {QStringLiteral("Accounts"), QStringLiteral("Income"),  QStringLiteral("Spending"),
          QStringLiteral("Security"), QStringLiteral("AI"),      QStringLiteral("Financial Tools"),
          QStringLiteral("Export"),   QStringLiteral("Quests"),  QStringLiteral("Display"),
          QStringLiteral("About")};
}

// Replaces the whole arrangement with one built from the current wide_, selected_ and devMode_, so
// callers set those first.
void SettingsScreen::rebuild() {
  // The open cards must be noted before the list is cleared below. The wide arrangement has no
  // cards, so the loop then leaves the flags alone: open Income, widen the window and narrow it
  // again, and Income is open once more.
  for (size_t i = 0; i < collapsibles_.size(); ++i)
    if (collapsibles_[i]) expanded_[i] = collapsibles_[i]->isExpanded();
  if (content_) {
    content_->hide();
    // Losing its parent takes the old tree out of the layout at once, while its deletion waits for
    // the event loop. A rebuild can start from a click on a tile inside this tree, and that tile
    // must survive its own signal.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  // These lists and pane pointers all refer to the discarded tree, so they are emptied before a
  // builder fills them again.
  tiles_.clear();
  collapsibles_.clear();
  paneLayout_ = nullptr;
  paneContent_ = nullptr;
  content_ = wide_ ? buildWide() : buildNarrow();
  // Both builders put their root into the layout themselves, early on; the test keeps it from
  // being added a second time.
  if (bodyLayout_->indexOf(content_) < 0) bodyLayout_->addWidget(content_, 1);
  // Until this is set, selectSection() and onDevModeChanged() only record their values, which the
  // first build then picks up.
  built_ = true;
}

// Makes a tile for every section but rows only for the selected one. Relies on selected_ being a
// valid index, which the range check in selectSection() maintains.
QWidget* SettingsScreen::buildWide() {
  std::vector<SectionDef> defs = sections();
  auto* root = new QWidget;
  root->setObjectName(QStringLiteral("settingsWide"));
  auto* row = new QHBoxLayout(root);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The frame goes in place and the scroll areas take their (empty) bodies
  // before the tiles and rows go in: a built subtree moved under a new
  // parent is restyled widget by widget once more.
  bodyLayout_->addWidget(root, 1);

  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("settingsSectionList"));
  list->setFixedWidth(kSectionListWidth);
  auto* listColumn = new QVBoxLayout(list);
  listColumn->setContentsMargins(0, 8, 0, 8);
  listColumn->setSpacing(0);
  auto* listScroll = new QScrollArea;
  listScroll->setWidgetResizable(true);
  listScroll->setFrameShape(QFrame::NoFrame);
  listScroll->setFixedWidth(kSectionListWidth);
  listScroll->setWidget(list);
  // The section list, then the open section: Tab reads each whole.
  setFocusRegion(listScroll, FocusRegion::block);
  row->addWidget(listScroll);
  row->addWidget(makeDivider(Qt::Vertical));

  auto* pane = new QScrollArea;
  pane->setObjectName(QStringLiteral("settingsPane"));
  pane->setWidgetResizable(true);
  pane->setFrameShape(QFrame::NoFrame);
  auto* paneBody = new QWidget;
  paneLayout_ = new QVBoxLayout(paneBody);
  paneLayout_->setContentsMargins(0, 8, 0, 16);
  paneLayout_->setSpacing(0);
  pane->setWidget(paneBody);
  setFocusRegion(pane, FocusRegion::block);
  paneContent_ = paneBody;
  row->addWidget(pane, 1);

  for (size_t i = 0; i < defs.size(); ++i) {
    const int index = static_cast<int>(i);
    auto* tile = new SectionListTile(defs[i].icon, defs[i].title, index == selected_,
                                     index == kAboutIndex && updateKnown());
    tile->setObjectName(QStringLiteral("sectionTile%1").arg(index));
    // The handler needs its own copy of the index. Selecting rebuilds the arrangement, so every
    // tile is a new object after a click.
    connect(tile, &SettingsTile::clicked, this, [this, index] { selectSection(index); });
    listColumn->addWidget(tile);
    // A tile's place in this list equals its section index; sectionTile(), refreshTiles() and
    // aboutBadgeShown() look it up that way.
    tiles_.push_back(tile);
  }
  listColumn->addStretch(1);
  if (selected_ == kSecurityIndex) {
    // Security adds a single widget that holds its rows, unlike the other sections, whose rows go
    // straight into the pane. sectionRows() unwraps it again.
    paneLayout_->addWidget(new SecuritySection(true));
  } else {
    for (QWidget* w : defs[static_cast<size_t>(selected_)].rows()) paneLayout_->addWidget(w);
  }
  paneLayout_->addStretch(1);
  return root;
}

// Stacks one collapsible card per section in a scrolling column. As in the wide form, the frame is
// in place before the contents are made.
QWidget* SettingsScreen::buildNarrow() {
  std::vector<SectionDef> defs = sections();
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("settingsNarrow"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* columnWidget = new QWidget;
  // Beyond this width the column stops growing and the surplus goes to its sides.
  columnWidget->setMaximumWidth(kNarrowMaxWidth);
  auto* column = new QVBoxLayout(columnWidget);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);
  // In place before the sections go in: a built subtree moved under a new
  // parent is restyled widget by widget once more.
  centre->addWidget(columnWidget, 1);
  scroll->setWidget(holder);
  bodyLayout_->addWidget(scroll, 1);
  for (size_t i = 0; i < defs.size(); ++i) {
    SettingsSection* section = nullptr;
    if (static_cast<int>(i) == kSecurityIndex) {
      auto* security = new SecuritySection(false);
      // Outside the embedded form the section wraps its rows in a card of its own. Taking that
      // card here lets it share the open flag and the list entry with the others.
      section = security->section();
      column->addWidget(security);
    } else {
      // A closed section's rows wait until it opens.
      section = new SettingsSection(defs[i].icon, defs[i].title, {});
      column->addWidget(section);
      // The definitions are local to this call, so the function can be moved out of them; its
      // captures go along with it.
      section->setRowsLater(std::move(defs[i].rows));
    }
    // Follows setRowsLater() so that a card restored as open already has the function that makes
    // its rows.
    section->setExpanded(expanded_[i]);
    collapsibles_.push_back(section);
  }
  column->addSpacing(32);
  column->addStretch(1);
  return scroll;
}

// Ignores an index outside 0 to 9. In the narrow form the choice is only remembered: selecting 6
// there changes nothing on screen, but widening the window then opens Export.
void SettingsScreen::selectSection(int index) {
  if (index < 0 || index >= 10) return;
  selected_ = index;
  if (built_ && wide_) rebuild();
}

// In the narrow form each card answers for its own rows. In the wide form only the selected
// section has widgets, so any other index gives an empty list.
QList<QWidget*> SettingsScreen::sectionRows(int index) const {
  if (!wide_) {
    if (index < 0 || static_cast<size_t>(index) >= collapsibles_.size()) return {};
    return collapsibles_[static_cast<size_t>(index)]->rows();
  }
  if (index != selected_ || !paneLayout_) return {};
  QList<QWidget*> out;
  for (int i = 0; i < paneLayout_->count(); ++i)
    if (QWidget* w = paneLayout_->itemAt(i)->widget()) out.append(w);
  // The pane holds one SecuritySection here, so its inner rows are returned in place of the
  // wrapper.
  if (index == kSecurityIndex && out.size() == 1)
    if (auto* security = qobject_cast<SecuritySection*>(out.front())) return security->rows();
  return out;
}

// Gives null for a bad index and also throughout the narrow form, where the list of tiles is
// empty.
QWidget* SettingsScreen::sectionTile(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tiles_.size()) return nullptr;
  return tiles_[static_cast<size_t>(index)];
}

// The counterpart for the cards: null for a bad index and throughout the wide form.
SettingsSection* SettingsScreen::collapsibleSection(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= collapsibles_.size()) return nullptr;
  return collapsibles_[static_cast<size_t>(index)];
}

bool SettingsScreen::aboutBadgeShown() const {
  // The size test also covers the time before the first build, when there are no tiles yet.
  if (!wide_ || tiles_.size() <= static_cast<size_t>(kAboutIndex)) return false;
  // The cast is valid because buildWide() is the one place that fills tiles_, and it adds nothing
  // but SectionListTile objects.
  return static_cast<SectionListTile*>(tiles_[kAboutIndex])->dotted();
}

// Changes the dot in place, so the open pane keeps its widgets and scroll position. With no tiles
// there is nothing to do, since a later wide build asks updateKnown() itself.
void SettingsScreen::refreshTiles() {
  if (!wide_ || tiles_.size() <= static_cast<size_t>(kAboutIndex)) return;
  static_cast<SectionListTile*>(tiles_[kAboutIndex])->setDotted(updateKnown());
}

// The developer rows are chosen while the definitions are made, so a change needs a full rebuild;
// before the first build, storing the value is enough.
void SettingsScreen::onDevModeChanged(bool on) {
  devMode_ = on;
  if (built_) rebuild();
}

void SettingsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A width of exactly kWideBreakpoint counts as wide.
  const bool wide = e->size().width() >= kWideBreakpoint;
  // Most resizes stay on one side of the breakpoint and end here, which spares a rebuild for each
  // step of a window drag.
  if (built_ && wide == wide_) return;
  wide_ = wide;
  rebuild();
}

void SettingsScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Covers a show that no resize event came before, so the hub is never shown empty.
  if (!built_) {
    wide_ = width() >= kWideBreakpoint;
    rebuild();
  }
  // Pushed as a page of its own (the narrow top bar), it can go back.
  auto* nav = qobject_cast<AppNavigator*>(parentWidget());
  // Going back makes sense only when the hub is the navigator's top page with another below it: a
  // depth of 1 means it is the sole page. Worked out on every show, because the stack may have
  // changed since the last one.
  const bool canGoBack = nav && nav->depth() > 1 && nav->topPage() == this;
  if (back_) back_->setVisible(canGoBack);
  // Without the back button the title needs the full 16 on the left; with it the button takes up
  // that room and 4 is enough.
  bar_->layout()->setContentsMargins(canGoBack ? 4 : 16, 0, 8, 0);
}

}  // namespace cw
