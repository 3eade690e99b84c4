/*
 * Builds the add menu: a few facts read from the database decide which options exist, fabSections
 * turns them into plain data, and showFabMenu lays that data out as tiles in a bottom sheet. A tap
 * closes the sheet and then runs the option's action, which opens a route or one of the quick-add
 * flows. Actions run after the building code has returned, so they hold copies of their data and,
 * where they need the calling widget, a QPointer to it.
 */
#include "features/shell/ui/fab_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/error_logger.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Target screens are routed pages until their features build them.
std::function<void()> route(const char* name) {
  // The name is copied into a QString when the option is built, so the action does not depend on
  // the caller's buffer.
  return [r = QString::fromLatin1(name)] { pushNamedRoute(r); };
}

// A form route: a dialog on wide windows, the routed page on narrow ones.
std::function<void()> formRoute(QPointer<QWidget> ctx, const char* name) {
  // ctx is tested at tap time, because the widget that opened the menu may be gone by then; the
  // tap then does nothing.
  return [ctx, r = QString::fromLatin1(name)] {
    if (ctx) openRoutedForm(ctx, r);
  };
}

}  // namespace

FabSectionHeader::FabSectionHeader(const QString& title, QWidget* parent) : QLabel(title.toUpper(), parent) {
  setObjectName(QStringLiteral("fabSectionHeader"));
  setAccessibleRole(this, QAccessible::Heading);
  setTextRole(this, TextRole::LabelSmall);
  // Read after setTextRole, so the spacing is added to the font that call leaves.
  QFont f = font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  setFont(f);
  setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  setContentsMargins(4, 12, 4, 4);
}

FabOptionTile::FabOptionTile(const FabOption& option, std::function<void()> onTap, QWidget* parent)
    : ClickableRow(parent), label_(option.label) {
  setObjectName(QStringLiteral("fabOption"));
  setAccessibleName(option.label);
  // An empty function is not connected: calling one on a click would throw std::bad_function_call.
  if (onTap) connect(this, &ClickableRow::clicked, this, std::move(onTap));
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(14);
  row->addWidget(makeIconTile(option.icon, 44, 12, c.primaryContainer, c.onPrimaryContainer, 22));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  QLabel* title = makeLabel(option.label, TextRole::BodyLarge);
  title->setObjectName(QStringLiteral("fabOptionLabel"));
  QFont tf = title->font();
  tf.setWeight(QFont::Medium);
  title->setFont(tf);
  texts->addWidget(title);
  QLabel* description = makeLabel(option.description, TextRole::BodySmall, true);
  QFont df = description->font();
  df.setPixelSize(12);
  description->setFont(df);
  texts->addWidget(description);
  row->addLayout(texts, 1);
}

// Makes no widgets and reads no database, so which options appear follows from facts alone.
// Section order here is the order on screen.
std::vector<FabSection> fabSections(QWidget* context, const FabFacts& facts) {
  QPointer<QWidget> ctx(context);
  std::vector<FabSection> sections;
  FabSection spending{QStringLiteral("Spending"), {}};
  spending.options.push_back(
      {MaterialIcon::ShoppingCart, "Cash / Debit Expense", "Log a purchase or bill", route("/expenses/add")});
  spending.options.push_back(
      {MaterialIcon::CreditCard, "Credit Card Charge", "Add to pending charges", route("/cc-charges/add")});
  // A transfer needs two accounts. One visible account leaves severalBanks false and hides this
  // option; two show it.
  if (facts.severalBanks)
    spending.options.push_back({MaterialIcon::SwapHoriz, "Account Transfer", "Move money between accounts",
                                formRoute(ctx, "/transfers/log")});
  spending.options.push_back({MaterialIcon::TrendingUp, "Investment Contribution",
                              "Log a transfer into an investment account",
                              [ctx] { if (ctx) openInvestmentContributionFromFab(ctx); }});
  // push_back copies the section, so its options have to be complete by now.
  sections.push_back(spending);

  FabSection moneyIn{QStringLiteral("Money In"), {}};
  // The presets are captured by value, since facts is a local of showFabMenu that is gone when the
  // option is tapped.
  if (!facts.presets.empty())
    moneyIn.options.push_back({MaterialIcon::Description, "Paycheck from Preset", "Use a saved paycheck template",
                               [ctx, presets = facts.presets] { if (ctx) openPaycheckFromPreset(ctx, presets); }});
  moneyIn.options.push_back(
      {MaterialIcon::AttachMoney, "Paycheck / Income", "Log a paycheck or income", route("/income/add-period")});
  moneyIn.options.push_back({MaterialIcon::Handshake, "Money Received", "Gift, reimbursement, etc.",
                             formRoute(ctx, "/income/add-received")});
  moneyIn.options.push_back({MaterialIcon::TrendingDown, "Investment Withdrawal",
                             "Log a withdrawal from an investment account",
                             [ctx] { if (ctx) openInvestmentWithdrawalFromFab(ctx); }});
  sections.push_back(moneyIn);

  FabSection updates{QStringLiteral("Account Updates"), {}};
  updates.options.push_back({MaterialIcon::AccountBalance, "Bank Balance Snapshot", "Update your bank balance",
                             formRoute(ctx, "/bank-snapshot/add")});
  updates.options.push_back({MaterialIcon::TrendingUp, "Investment Balance", "Update investment value",
                             [ctx] { if (ctx) openInvestmentCheckinFromFab(ctx); }});
  sections.push_back(updates);

  FabSection other{QStringLiteral("Other"), {}};
  other.options.push_back({MaterialIcon::Payments, "Loan Payment", "Record a loan payment",
                           [ctx] { if (ctx) openLoanPaymentFromFab(ctx); }});
  sections.push_back(other);

  FabSection ai{QStringLiteral("AI"), {}};
  if (facts.visionReady)
    ai.options.push_back({MaterialIcon::DocumentScanner, "Add from Screenshot", "Parse a receipt or statement image",
                          route("/ai/vision-parser")});
  if (facts.statementReady)
    ai.options.push_back({MaterialIcon::AutoAwesome, "Process Statement", "Extract transactions from a statement",
                          route("/ai/process-statement")});
  // The one section whose options all depend on facts; with neither ready, its header would stand
  // over nothing.
  if (!ai.options.empty()) sections.push_back(ai);
  return sections;
}

