/*
 * Draws the presets as a column of cards fed by a live query. The constructor builds the fixed
 * frame once, then each query result replaces presets_ and calls render(), which empties the body
 * and fills it again. The state of presets_ picks the body: no value gives a spinner, an empty
 * vector gives an invitation to create one, and rows give cards. The card actions open other pages
 * or a confirmation and leave presets_ alone, so an edit or a delete shows here only when the
 * query reports it. The last function ties screen names to factories for navigation by name.
 */
#include "features/income/ui/paycheck_presets_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "core/error_logger.h"
#include "features/income/paycheck_preset_logic.h"
#include "features/income/ui/add_edit_paycheck_preset_screen.h"
#include "features/income/ui/log_paycheck_with_preset_screen.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Marks presets whose isSelfEmployed is 1; the others get the badge icon.
constexpr auto kPresetBusinessIcon = MaterialIcon(0xe0af);

}  // namespace

PaycheckPresetsScreen::PaycheckPresetsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PaycheckPresetsScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Paycheck Presets"), true));
  auto* bodyWidget = new QWidget;
  body_ = new QVBoxLayout(bodyWidget);
  body_->setContentsMargins(16, 16, 16, 0);
  body_->setSpacing(8);
  column->addWidget(makeScrollArea(bodyWidget), 1);
  // The button is a child of the screen and is in no layout, so rebuilding body_ leaves it alone.
  // render() reserves space for it at the end of the list.
  auto* add = new FloatingAddButton(this, QStringLiteral("New preset"));
  add->setObjectName(QStringLiteral("newPresetFab"));
  connect(add, &QPushButton::clicked, this, [this] { openEdit(std::nullopt); });
  // Drawn before the watch is set up, while presets_ still has no value, so the page opens with
  // the spinner. The check that follows must stay ahead of AppSession::current(), which is used
  // only with an unlocked session.
  render();
  if (!AppSession::isUnlocked()) return;
  // The handle is kept in a member, so it lives as long as the screen whose pointer the row
  // callback captures. The error callback only logs: presets_ and the body stay as they were
  // before the failure.
  watch_ = AppSession::current()->database().dao<PaycheckPresetsDao>().watchPresets(
      [this](const std::vector<PaycheckPreset>& rows) {
        // The whole list is replaced, not merged, so cards hold no state that must outlast a
        // result. Any reference into the old vector is invalid after this line.
        presets_ = rows;
        render();
      },
      [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading paycheck presets"), e); });
}

// Only the id travels to the new page. It is copied into the factory, so the factory does not
// depend on the caller's preset still being there.
FormRoute* PaycheckPresetsScreen::openLog(const PaycheckPreset& preset) {
  return openFormAsPage(this, [id = preset.id](bool) { return new LogPaycheckWithPresetScreen(id); });
}

// Without an id the editor starts a new preset; with one it edits that preset. The false is the
// same argument that the registered factory fills from "asDialog", so from here the editor opens
// as a page.
FormRoute* PaycheckPresetsScreen::openEdit(const std::optional<QString>& presetId) {
  return openFormAsPage(this, [presetId](bool) { return new AddEditPaycheckPresetScreen(presetId, false); });
}

// Asks first and acts in the callback; the returned overlay is the open dialog, not the outcome.
ModalOverlay* PaycheckPresetsScreen::confirmDelete(const PaycheckPreset& preset) {
  // Copied because the answer comes later, and by then a query result may have replaced the row
  // that preset refers to.
  const QString id = preset.id;
  return showConfirmDialog(this, QStringLiteral("Delete preset?"),
                           QStringLiteral("Remove \"") + preset.name +
                               QStringLiteral("\"? This will not affect already-logged paychecks."),
                           QStringLiteral("Delete"), [this, id](bool yes) {
                             // The session is checked again here because it can lock while the
                             // dialog is open, and current() is used just below.
                             if (!yes || !AppSession::isUnlocked()) return;
                             // The card drops out through the live query.
                             runReportingErrors(this, QStringLiteral("Error deleting paycheck preset"),
                                                QStringLiteral("Error deleting preset"), [&] {
                                                  AppSession::current()->database().dao<PaycheckPresetsDao>()
                                                      .archivePreset(id);
                                                });
                           });
}

// Rebuilds the whole body from presets_. The body is cleared first and each branch then fills it
// completely, so a new state needs its own return or its widgets would be followed by those of the
// next branch.
void PaycheckPresetsScreen::render() {
  clearLayoutLater(body_);
  const ColorScheme& c = appColors();
  if (!presets_) {
    body_->addStretch();
    body_->addWidget(new BusySpinner(32, c.primary), 0, Qt::AlignCenter);
    body_->addStretch();
    return;
  }
  if (presets_->empty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("presetsEmpty"));
    auto* v = new QVBoxLayout(empty);
    v->setContentsMargins(32, 32, 32, 32);
    v->setSpacing(12);
    v->addWidget(new IconView(MaterialIcon::Description, 64, c.onSurfaceVariant), 0, Qt::AlignHCenter);
    v->addWidget(makeLabel(QStringLiteral("No presets yet"), TextRole::TitleMedium), 0, Qt::AlignHCenter);
    QLabel* hint = makeWrappedLabel(QStringLiteral("Create a preset for each income source. When you get paid, select "
                                                   "it to auto-log all your allocations at once."),
                                    TextRole::BodyMedium, true);
    hint->setAlignment(Qt::AlignCenter);
    v->addWidget(hint);
    QPushButton* create = makeButton(QStringLiteral("New Preset"), ButtonVariant::Filled);
    create->setObjectName(QStringLiteral("newPresetButton"));
    create->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
    create->setIconSize(QSize(18, 18));
    connect(create, &QPushButton::clicked, this, [this] { openEdit(std::nullopt); });
    v->addSpacing(8);
    v->addWidget(create, 0, Qt::AlignHCenter);
    body_->addStretch();
    body_->addWidget(empty);
    // Twice the stretch used above the block, which puts it higher than the middle: with 300
    // pixels to spare, 100 go above and 200 below.
    body_->addStretch(2);
    return;
  }
  for (const PaycheckPreset& p : *presets_) {
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("presetCard"));
    // All cards share one object name, so the id is attached as a property to tell them apart.
    card->setProperty("presetId", p.id);
    card->setRadius(12);
    card->setFill(c.surfaceContainerLow);
    card->setBorder(c.outlineVariant, 1);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 4, 12);
    row->setSpacing(12);
    QColor tile = c.primary;
    tile.setAlphaF(0.12f);
    row->addWidget(
        makeIconTile(p.isSelfEmployed == 1 ? kPresetBusinessIcon : MaterialIcon::Badge, 44, 10, tile, c.primary), 0,
        Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(p.name);
    name->setObjectName(QStringLiteral("presetName"));
    QFont nameFont = textFont(TextRole::BodyLarge);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    texts->addWidget(name);
    // A preset without an employer gets no line at all, so its summary moves up instead of leaving
    // a gap.
    if (p.employer) {
      auto* employer = new ElidedLabel(*p.employer);
      employer->setObjectName(QStringLiteral("presetEmployer"));
      setTextRole(employer, TextRole::BodySmall);
      setMutedText(employer);
      texts->addWidget(employer);
    }
    auto* line = new ElidedLabel(presetSummaryLine(p));
    line->setObjectName(QStringLiteral("presetLine"));
    setTextRole(line, TextRole::BodySmall);
    setMutedText(line);
    texts->addWidget(line);
    row->addLayout(texts, 1);

    QToolButton* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"), true);
    more->setObjectName(QStringLiteral("presetMenu"));
    // QToolButton::setMenu does not take ownership, so the menu is made a child of the button and
    // goes when the card is cleared.
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("presetMenuList"));
    QAction* log = menu->addAction(materialIcon(MaterialIcon::Payments, c.onSurfaceVariant),
                                   QStringLiteral("Log paycheck"));
    QAction* edit = menu->addAction(materialIcon(MaterialIcon::Edit, c.onSurfaceVariant), QStringLiteral("Edit preset"));
    QAction* remove = menu->addAction(materialIcon(MaterialIcon::Delete, c.error), QStringLiteral("Delete"));
    // p refers to an element of presets_, which the next result replaces, so the handlers here and
    // on the card's tap capture a copy of the preset or its id.
    connect(log, &QAction::triggered, this, [this, p] { openLog(p); });
    connect(edit, &QAction::triggered, this, [this, id = p.id] { openEdit(id); });
    connect(remove, &QAction::triggered, this, [this, p] { confirmDelete(p); });
    more->setMenu(menu);
    // The button has no action of its own: a press opens the menu at once. The style sheet below
    // removes the arrow Qt draws on a button with a menu.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    row->addWidget(more, 0, Qt::AlignVCenter);
    // A tap on the card does the same as "Log paycheck" in its menu.
    card->setOnTap([this, p] { openLog(p); });
    body_->addWidget(card);
  }
  // Room for the floating button under the last card.
  body_->addSpacing(FloatingAddButton::kRoom);
  // Takes up the spare height so that a short list stays at the top.
  body_->addStretch();
}

// The names and argument keys used here are what callers must pass; a changed spelling would no
// longer match them.
void registerPaycheckPresetScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("PaycheckPresetsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new PaycheckPresetsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("LogPaycheckWithPresetScreen"), [](const RouteArgs& args) -> QWidget* {
    return new LogPaycheckWithPresetScreen(args.value(QStringLiteral("id")).toString());
  });
  ScreenRegistry::registerScreen(QStringLiteral("AddEditPaycheckPresetScreen"), [](const RouteArgs& args) -> QWidget* {
    std::optional<QString> id;
    const QVariant v = args.value(QStringLiteral("presetId"));
    // A missing, null or empty "presetId" leaves id without a value, which the editor takes as a
    // new preset; "abc" would open the preset with that id. A missing "asDialog" reads as false.
    if (v.isValid() && !v.isNull() && !v.toString().isEmpty()) id = v.toString();
    return new AddEditPaycheckPresetScreen(id, args.value(QStringLiteral("asDialog")).toBool());
  });
}

}  // namespace cw
