/*
 * Shows one paycheck with its optional details and leads on to editing, archiving and the
 * breakdown. The page is built once from the paycheck passed in, which it keeps as a copy, so
 * later changes to the stored row do not appear in it. Edit and archive both end by closing the
 * page, and so first copy whatever they still need. Registration at the end lets this page and the
 * money-received page be opened by name and id, with the row read at that moment.
 */
#include "features/income/ui/income_period_detail_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/busy_link_row.h"
#include "features/income/income_detail_logic.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/confirm_dialog.h"
#include "features/income/ui/components/income_detail_parts.h"
#include "features/income/ui/components/income_screen_parts.h"
#include "features/income/ui/components/income_stat_rows.h"
#include "features/income/ui/money_received_detail_screen.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
constexpr auto kPieChartIcon = static_cast<MaterialIcon>(0xe6c4);
}  // namespace

IncomePeriodDetailScreen::IncomePeriodDetailScreen(IncomePeriod paycheck, QWidget* parent)
    : QWidget(parent), paycheck_(std::move(paycheck)) {
  setObjectName(QStringLiteral("IncomePeriodDetailScreen"));
  setAutoFillBackground(true);
  const IncomePeriod& p = paycheck_;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Text);
  edit->setObjectName(QStringLiteral("editPaycheck"));
  connect(edit, &QPushButton::clicked, this, &IncomePeriodDetailScreen::edit);
  outer->addWidget(makeScreenAppBar(this, QStringLiteral("Paycheck Detail"), true, {edit}));
  QVBoxLayout* column = addScrollingColumn(outer, QMargins(24, 24, 24, 24));
  column->setSpacing(4);
  column->addWidget(
      makeIncomeDetailHeader(income::paycheckTitle(p.incomeSource), income::incomeTypeDetailLabel(p.incomeType), p.net));
  column->addSpacing(12);
  // A gross of 2,400 with a net of 1,900 gives 500 withheld.
  column->addWidget(makePaycheckStatsRow(p.gross, p.net));
  column->addSpacing(12);
  column->addWidget(makeDivider());
  column->addSpacing(8);
  column->addWidget(makeIncomeDetailRow(QStringLiteral("Pay Date"), formatDate(p.payDate)));
  // A failed lookup leaves the row out.
  std::optional<QString> account;
  // The account name is the one value here that comes from the database, and a locked session has
  // none to ask, so the page is then built without that row.
  if (AppSession::isUnlocked())
    loadQuietly(QStringLiteral("Error loading account"), [&] {
      account = income::incomeAccountLabel(AppSession::current()->database(), p.bankAccountId);
    });
  if (account) column->addWidget(makeIncomeDetailRow(QStringLiteral("Account"), *account));
  // Period start, period end and next expected date are optional, and each is dereferenced only
  // after its own check. An unset date gives no row rather than an empty one.
  if (p.periodStart) column->addWidget(makeIncomeDetailRow(QStringLiteral("Period Start"), formatDate(*p.periodStart)));
  if (p.periodEnd) column->addWidget(makeIncomeDetailRow(QStringLiteral("Period End"), formatDate(*p.periodEnd)));
  if (p.nextExpectedDate)
    column->addWidget(makeIncomeDetailRow(QStringLiteral("Next Expected"), formatDate(*p.nextExpectedDate)));
  // Notes can be unset or set to an empty string; both leave the row out.
  if (p.notes && !p.notes->isEmpty()) column->addWidget(makeIncomeDetailRow(QStringLiteral("Notes"), *p.notes));
  column->addSpacing(24);
  QPushButton* breakdown = makeIncomeDetailButton(QStringLiteral("View Paycheck Breakdown"), kPieChartIcon, false);
  breakdown->setObjectName(QStringLiteral("viewPaycheckBreakdown"));
  connect(breakdown, &QPushButton::clicked, this, &IncomePeriodDetailScreen::showBreakdown);
  column->addWidget(breakdown, 0, Qt::AlignLeft);
  column->addSpacing(8);
  QPushButton* archive = makeIncomeDetailButton(QStringLiteral("Archive Paycheck"), MaterialIcon::Archive, true);
  archive->setObjectName(QStringLiteral("archivePaycheck"));
  connect(archive, &QPushButton::clicked, this, &IncomePeriodDetailScreen::confirmArchive);
  column->addWidget(archive, 0, Qt::AlignLeft);
  // Takes up the spare height, so the rows stay together at the top of a tall window.
  column->addStretch();
}

