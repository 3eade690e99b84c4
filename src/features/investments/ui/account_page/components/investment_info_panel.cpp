/*
 * Builds the account details panel and, for accounts that track it, a list of crypto purchases.
 * The panel reads the provider once in its constructor, gathers its sections in display order
 * according to the account's flags and hands the finished list to the frame. The crypto list
 * instead subscribes to the database and redraws itself with each delivery. Archiving asks first,
 * goes through the provider and reports to the page only on success.
 */
#include "features/investments/ui/account_page/components/investment_info_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_session.h"
#include "core/database/daos/investments_dao.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/investments/investment_page_provider.h"
#include "shared/widgets/investment_style.h"
#include "features/investments/ui/investment_forms.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

// Texts ------------------------------------------------------------------------------------

QString cryptoLotTitle(const CryptoCostBasi& lot) {
  // The name is optional, and an empty one is treated as missing so that the title does not end in
  // a bare dash.
  if (lot.coinName && !lot.coinName->isEmpty()) return lot.coinSymbol + QStringLiteral(" - ") + *lot.coinName;
  return lot.coinSymbol;
}

// Turns the lot's total cost into a price per coin. The quantity is printed with the fewest digits
// that still read back as the same number, so 0.5 stays "0.5".
QString cryptoLotSubtitle(const CryptoCostBasi& lot) {
  QString qty = QString::number(lot.quantity, 'g', QLocale::FloatingPointShortest);
  // Only a plain whole number gets the ".0": 2 becomes "2.0", while 0.5 already has a point. Text
  // with an exponent such as "1e-05", or "inf" and "nan", has to be left alone, as a suffix would
  // garble it.
  if (!qty.contains(QLatin1Char('.')) && !qty.contains(QLatin1Char('e')) && !qty.contains(QLatin1String("inf")) &&
      !qty.contains(QLatin1String("nan")))
    qty += QStringLiteral(".0");
  // Nothing to divide by: the quantity alone.
  if (lot.quantity == 0) return qty;
  // A lot of 0.5 coins that cost 30,000 in total gives 30000 / 0.5 = 60000, shown as "0.5 @
  // $60,000.00 each".
  return qty + QStringLiteral(" @ ") + formatCurrency(lot.costBasisUsd / lot.quantity) + QStringLiteral(" each");
}

// Crypto purchases -------------------------------------------------------------------------

