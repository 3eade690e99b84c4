#include "features/recurring_bills/ui/components/planned_transfers_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "shared/widgets/color_mix.h"
#include "features/recurring_bills/bill_checklist_logic.h"
#include "features/recurring_bills/ui/components/bill_ui_parts.h"
#include "features/recurring_bills/ui/components/bill_checklist.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QWidget* swapBadge(bool filled, int side) {
  const ColorScheme& c = appColors();
  return makeIconTile(MaterialIcon::SwapHoriz, side, side / 2, filled ? c.primaryContainer : c.surfaceContainerHighest,
                      filled ? c.onPrimaryContainer : c.onSurfaceVariant, side / 2);
}

QToolButton* moreMenu(QWidget* owner, const bills_ui::MenuEntries& entries) {
  return bills_ui::makeMoreMenu(owner, entries, QStringLiteral("transferMenu"));
}

}  // namespace

PlannedTransferTile::PlannedTransferTile(const RecurringBill& transfer, const QString& fromName,
                                         const QString& toName, bool isDue, const PlannedTransferActions& actions,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("PlannedTransferTile"));
  setProperty("isDue", isDue);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 4, 8);
  row->setSpacing(12);
  row->addWidget(swapBadge(isDue, 40));
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(bills_ui::semiBoldName(transfer.name, TextRole::TitleSmall));
  auto* sub = new ElidedLabel(fromName + QStringLiteral(" -> ") + toName + QStringLiteral("  |  Day ") +
                              QString::number(transfer.dueDayOfMonth) + QStringLiteral(" of each month"));
  sub->setObjectName(QStringLiteral("transferSubtitle"));
  setTextRole(sub, TextRole::BodySmall);
  setMutedText(sub);
  words->addWidget(sub);
  row->addLayout(words, 1);
  auto* amount = makeBoldLabel(formatCurrency(transfer.expectedAmount), TextRole::TitleSmall);
  row->addWidget(amount);
  more_ = moreMenu(this, {{QStringLiteral("Log now"), [actions, transfer] { if (actions.onLog) actions.onLog(transfer); }},
                          {QStringLiteral("Edit"), [actions, transfer] { if (actions.onEdit) actions.onEdit(transfer); }},
                          {QStringLiteral("Delete reminder"),
                           [actions, transfer] { if (actions.onDelete) actions.onDelete(transfer); }}});
  row->addWidget(more_);
}

QStringList PlannedTransferTile::menuEntries() const { return bills_ui::menuTexts(more_); }

void PlannedTransferTile::triggerMenuEntry(const QString& text) { bills_ui::triggerMenuText(more_, text); }

PlannedTransfersSection::PlannedTransfersSection(PlannedTransferActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("PlannedTransfersSection"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  rebuild();
  if (!AppSession::isUnlocked()) return;
  AppDatabase& db = AppSession::current()->database();
  QPointer<PlannedTransfersSection> self(this);
  transfersSub_ = recurringBillsDao(db).watchTransfers([self](const std::vector<RecurringBill>& rows) {
    if (!self) return;
    self->transfers_ = rows;
    self->rebuild();
  });
  accountsSub_ = bankAccountsDao(db).watchAccountsWithSnapshots([self](const std::vector<BankAccountWithSnapshot>& rows) {
    if (!self) return;
    self->accountNames_.clear();
    for (const BankAccountWithSnapshot& a : rows) self->accountNames_.insert(a.id, a.name);
    self->rebuild();
  });
}

QString PlannedTransfersSection::accountName(const std::optional<QString>& id) const {
  if (!id || id->isEmpty()) return QStringLiteral("Unknown");
  return accountNames_.value(*id, QStringLiteral("Unknown"));
}

void PlannedTransfersSection::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if ((width() >= kWideWidth) != wide_) rebuild();
}