QString IncomePeriodDetailScreen::detailValue(const QString& label) const { return detailRowValue(this, label); }

// The span comes from the pay date and the next expected date, and the latter may be unset. The
// breakdown works from net, not gross.
void IncomePeriodDetailScreen::showBreakdown() {
  showPaycheckBreakdownDialog(this, paySpanOf(paycheck_.payDate, paycheck_.nextExpectedDate), paycheck_.net);
}

void IncomePeriodDetailScreen::edit() {
  // The form opens over the window once this page is gone.
  QPointer<QWidget> window = this->window();
  // Both the window and the paycheck are copied before the page closes, since closing can destroy
  // this object and paycheck_ with it. Touch no member after closeScreen. If the window has gone
  // too, the form is not opened.
  const IncomePeriod paycheck = paycheck_;
  closeScreen(this);
  if (window) openIncomePeriodForm(window, paycheck);
}

void IncomePeriodDetailScreen::confirmArchive() {
  // The confirmation can outlast the page. The write therefore uses a copied id instead of
  // paycheck_, and the closing step goes through a QPointer that turns null when the page is
  // destroyed.
  QPointer<IncomePeriodDetailScreen> self(this);
  const QString id = paycheck_.id;
  confirmThenWrite(
      this, QStringLiteral("Archive Paycheck?"), QStringLiteral("This paycheck will be removed from your income list."),
      QStringLiteral("Archive"), QStringLiteral("Error archiving paycheck"),
      [id] { incomeDao(AppSession::current()->database()).archiveIncomePeriod(id); },
      [self] {
        if (self) closeScreen(self);
      });
}

namespace {

// The row as it is now, or a page saying it is gone.
template <class Row, class Read, class Build>
QWidget* buildFromId(const RouteArgs& args, Read read, Build build) {
  // Stays empty when the session is locked or the read yields no row; both cases end on the
  // fallback page, so the caller gets a widget either way.
  std::optional<Row> row;
  if (AppSession::isUnlocked())
    loadQuietly(QStringLiteral("Error loading income record"), [&] {
      row = read(AppSession::current()->database(), args.value(QStringLiteral("id")).toString());
    });
  // The row is moved into the page, which then owns it; row must not be read after this.
  if (row) return build(std::move(*row));
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(makeScreenAppBar(page, QStringLiteral("Income"), true));
  column->addWidget(makeLabel(QStringLiteral("This record is no longer available."), TextRole::BodyMedium, true), 1,
                    Qt::AlignCenter);
  return page;
}

}  // namespace

// Ties each screen name to a builder that needs only an "id" argument. The read and build steps
// differ by record type, while buildFromId handles the locked and missing cases for both.
void registerIncomeDetailScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("IncomePeriodDetailScreen"), [](const RouteArgs& args) {
    // Row appears only inside the template's body and cannot be deduced from the arguments, so it
    // is spelled out here.
    return buildFromId<IncomePeriod>(
        args, [](AppDatabase& db, const QString& id) { return incomeDao(db).getIncomePeriodById(id); },
        [](IncomePeriod p) -> QWidget* { return new IncomePeriodDetailScreen(std::move(p)); });
  });
  // A further record type follows the same pattern: name the row type, read it by id, and return a
  // new page that takes it over.
  ScreenRegistry::registerScreen(QStringLiteral("MoneyReceivedDetailScreen"), [](const RouteArgs& args) {
    return buildFromId<MoneyReceivedData>(
        args, [](AppDatabase& db, const QString& id) { return incomeDao(db).getMoneyReceivedById(id); },
        [](MoneyReceivedData r) -> QWidget* { return new MoneyReceivedDetailScreen(std::move(r)); });
  });
}

}  // namespace cw