InvestmentCryptoBasisSection::InvestmentCryptoBasisSection(QString accountId, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("investmentCryptoBasis"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* title = makeLabel(QStringLiteral("Crypto Cost Basis"), TextRole::TitleSmall);
  title->setObjectName(QStringLiteral("cryptoBasisTitle"));
  column->addWidget(title);
  column->addSpacing(8);
  auto* host = new QWidget;
  list_ = new QVBoxLayout(host);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(6);
  column->addWidget(host);
  // Puts the empty text in place before any data arrives, and it stays there when no session is
  // open. list_ must exist by now, because render() writes into it.
  render({});
  if (AppSession* session = AppSession::current()) {
    QPointer<InvestmentCryptoBasisSection> self(this);
    // The subscription is kept in a member so that it lasts as long as the section. The callback
    // still checks its guarded pointer before it draws.
    watch_ = InvestmentsDao(session->database())
                 .watchCryptoBasisForAccount(accountId, [self](const std::vector<CryptoCostBasi>& lots) {
                   if (self) self->render(lots);
                 });
  }
}

// Replaces the whole list with the given lots and keeps nothing from the previous call. The lots
// appear in the order they are delivered; nothing is sorted here.
void InvestmentCryptoBasisSection::render(const std::vector<CryptoCostBasi>& lots) {
  // The old rows have to go first, otherwise each delivery would add its rows below the earlier
  // ones.
  clearLayoutLater(list_);
  if (lots.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No coin lots recorded yet."), TextRole::BodySmall);
    none->setObjectName(QStringLiteral("cryptoBasisEmpty"));
    setOwnStyleSheet(none, QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
    list_->addWidget(none);
  }
  for (const CryptoCostBasi& lot : lots) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("cryptoLotRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    QLabel* title = makeLabel(cryptoLotTitle(lot), TextRole::BodyMedium);
    title->setObjectName(QStringLiteral("cryptoLotTitle"));
    setOwnStyleSheet(title, QStringLiteral("font-weight: 500;"));
    left->addWidget(title);
    QLabel* sub = makeLabel(cryptoLotSubtitle(lot), TextRole::BodySmall);
    sub->setObjectName(QStringLiteral("cryptoLotSubtitle"));
    setOwnStyleSheet(sub, QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
    left->addWidget(sub);
    // The stretch lets the title side take the spare width, which keeps cost and date at the right
    // edge.
    h->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    QLabel* cost = makeLabel(formatCurrency(lot.costBasisUsd), TextRole::BodyMedium);
    cost->setObjectName(QStringLiteral("cryptoLotCost"));
    cost->setAlignment(Qt::AlignRight);
    right->addWidget(cost);
    QLabel* date = makeLabel(formatDate(lot.purchaseDate), TextRole::BodySmall, true);
    date->setObjectName(QStringLiteral("cryptoLotDate"));
    date->setAlignment(Qt::AlignRight);
    right->addWidget(date);
    h->addLayout(right);
    list_->addWidget(row);
  }
  showLaidOutWidgets(list_);
}

// Info panel -------------------------------------------------------------------------------

InvestmentInfoPanel::InvestmentInfoPanel(InvestmentPageProvider& provider, std::function<void()> onClose,
                                         std::function<void()> onArchived, QWidget* parent)
    : QWidget(parent), provider_(provider), onClose_(std::move(onClose)), onArchived_(std::move(onArchived)) {
  setObjectName(QStringLiteral("InvestmentInfoPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Without an account the panel stays an empty widget: no frame, no close button and no archive
  // button. Everything below relies on the account being there.
  if (!provider_.account()) return;
  const InvestmentAccount& a = provider_.account()->account;
  const std::optional<qint64> latest = provider_.account()->latestSnapshotDate;
  std::vector<QWidget*> sections;
  // The tracking flags are stored as numbers, and any value other than 0 means on.
  if (a.track401kContributions != 0) {
    // The pair holds the employer's part first and the user's own part second, while the rows
    // below show them the other way round. Only the own part counts toward the limit: 12,250 of
    // 24,500 fills the bar to 0.5. With 30,000 the ratio is clamped to 1.0, and the text beside it
    // still shows the full amount.
    const auto [employer, own] = provider_.ytd401k();
    sections.push_back(new InfoSection(
        QStringLiteral("401(K) THIS YEAR"),
        {new InfoRow(QStringLiteral("You"), formatCurrency(own)),
         new InfoRow(QStringLiteral("Employer match"), formatCurrency(employer)),
         new InfoBar(QStringLiteral("Your part vs the yearly limit"), formatCurrency(own),
                     std::clamp(own / k401kYearlyLimit, 0.0, 1.0), investmentTypeColor(a.accountType), {},
                     std::nullopt, QStringLiteral("limit ") + formatCurrency(k401kYearlyLimit))}));
  }
  // The section is always present; an account without a check-in reads "None yet" and gets no due
  // date.
  std::vector<QWidget*> checkins{new InfoRow(QStringLiteral("Last"),
                                             latest ? formatDate(*latest) : QStringLiteral("None yet"))};
  // Two conditions guard the due row: there must be a last check-in, and nextCheckinDue must
  // return a date for it.
  if (latest)
    if (const auto next = nextCheckinDue(latest))
      checkins.push_back(new InfoRow(QStringLiteral("Next due"), formatDate(next->toMSecsSinceEpoch())));
  checkins.push_back(new InfoRow(QStringLiteral("Check-ins"), QString::number(provider_.snapshots().size())));
  sections.push_back(new InfoSection(QStringLiteral("CHECK-INS"), checkins));
  std::vector<QWidget*> facts{new InfoRow(QStringLiteral("Type"), investmentTypeName(a.accountType))};
  if (a.institution && !a.institution->isEmpty()) facts.push_back(new InfoRow(QStringLiteral("Brokerage"), *a.institution));
  facts.push_back(new InfoRow(QStringLiteral("Crypto cost basis"),
                              a.trackCryptoCostBasis != 0 ? QStringLiteral("On") : QStringLiteral("Off")));
  facts.push_back(new InfoRow(QStringLiteral("401(k) contributions"),
                              a.track401kContributions != 0 ? QStringLiteral("Tracked") : QStringLiteral("Off")));
  sections.push_back(new InfoSection(QStringLiteral("ACCOUNT"), facts));
  // This section watches the database itself, so it needs only the account id. It is created only
  // for accounts with the flag on, which spares the others a subscription.
  if (a.trackCryptoCostBasis != 0) sections.push_back(new InvestmentCryptoBasisSection(a.id));
  if (a.notes && !a.notes->isEmpty()) {
    QLabel* notes = makeWrappedLabel(*a.notes, TextRole::BodySmall, true);
    notes->setObjectName(QStringLiteral("investmentNotes"));
    sections.push_back(new InfoSection(QStringLiteral("NOTES"), {notes}));
  }
  QPushButton* archive = makeButton(QStringLiteral("Archive account"), ButtonVariant::DangerText);
  archive->setIcon(materialIcon(MaterialIcon::Archive, appColors().error));
  archive->setObjectName(QStringLiteral("archiveInvestmentAccount"));
  archive->setCursor(Qt::PointingHandCursor);
  connect(archive, &QPushButton::clicked, this, &InvestmentInfoPanel::archive);
  auto* archiveRow = new QWidget;
  auto* archiveLayout = new QHBoxLayout(archiveRow);
  archiveLayout->setContentsMargins(0, 0, 0, 0);
  archiveLayout->addWidget(archive);
  // Keeps the button at its natural width on the left instead of stretching it across the panel.
  archiveLayout->addStretch(1);
  sections.push_back(archiveRow);
  // `a` refers to data owned by the provider, so the edit handler gets a copy of the id that does
  // not depend on what the provider holds later.
  const QString id = a.id;
  QPointer<InvestmentInfoPanel> self(this);
  // Comes last because the frame takes the complete list of sections. Both handlers check the
  // guarded pointer, and the close callback may be empty.
  column->addWidget(new InfoPanelFrame(
      QStringLiteral("Account details"),
      [self, id] {
        if (self) openInvestmentAccountEdit(self, id);
      },
      [self] {
        if (self && self->onClose_) self->onClose_();
      },
      sections));
}

// Reads the account again instead of relying on the one seen at construction, since the dialog's
// title needs its name. If the provider no longer holds it, nothing is asked or archived.
void InvestmentInfoPanel::archive() {
  if (!provider_.account()) return;
  QPointer<InvestmentInfoPanel> self(this);
  showConfirmDialog(this,
                    QStringLiteral("Archive ") + provider_.account()->account.name + QStringLiteral("?"),
                    QStringLiteral("It leaves your lists and net worth. Its history is kept."),
                    QStringLiteral("Archive"), [self](bool confirmed) {
                      if (!self || !confirmed) return;
                      // A failure is logged and shown; the panel and the page stay.
                      std::function<void()> onArchived = self->onArchived_;
                      // The page callback was copied beforehand because archiving may lead the
                      // page to drop this panel. The copy can then still run, whereas `self` may
                      // already be null.
                      const bool ok = runReportingErrors(self, QStringLiteral("InvestmentInfoPanel.archive"),
                                                         QStringLiteral("Error archiving account"),
                                                         [self] { self->provider_.archiveAccount(); });
                      if (ok && onArchived) onArchived();
                    });
}

}  // namespace cw