// context must not be null: its window gives the height limit further down. Without a session the
// facts keep their defaults and the menu still opens.
void showFabMenu(QWidget* context) {
  FabFacts facts;
  const ShellServices& s = shellServices();
  if (AppSession* session = AppSession::current()) {
    AppDatabase& db = session->database();
    // One try covers the four reads in order. If the presets fail, the bank count is already
    // stored and the two readiness facts keep their defaults.
    try {
      if (s.visibleBankAccountCount) facts.severalBanks = s.visibleBankAccountCount(db) > 1;
      if (s.paycheckPresets) facts.presets = s.paycheckPresets(db);
      if (s.visionReady) facts.visionReady = s.visionReady(db);
      if (s.statementImportReady) facts.statementReady = s.statementImportReady(db);
    } catch (const std::exception& e) {
      // The menu still opens with what is known.
      AppErrorLogger::log(QStringLiteral("fab_menu_facts"), e);
    }
  }
  const ColorScheme& c = appColors();
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("fabMenu"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 12, 0, 16);
  column->setSpacing(0);
  column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 0, 8, 4);
  QLabel* title = makeLabel(QStringLiteral("What are you adding?"), TextRole::TitleLarge);
  title->setStyleSheet(QStringLiteral("font-weight: 700;"));
  header->addWidget(title, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), false, c.onSurface);
  close->setObjectName(QStringLiteral("fabClose"));
  header->addWidget(close);
  column->addLayout(header);
  column->addWidget(makeDivider());
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(12, 0, 12, 0);
  list->setSpacing(0);
  // The tiles need the overlay before it exists, so they share this holder, which is filled after
  // openBottomSheet returns. The QPointer inside turns null when the overlay is destroyed, so a
  // late click does not touch it.
  auto guard = std::make_shared<QPointer<ModalOverlay>>();
  for (const FabSection& section : fabSections(context, facts)) {
    list->addWidget(new FabSectionHeader(section.caption));
    for (const FabOption& option : section.options) {
      // The action is copied because the temporary vector from fabSections ends with the loop.
      list->addWidget(new FabOptionTile(option, [guard, action = option.action] {
        // Close first, then run the option.
        if (*guard) (*guard)->finish();
        if (action) action();
      }));
    }
  }
  scroll->setWidget(content);
  // Sized to its content, at most 70 % of the window height.
  const int cap = std::max(240, context->window()->height() * 7 / 10);
  // Equal limits fix the height. With a cap of 630, content of 500 gets 502, and content of 800
  // gets 630 and scrolls. The tiles must be in the layout by now, or the hint would be too small.
  scroll->setMaximumHeight(std::min(cap, content->sizeHint().height() + 2));
  scroll->setMinimumHeight(std::min(cap, content->sizeHint().height() + 2));
  column->addWidget(scroll);
  ModalOverlay* overlay = openBottomSheet(context, sheet);
  *guard = overlay;
  QObject::connect(close, &QToolButton::clicked, overlay, [guard] {
    if (*guard) (*guard)->finish();
  });
}

}  // namespace cw
