/*
 * Lists the stored institutions of one type, bank or broker, and opens the form to add or edit
 * one. A single class serves both lists: the type picks texts, icon and database query, and is
 * handed on to the form. The constructor draws a spinner and then starts a watch, whose callback
 * redraws the body from each set of rows it delivers. Nothing here reloads the list after a save,
 * so changes show up only through that watch.
 */
#include "features/institutions/ui/institutions_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/institutions/ui/add_edit_institution_screen.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Compares exactly; any other type gets the bank wording and query.
bool isBroker(const QString& type) { return type == QLatin1String("broker"); }

}  // namespace

InstitutionBadge::InstitutionBadge(const QColor& primary, const QColor& secondary, QWidget* parent)
    : QWidget(parent), primary_(primary), secondary_(secondary) {
  // `paintEvent` places its bars by fixed coordinates that fit only this size.
  setFixedSize(40, 40);
}

// Draws a tinted rounded box with two small bars, one in each colour.
void InstitutionBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = primary_;
  fill.setAlphaF(0.08);
  p.setBrush(fill);
  p.setPen(QPen(secondary_, 2));
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  // Without this the bars would be outlined with the border's 2 px pen.
  p.setPen(Qt::NoPen);
  // The left bar spans x 9 to 19 and the right one, moved by 12, x 21 to 31. That leaves a gap of
  // 2 and a margin of 9 on both sides of the 40 px box, with 14 above and below.
  const QRectF left(9, 14, 10, 12);
  p.setBrush(primary_);
  p.drawRoundedRect(left, 2, 2);
  p.setBrush(secondary_);
  p.drawRoundedRect(left.translated(12, 0), 2, 2);
}

