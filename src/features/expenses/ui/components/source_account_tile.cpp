/*
 * Shows the account a payment came from and opens that account's ledger when the tile is clicked.
 * The tile keeps the account's id, name and payment time from construction, and hands them to
 * openAccountLedger() on a left-button release. That function builds the screen by its registered
 * name and gives it to the page host found from the calling widget.
 */
#include "features/expenses/ui/components/source_account_tile.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

void openAccountLedger(QWidget* context, const QString& accountId, const QString& accountName, qint64 dateMs) {
  // fromMSecsSinceEpoch() gives local time, so the month follows the user's zone: a payment at
  // 23:30 UTC on 31 January opens February one hour east of UTC.
  const QDate day = QDateTime::fromMSecsSinceEpoch(dateMs).date();
  QWidget* page = ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"),
                                         {{QStringLiteral("bankAccountId"), accountId},
                                          {QStringLiteral("accountName"), accountName},
                                          {QStringLiteral("initialYear"), day.year()},
                                          {QStringLiteral("initialMonth"), day.month()}});
  // The page is built without a parent. If no host is found nothing would own it, so it is deleted
  // and the click has no effect.
  if (PageHost* host = PageHost::of(context))
    host->pushPage(page);
  else
    delete page;
}

SourceAccountTile::SourceAccountTile(QString accountName, QString accountId, qint64 paymentDateMs, QWidget* parent)
    : QFrame(parent),
      accountName_(std::move(accountName)),
      accountId_(std::move(accountId)),
      paymentDateMs_(paymentDateMs) {
  setObjectName(QStringLiteral("SourceAccountTile"));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::AccountBalance, 22, c.primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* caption = makeLabel(QStringLiteral("PAID FROM"), TextRole::LabelSmall);
  caption->setStyleSheet(QStringLiteral("color: %1; letter-spacing: 0.8px;").arg(cssColor(c.outline)));
  texts->addWidget(caption);
  auto* name = makeLabel(accountName_, TextRole::BodyMedium);
  name->setObjectName(QStringLiteral("sourceAccountName"));
  name->setStyleSheet(QStringLiteral("color: %1; font-weight: 500;").arg(cssColor(c.primary)));
  texts->addWidget(name);
  row->addLayout(texts, 1);
  row->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant));
}

void SourceAccountTile::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // Acts on release and only inside the tile, so a press can be called off by dragging away before
  // letting go. Other buttons do nothing.
  if (e->button() == Qt::LeftButton && rect().contains(e->pos()))
    openAccountLedger(this, accountId_, accountName_, paymentDateMs_);
}

}  // namespace cw