void PlannedTransfersSection::rebuild() {
  wide_ = width() >= kWideWidth;
  if (body_) {
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  const QDate today = localToday();
  body_ = wide_ ? buildWide(today) : buildNarrow(today);
  column_->addWidget(body_, 1);
}

QWidget* PlannedTransfersSection::buildNarrow(const QDate& today) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("narrowTransfers"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(16, 16, 16, 16);
  list->setSpacing(8);
  list->addWidget(makeBoldLabel(QStringLiteral("Planned Transfers"), TextRole::TitleMedium));
  if (transfers_.empty()) {
    auto* none = makeLabel(QStringLiteral("No recurring transfers set up yet."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("noTransfers"));
    list->addWidget(none);
  }
  for (const RecurringBill& t : transfers_) {
    auto* card = new CardFrame;
    card->setFill(appColors().surfaceContainerLow);
    card->setBorder(appColors().outlineVariant, 1);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(new PlannedTransferTile(t, accountName(t.fromAccountId), accountName(t.toAccountId),
                                             bills::transferIsDue(t, today), actions_));
    list->addWidget(card);
  }
  list->addWidget(makeAddTile(QStringLiteral("Add transfer here"), actions_.onAdd, QStringLiteral("addTransferTile")));
  list->addStretch(1);
  return makeScrollArea(content);
}

QWidget* PlannedTransfersSection::buildWide(const QDate& today) {
  const ColorScheme& c = appColors();
  auto* outer = new QWidget;
  outer->setObjectName(QStringLiteral("wideTransfers"));
  auto* centre = new QHBoxLayout(outer);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QWidget;
  frame->setMaximumWidth(1100);
  centre->addWidget(frame, 1);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(24, 16, 24, 0);
  column->setSpacing(12);

  if (transfers_.empty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("transfersEmptyState"));
    auto* e = new QVBoxLayout(empty);
    e->setSpacing(10);
    e->addStretch(1);
    e->addWidget(new IconView(MaterialIcon::SwapHoriz, 64, c.onSurfaceVariant), 0, Qt::AlignHCenter);
    auto* title = makeBoldLabel(QStringLiteral("No recurring transfers yet."), TextRole::TitleMedium);
    title->setAlignment(Qt::AlignCenter);
    e->addWidget(title);
    auto* hint = makeWrappedLabel(QStringLiteral("Set up automatic transfers between your accounts -- savings "
                                                 "contributions, loan payments, allowances."),
                                  TextRole::BodyMedium, true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setMaximumWidth(460);
    e->addWidget(hint, 0, Qt::AlignHCenter);
    auto* add = makeButton(QStringLiteral("Add Transfer"), ButtonVariant::Filled);
    add->setObjectName(QStringLiteral("addTransferButton"));
    add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
    connect(add, &QPushButton::clicked, this, [this] {
      if (actions_.onAdd) actions_.onAdd();
    });
    e->addWidget(add, 0, Qt::AlignHCenter);
    e->addStretch(2);
    column->addWidget(empty, 1);
    return outer;
  }

  const int n = static_cast<int>(transfers_.size());
  int d = 0;
  double total = 0;
  for (const RecurringBill& t : transfers_) {
    total += t.expectedAmount;
    if (bills::transferIsDue(t, today)) ++d;
  }
  const QColor green = bills_ui::argb(bills::kPaidGreen), amber = bills_ui::argb(bills::kPendingAmber);
  auto* stats = new QHBoxLayout;
  stats->setSpacing(12);
  auto stat = [&](const QString& title, const QString& value, const QString& subtitle, MaterialIcon glyph,
                  const QColor& accent, const QString& name) {
    auto* card = new CardFrame;
    card->setObjectName(name);
    card->setFill(c.surfaceContainerLow);
    card->setBorder(c.outlineVariant, 1);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(makeIconTile(glyph, 36, 10, withScaledAlpha(accent, 0.12), accent, 20), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(makeLabel(title, TextRole::LabelMedium, true));
    auto* v = bills_ui::inked(makeBoldLabel(value, TextRole::TitleLarge), accent);
    v->setObjectName(QStringLiteral("statValue"));
    col->addWidget(v);
    auto* s = makeLabel(subtitle, TextRole::BodySmall, true);
    s->setObjectName(QStringLiteral("statSubtitle"));
    col->addWidget(s);
    row->addLayout(col, 1);
    stats->addWidget(card, 1);
  };
  stat(QStringLiteral("Monthly Total"), formatCurrency(total), bills::countWithNoun(n, QStringLiteral("transfer")),
       MaterialIcon::SwapHoriz, c.primary, QStringLiteral("statMonthlyTotal"));
  stat(QStringLiteral("Due This Month"), QString::number(d),
       d > 0 ? QStringLiteral("Past due day") : QStringLiteral("None due yet"), MaterialIcon::Schedule,
       d >= 1 ? amber : green, QStringLiteral("statDue"));
  stat(QStringLiteral("Upcoming"), QString::number(n - d),
       d == n ? QStringLiteral("All processed") : QStringLiteral("Later this month"), MaterialIcon::Event, c.tertiary,
       QStringLiteral("statUpcoming"));
  column->addLayout(stats);
  column->addWidget(makeDivider());

  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 4, 0, 16);
  list->setSpacing(8);
  for (const RecurringBill& t : transfers_) list->addWidget(buildWideCard(t, bills::transferIsDue(t, today)));
  list->addWidget(makeAddTile(QStringLiteral("Add transfer here"), actions_.onAdd, QStringLiteral("addTransferTile")));
  list->addStretch(1);
  column->addWidget(makeScrollArea(content), 1);
  return outer;
}

QWidget* PlannedTransfersSection::buildWideCard(const RecurringBill& t, bool isDue) {
  const ColorScheme& c = appColors();
  const QColor statusColor = bills_ui::argb(isDue ? bills::kPendingAmber : bills::kPaidGreen);
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("wideTransferCard"));
  card->setProperty("isDue", isDue);
  card->setFill(c.surfaceContainerLow);
  card->setBorder(c.outlineVariant, 1);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(16);

  // A fixed column, so the names of every card line up.
  auto* leftBox = new QWidget;
  leftBox->setFixedWidth(128);
  auto* left = new QVBoxLayout(leftBox);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(6);
  left->addWidget(makeIconTile(MaterialIcon::SwapHoriz, 40, 12, c.primaryContainer, c.onPrimaryContainer, 22), 0,
                  Qt::AlignHCenter);
  auto* badge = new QWidget;
  badge->setObjectName(QStringLiteral("transferStatus"));
  auto* b = new QHBoxLayout(badge);
  b->setContentsMargins(6, 2, 8, 2);
  b->setSpacing(4);
  badge->setAttribute(Qt::WA_StyledBackground);
  badge->setStyleSheet(QStringLiteral("#transferStatus { background: %1; border-radius: 8px; }")
                           .arg(cssColor(withScaledAlpha(statusColor, 0.12))));
  b->addWidget(new IconView(isDue ? MaterialIcon::Schedule : MaterialIcon::CheckCircle, 12, statusColor));
  auto* statusText = bills_ui::inked(
      makeBoldLabel(isDue ? QStringLiteral("Due this month") : QStringLiteral("Upcoming"), TextRole::LabelSmall),
      statusColor);
  statusText->setObjectName(QStringLiteral("transferStatusText"));
  b->addWidget(statusText);
  left->addWidget(badge, 0, Qt::AlignHCenter);
  left->addStretch(1);
  row->addWidget(leftBox);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(6);
  auto* name = makeBoldLabel(t.name, TextRole::TitleSmall);
  middle->addWidget(name);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(6);
  auto chip = [&](const QString& text) {
    auto* l = makeLabel(QString(), TextRole::LabelMedium);
    l->setObjectName(QStringLiteral("accountChip"));
    l->setToolTip(text);
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, 200));
    l->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 2px 8px;")
                         .arg(cssColor(c.surfaceContainerHighest)));
    return l;
  };
  chips->addWidget(chip(accountName(t.fromAccountId)));
  chips->addWidget(new IconView(MaterialIcon::ArrowForward, 16, c.onSurfaceVariant));
  chips->addWidget(chip(accountName(t.toAccountId)));
  chips->addStretch(1);
  middle->addLayout(chips);
  auto* day = makeLabel(QStringLiteral("Day ") + ordinalDay(static_cast<int>(t.dueDayOfMonth)) +
                            QStringLiteral(" of each month"),
                        TextRole::BodySmall, true);
  day->setObjectName(QStringLiteral("transferDay"));
  middle->addWidget(day);
  if (t.notes && !t.notes->isEmpty()) {
    auto* notes = makeWrappedLabel(*t.notes, TextRole::BodySmall, true);
    notes->setMaximumHeight(notes->fontMetrics().lineSpacing() * 2 + 2);
    middle->addWidget(notes);
  }
  row->addLayout(middle, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(6);
  auto* amount = makeBoldLabel(formatCurrency(t.expectedAmount), TextRole::TitleMedium);
  amount->setAlignment(Qt::AlignRight);
  right->addWidget(amount);
  auto* actionsRow = new QHBoxLayout;
  auto* log = makeButton(QStringLiteral("Log Now"), ButtonVariant::Outlined);
  log->setObjectName(QStringLiteral("logNow"));
  const PlannedTransferActions actions = actions_;
  connect(log, &QPushButton::clicked, card, [actions, t] {
    if (actions.onLog) actions.onLog(t);
  });
  actionsRow->addWidget(log);
  actionsRow->addWidget(moreMenu(card, {{QStringLiteral("Edit"), [actions, t] { if (actions.onEdit) actions.onEdit(t); }},
                                        {QStringLiteral("Delete reminder"),
                                         [actions, t] { if (actions.onDelete) actions.onDelete(t); }}}));
  right->addLayout(actionsRow);
  right->addStretch(1);
  row->addLayout(right);
  return card;
}

}  // namespace cw