// Sets up the parts that stay: app bar, scroll area and add button. `render` later replaces only
// what is inside `body_`.
InstitutionListScreen::InstitutionListScreen(const QString& type, QWidget* parent) : QWidget(parent), type_(type) {
  const bool broker = isBroker(type);
  setObjectName(broker ? QStringLiteral("BrokersScreen") : QStringLiteral("InstitutionsScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(
      this, broker ? QStringLiteral("Investment Brokers") : QStringLiteral("Financial Institutions"), true));
  auto* bodyWidget = new QWidget;
  body_ = new QVBoxLayout(bodyWidget);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  column->addWidget(makeScrollArea(bodyWidget), 1);
  auto* add = new FloatingAddButton(this, broker ? QStringLiteral("Add Broker") : QStringLiteral("Add Institution"));
  connect(add, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
  // The spinner goes up before the watch starts, so it cannot replace rows that have already
  // arrived. With a locked session no watch is started.
  render(nullptr);
  if (!AppSession::isUnlocked()) return;
  InstitutionsDao& dao = institutionsDao(AppSession::current()->database());
  // The rows belong to this call, so the pointer is good only while `render` runs. The callback
  // also captures `this`, so the watch must not outlive the screen.
  auto onRows = [this](std::vector<FinancialInstitution> rows) { render(&rows); };
  // A failed load is only logged; the body stays as it was last drawn.
  auto onError = [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading institutions"), e); };
  watch_ = broker ? dao.watchAllBrokers(onRows, onError) : dao.watchAllInstitutions(onRows, onError);
}

// Without an id the form adds a row of this list's type. The factory captures copies, not the
// screen, and is told whether it is building a dialog.
FormRoute* InstitutionListScreen::openForm(const std::optional<QString>& id) {
  const QString type = type_;
  return openFormAdaptive(this, [id, type](bool asDialog) { return new AddEditInstitutionScreen(id, type, asDialog); });
}

// Tells three states apart: a null pointer means nothing has been loaded yet, an empty vector
// means there are no rows, and otherwise there is one tile per row. Passing an empty vector for
// "not loaded" would show the empty state too early.
void InstitutionListScreen::render(const std::vector<FinancialInstitution>* rows) {
  clearLayoutLater(body_);
  const ColorScheme& c = appColors();
  const bool broker = isBroker(type_);
  if (!rows) {
    body_->addStretch();
    body_->addWidget(new BusySpinner(32, c.primary), 0, Qt::AlignCenter);
    body_->addStretch();
    return;
  }
  if (rows->empty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* v = new QVBoxLayout(empty);
    v->setContentsMargins(32, 32, 32, 32);
    v->setSpacing(12);
    v->addWidget(new IconView(broker ? MaterialIcon::TrendingUp : MaterialIcon::AccountBalance, 64,
                              c.onSurfaceVariant),
                 0, Qt::AlignHCenter);
    v->addWidget(makeLabel(broker ? QStringLiteral("No brokers yet") : QStringLiteral("No institutions yet"),
                           TextRole::TitleMedium),
                 0, Qt::AlignHCenter);
    QLabel* hint = makeWrappedLabel(
        broker ? QStringLiteral("Add brokers to give your investment accounts brand colors and quick links.")
               : QStringLiteral("Add institutions to group your accounts and credit cards with brand colors."),
        TextRole::BodyMedium, true);
    hint->setAlignment(Qt::AlignCenter);
    v->addWidget(hint);
    body_->addStretch();
    body_->addWidget(empty);
    body_->addStretch(2);
    return;
  }
  // Reached only when there are rows; an empty broker list has its own hint above.
  if (broker) {
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("brokerInfoBanner"));
    banner->setStyleSheet(
        QStringLiteral("#brokerInfoBanner{background:%1;}").arg(cssColor(c.primaryContainer)));
    auto* h = new QHBoxLayout(banner);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    h->addWidget(new IconView(MaterialIcon::InfoOutline, 20, c.onPrimaryContainer), 0, Qt::AlignTop);
    h->addWidget(makeWrappedLabel(QStringLiteral("Brokers are investment platforms (Fidelity, Vanguard, etc.), "
                                                 "separate from banks. Link them to investment accounts for brand "
                                                 "colors."),
                                  TextRole::BodySmall),
                 1);
    body_->addWidget(banner);
  }
  bool first = true;
  for (const FinancialInstitution& row : *rows) {
    // Puts dividers between tiles only: three rows get two.
    if (!first) body_->addWidget(makeDivider());
    first = false;
    auto* tile = new ClickableRow;
    tile->setObjectName(broker ? QStringLiteral("brokerTile") : QStringLiteral("institutionTile"));
    tile->setProperty("institutionId", row.id);
    auto* h = new QHBoxLayout(tile);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(16);
    h->addWidget(new InstitutionBadge(storedColorOr(row.primaryColor, QColor(Qt::gray)),
                                      storedColorOr(row.secondaryColor, QColor(Qt::gray))));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(row.name, TextRole::BodyLarge));
    // The same flag keeps the delete button out of the edit form.
    if (row.isPreset == 1) {
      QLabel* preset = makeLabel(QStringLiteral("Pre-set"), TextRole::LabelSmall);
      preset->setObjectName(QStringLiteral("presetMark"));
      preset->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(c.outline)));
      texts->addWidget(preset);
    }
    h->addLayout(texts, 1);
    h->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant));
    // The click comes long after `rows` is gone, so the tile keeps its own copy of the id.
    const QString id = row.id;
    connect(tile, &ClickableRow::clicked, this, [this, id] { openForm(id); });
    body_->addWidget(tile);
  }
  // Room for the add button below the last row.
  body_->addSpacing(FloatingAddButton::kRoom);
  // Takes up the spare height, so a short list stays at the top with its tiles unstretched.
  body_->addStretch();
}

InstitutionsScreen::InstitutionsScreen(QWidget* parent) : InstitutionListScreen(QStringLiteral("bank"), parent) {}
BrokersScreen::BrokersScreen(QWidget* parent) : InstitutionListScreen(QStringLiteral("broker"), parent) {}

// Makes the screens reachable by name; this has to run before anything navigates to them.
void registerInstitutionScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("InstitutionsScreen"), [](const RouteArgs&) { return new InstitutionsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("BrokersScreen"), [](const RouteArgs&) { return new BrokersScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("AddEditInstitutionScreen"), [](const RouteArgs& args) -> QWidget* {
    std::optional<QString> id;
    // A null id is treated like a missing one. Turned into text it would be an empty but present
    // id, and the form would try to load a row for it.
    if (args.has(QStringLiteral("id")) && !args.value(QStringLiteral("id")).isNull())
      id = args.value(QStringLiteral("id")).toString();
    // Opened by name, the form is a full screen with an app bar, not a dialog.
    return new AddEditInstitutionScreen(id, args.value(QStringLiteral("type")).toString(), false);
  });
}

}  // namespace cw
