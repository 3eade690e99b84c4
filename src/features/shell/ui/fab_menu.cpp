#include "features/shell/ui/fab_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/app_router.h"
#include "core/app_session.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

void openRoute(const QString& route, const QVariant& args = {}) {
  if (auto* nav = AppNavigator::root()) nav->pushNamed(route, args);
}

// The target screens are routed pages until the features build their forms.
std::function<void()> route(const char* name) {
  return [r = QString::fromLatin1(name)] { openRoute(r); };
}

}  // namespace

std::vector<FabSection> fabSections(QWidget* context, const FabFacts& facts) {
  QPointer<QWidget> ctx(context);
  std::vector<FabSection> sections;
  FabSection spending{QStringLiteral("Spending"), {}};
  spending.options.push_back({"Cash / Debit Expense", "Log a purchase or bill", route("/expenses/add")});
  spending.options.push_back({"Credit Card Charge", "Add to pending charges", route("/cc-charges/add")});
  if (facts.severalBanks)
    spending.options.push_back({"Account Transfer", "Move money between accounts", route("/transfers/log")});
  spending.options.push_back(
      {"Investment Contribution", "Log a transfer into an investment account", route("/investments")});
  sections.push_back(spending);

  FabSection moneyIn{QStringLiteral("Money In"), {}};
  if (facts.hasPresets)
    moneyIn.options.push_back({"Paycheck from Preset", "Use a saved paycheck template", route("/income/presets")});
  moneyIn.options.push_back({"Paycheck / Income", "Log a paycheck or income", route("/income/add-period")});
  moneyIn.options.push_back({"Money Received", "Gift, reimbursement, etc.", route("/income/add-received")});
  moneyIn.options.push_back(
      {"Investment Withdrawal", "Log a withdrawal from an investment account", route("/investments")});
  sections.push_back(moneyIn);

  FabSection updates{QStringLiteral("Account Updates"), {}};
  updates.options.push_back({"Bank Balance Snapshot", "Update your bank balance", [ctx] {
                               if (!ctx) return;
                               // Dialog at 700 px and wider, else the page.
                               if (windowWidthOf(ctx) >= kFormDialogBreakpoint) {
                                 const PageRoute r = AppRouter::onGenerateRoute({QStringLiteral("/bank-snapshot/add"), {}});
                                 openFormAdaptive(ctx, [r](bool) { return r.page; });
                               } else {
                                 openRoute(QStringLiteral("/bank-snapshot/add"));
                               }
                             }});
  updates.options.push_back({"Investment Balance", "Update investment value", route("/investments")});
  sections.push_back(updates);

  FabSection other{QStringLiteral("Other"), {}};
  other.options.push_back({"Loan Payment", "Record a loan payment", route("/loans")});
  sections.push_back(other);

  FabSection ai{QStringLiteral("AI"), {}};
  if (facts.visionReady)
    ai.options.push_back({"Add from Screenshot", "Parse a receipt or statement image", route("/ai/vision-parser")});
  if (facts.statementReady)
    ai.options.push_back(
        {"Process Statement", "Extract transactions from a statement", route("/ai/process-statement")});
  if (!ai.options.empty()) sections.push_back(ai);
  return sections;
}

void showFabMenu(QWidget* context) {
  FabFacts facts;
  const ShellServices& s = shellServices();
  if (AppSession* session = AppSession::current()) {
    AppDatabase& db = session->database();
    try {
      if (s.visibleBankAccountCount) facts.severalBanks = s.visibleBankAccountCount(db) >= 2;
      if (s.paycheckPresetCount) facts.hasPresets = s.paycheckPresetCount(db) > 0;
      if (s.visionReady) facts.visionReady = s.visionReady(db);
      if (s.statementImportReady) facts.statementReady = s.statementImportReady(db);
    } catch (const std::exception&) {
      // The menu still opens with what is known.
    }
  }
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("fabMenu"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 12, 0, 16);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 0, 8, 0);
  auto* title = new QLabel(QStringLiteral("What are you adding?"));
  setTextRole(title, TextRole::TitleLarge);
  header->addWidget(title, 1);
  auto* close = new QPushButton;
  close->setIcon(materialIcon(MaterialIcon::Close, appColors().onSurface));
  setButtonVariant(close, ButtonVariant::Icon);
  header->addWidget(close);
  column->addLayout(header);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(16, 8, 16, 0);
  OverlayOptions options;
  options.placement = OverlayPlacement::Bottom;
  options.maxWidth = 640;
  ModalOverlay* overlay = nullptr;
  std::vector<std::pair<QPushButton*, std::function<void()>>> taps;
  for (const FabSection& section : fabSections(context, facts)) {
    auto* caption = new QLabel(section.caption.toUpper());
    setTextRole(caption, TextRole::LabelSmall);
    setMutedText(caption);
    list->addWidget(caption);
    for (const FabOption& option : section.options) {
      auto* tile = new QPushButton;
      tile->setObjectName(QStringLiteral("fabOption"));
      tile->setProperty("fabLabel", option.label);
      setButtonVariant(tile, ButtonVariant::Text);
      tile->setText(option.label + QStringLiteral("\n") + option.description);
      tile->setMinimumHeight(52);
      tile->setStyleSheet(QStringLiteral("text-align:left; padding-left: 12px;"));
      list->addWidget(tile);
      taps.emplace_back(tile, option.action);
    }
  }
  scroll->setWidget(content);
  scroll->setMaximumHeight(std::max(240, context->window()->height() * 7 / 10));
  column->addWidget(scroll);
  overlay = ModalOverlay::open(context, sheet, options);
  QPointer<ModalOverlay> guard(overlay);
  QObject::connect(close, &QPushButton::clicked, overlay, [guard] {
    if (guard) guard->finish();
  });
  for (auto& [tile, action] : taps) {
    QObject::connect(tile, &QPushButton::clicked, overlay, [guard, action = action] {
      // Close first, then run the option.
      if (guard) guard->finish();
      if (action) action();
    });
  }
}

}  // namespace cw
