/*
 * Builds the widgets around an account's ledger: the action chips, the balance equation, two
 * account summaries, the month bar and the tag filter strip. The two summaries and the chips work
 * by rebuilding, where rebuild() drops the old content and creates it again from the current
 * members. The month bar instead keeps its labels and rewrites their text in setStats(). Object
 * names and dynamic properties such as "chunkText" and "plainText" link the builders to the
 * methods that read the shown text back, so both sides must change together. The summaries stay
 * empty and hidden while the session is locked.
 */
#include "features/expenses/ui/all_transactions_screen/account_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/account_ledger_logic.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "features/expenses/ui/components/snapshot_activity_banner.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kPendingChunk = 0xFFE65100;
constexpr QRgb kPendingBadge = 0xFFF57C00;

// Replaces the label's whole style sheet, so any further rule has to be added after this call by
// appending to styleSheet(), as TagFilterHeader does for its total. Returns the same label so that
// calls can be nested.
QLabel* tintedAccountLabel(QLabel* l, const QColor& colour) {
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
  return l;
}

// A plain QWidget does not paint its palette's background unless auto-fill is on, so both steps
// are needed. The palette is copied and only its Window role changes.
void fillLow(QWidget* w) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, appColors().surfaceContainerLow);
  w->setPalette(pal);
}

QWidget* makeBalanceChunk(const QString& amount, const QString& label, const QColor& colour) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("balanceChunk"));
  // Stores "amount|label" for balanceBreakdownTexts(), which reads this property and not the two
  // labels. The explicit QString turns the concatenation into a plain string before it goes into a
  // QVariant.
  w->setProperty("chunkText", QString(amount + QLatin1Char('|') + label));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(tintedAccountLabel(makeBoldLabel(amount, TextRole::LabelMedium), colour));
  QLabel* l = tintedAccountLabel(makeLabel(label, TextRole::LabelSmall), appColors().outline);
  v->addWidget(l);
  return w;
}

QWidget* mathOp(const QString& op) {
  auto* l = tintedAccountLabel(makeLabel(op, TextRole::LabelMedium), appColors().outline);
  l->setContentsMargins(8, 0, 8, 0);
  return l;
}

// Takes the pointer by reference so that the owner's member is null afterwards and cannot be used
// again by mistake. On the first AccountActionChips::rebuild() the member passed in is still null.
void dropLater(QWidget*& w) {
  discardWidget(w);
  w = nullptr;
}

// Puts a finished row into a scroll area that moves only sideways. The row must already hold all
// its children, because the height is fixed once from its size hint: a hint of 32 gives 36, and a
// row that grows taller later is cut off. The scroll area takes ownership of the row.
QWidget* scrollingRow(QWidget* row) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(row);
  scroll->viewport()->setAutoFillBackground(false);
  // Must come after setWidget(), which switches auto-fill on for the widget it receives. Set
  // earlier, this would be undone and the row would cover the panel's tint with its own
  // background.
  row->setAutoFillBackground(false);
  scroll->setFixedHeight(row->sizeHint().height() + 4);
  return scroll;
}

}  // namespace

// Watches the paycheck presets for as long as presets_ holds the subscription, since the callback
// uses this directly. Without a current session there is no watch, and the row is built without a
// Paycheck chip.
AccountActionChips::AccountActionChips(AccountLedgerActions actions, bool wrap, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), wrap_(wrap) {
  setObjectName(QStringLiteral("AccountActionChips"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  // Set before the watch starts because the callback reads host_ to decide whether a row exists.
  host_ = nullptr;
  if (AppSession* session = AppSession::current())
    presets_ = paycheckPresetsDao(session->database())
                   .watchPresets(
                       [this](const std::vector<PaycheckPreset>& all) {
                         std::vector<PaycheckPreset> active;
                         for (const PaycheckPreset& p : all)
                           if (p.isActive) active.push_back(p);
                         // The presets affect the row only through whether the Paycheck chip is
                         // there. Going from 2 active presets to 3 just swaps the list, which the
                         // chip reads when clicked; going from 0 to 1, or back to 0, needs a
                         // rebuild.
                         if (host_ && active.empty() == active_.empty()) {
                           active_ = std::move(active);
                           return;
                         }
                         active_ = std::move(active);
                         rebuild();
                       },
                       // A failed read counts as no presets.
                       [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading presets"), e); });
  // Covers the case where no preset result has arrived by now, so the other chips do not wait for
  // the database. If the callback already ran, the row exists and is kept.
  if (!host_) rebuild();
}

// Replaces the whole row. Colours and icons are read again here, and host_ ends up as either the
// wrapping row or the scroll area around a single-line row.
void AccountActionChips::rebuild() {
  dropLater(host_);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("actionChipRow"));
  QLayout* lay = nullptr;
  if (wrap_) {
    lay = new FlowLayout(row, 8, 6);
  } else {
    auto* h = new QHBoxLayout(row);
    h->setSpacing(8);
    lay = h;
  }
  lay->setContentsMargins(0, 0, 0, 0);
  const QColor ink = appColors().primary;
  QPointer<AccountActionChips> self(this);
  // An empty action leaves its chip out, so a caller hides a chip by not supplying the function.
  auto add = [&](const QString& label, MaterialIcon icon, std::function<void()> action) {
    if (!action) return;
    auto* chip = new ChipButton(label);
    // The label doubles as the lookup key: chip("Income") searches for "action_Income", so
    // renaming a label also changes what callers must ask for.
    chip->setObjectName(QStringLiteral("action_") + label);
    chip->setIcon(materialIcon(icon, ink));
    connect(chip, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    lay->addWidget(chip);
  };
  // The action is tested here because the lambda passed to add() is never empty and would get past
  // the check there. The lambda reads active_ at click time, so it hands over the latest presets
  // even when the row was not rebuilt.
  if (!active_.empty() && actions_.paycheck)
    add(QStringLiteral("Paycheck"), MaterialIcon::Description, [self] {
      if (self && self->actions_.paycheck) self->actions_.paycheck(self->active_);
    });
  add(QStringLiteral("Expense"), ledgericons::ArrowUpward, actions_.expense);
  add(QStringLiteral("Income"), MaterialIcon::ArrowDownward, actions_.income);
  add(QStringLiteral("Snapshot"), MaterialIcon::Camera, actions_.snapshot);
  add(QStringLiteral("Transfer"), MaterialIcon::SwapHoriz, actions_.transfer);
  add(QStringLiteral("Batch"), ledgericons::TableRows, actions_.batch);
  // The scroll area stretches the row to its own width. The trailing stretch takes up the surplus,
  // which keeps the chips at their natural size on the left.
  if (auto* h = qobject_cast<QHBoxLayout*>(lay)) h->addStretch(1);
  host_ = wrap_ ? row : scrollingRow(row);
  layout()->addWidget(host_);
}

QStringList AccountActionChips::labels() const {
  QStringList out;
  if (!host_) return out;
  // Searches down from host_, which works for both forms because findChildren() is recursive.
  // Starting at host_ and not at this also leaves out a row that rebuild() has already dropped.
  for (const ChipButton* b : host_->findChildren<ChipButton*>()) out << b->text();
  return out;
}

QPushButton* AccountActionChips::chip(const QString& label) const {
  return host_ ? host_->findChild<QPushButton*>(QStringLiteral("action_") + label) : nullptr;
}

// Lays out snapshot + income - expenses, then - pending if there is any, = available. The result
// is t.estimate as given and is not computed here: with 1000, 200, 150 and 50 the row adds up only
// if the caller's estimate is 1000. Chunks are top-aligned because the snapshot caption has a
// second line for its date, and centring would put the amounts at different heights.
QWidget* makeBalanceBreakdown(const AccountBalanceTerms& t) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("balanceBreakdown"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(makeBalanceChunk(formatCurrency(t.snapshotBalance),
                                QStringLiteral("snapshot\n") + formatDate(t.snapshotDateMs), c.onSurface),
               0, Qt::AlignTop);
  h->addWidget(mathOp(QStringLiteral("+")), 0, Qt::AlignTop);
  h->addWidget(makeBalanceChunk(formatCurrency(t.income), QStringLiteral("income"), c.primary), 0, Qt::AlignTop);
  h->addWidget(mathOp(QStringLiteral("-")), 0, Qt::AlignTop);
  h->addWidget(makeBalanceChunk(formatCurrency(t.spentPosted), QStringLiteral("expenses"), c.error), 0,
               Qt::AlignTop);
  // Zero pending drops both the chunk and its minus sign, so the equation has either four or five
  // amounts.
  if (t.pendingOut > 0) {
    h->addWidget(mathOp(QStringLiteral("-")), 0, Qt::AlignTop);
    h->addWidget(makeBalanceChunk(formatCurrency(t.pendingOut), QStringLiteral("pending"), QColor(kPendingChunk)), 0,
                 Qt::AlignTop);
  }
  h->addWidget(mathOp(QStringLiteral("=")), 0, Qt::AlignTop);
  const double available = t.estimate;
  h->addWidget(
      makeBalanceChunk(formatCurrency(available), QStringLiteral("available"), available >= 0 ? c.primary : c.error), 0,
      Qt::AlignTop);
  h->addStretch(1);
  return scrollingRow(row);
}

// Accepts the scroll area that makeBalanceBreakdown() returns, because the search goes through all
// descendants. The operators carry no "balanceChunk" name and are left out, so the result has four
// entries, or five with pending. A null argument gives an empty list.
QStringList balanceBreakdownTexts(const QWidget* breakdown) {
  QStringList out;
  if (!breakdown) return out;
  for (const QWidget* w : breakdown->findChildren<QWidget*>(QStringLiteral("balanceChunk")))
    out << w->property("chunkText").toString();
  return out;
}

AccountTopSection::AccountTopSection(QString accountId, AccountLedgerActions actions, QWidget* parent)
    : AccountSummaryView(std::move(accountId), parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("AccountTopSection"));
  fillLow(this);
  column_->setContentsMargins(16, 12, 16, 12);
  // Runs last, since rebuild() copies actions_ into the chips and adds to column_, whose margins
  // are set just above.
  rebuild();
}

QString AccountTopSection::headline() const { return headline_ ? headline_->text() : QString(); }

// Clears headline_ before the body goes, because that label lives inside body_ and headline()
// would otherwise follow a pointer to a dropped widget. While locked it stops after hiding itself,
// so headline() returns an empty string.
void AccountTopSection::rebuild() {
  headline_ = nullptr;
  dropLater(body_);
  setVisibleInPlace(this, AppSession::isUnlocked());
  if (!AppSession::isUnlocked()) return;
  const ColorScheme& c = appColors();
  body_ = new QWidget;
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // Without balance terms there is no figure to show, so a hint takes the place of the headline
  // and the equation. The chips below appear in both cases, which keeps the Snapshot action the
  // hint mentions within reach.
  if (!terms_) {
    QLabel* hint = tintedAccountLabel(
        makeWrappedLabel(QStringLiteral("No snapshot yet -- tap Snapshot to set your starting balance."),
                         TextRole::BodySmall),
        c.outline);
    hint->setObjectName(QStringLiteral("noSnapshotHint"));
    v->addWidget(hint);
  } else {
    const double available = terms_->estimate;
    headline_ = tintedAccountLabel(makeBoldLabel(formatCurrency(available), TextRole::HeadlineSmall),
                                   available < 0 ? c.error : c.onSurface);
    headline_->setObjectName(QStringLiteral("availableHeadline"));
    v->addWidget(headline_);
    v->addWidget(tintedAccountLabel(makeLabel(QStringLiteral("available balance"), TextRole::LabelSmall), c.outline));
    v->addSpacing(10);
    v->addWidget(makeBalanceBreakdown(*terms_));
  }
  v->addSpacing(12);
  // Clears batch on a copy, so the chip is left out here while actions_ stays complete. Every
  // rebuild creates new chips, and with them a new preset watch.
  AccountLedgerActions chips = actions_;
  chips.batch = nullptr;
  v->addWidget(new AccountActionChips(chips, false));
  column_->addWidget(body_);
}

BalanceSummaryHeader::BalanceSummaryHeader(QString accountId, std::function<void()> onEdit, QWidget* parent)
    : AccountSummaryView(std::move(accountId), parent), onEdit_(std::move(onEdit)) {
  setObjectName(QStringLiteral("BalanceSummaryHeader"));
  column_->setContentsMargins(16, 12, 16, 12);
  rebuild();
}

QString BalanceSummaryHeader::headline() const { return headline_ ? headline_->text() : QString(); }

// Follows the same steps as AccountTopSection::rebuild(), but keeps the headline when there are no
// terms and shows "--" there. edit_ is cleared together with headline_ because both live inside
// the dropped body.
void BalanceSummaryHeader::rebuild() {
  headline_ = nullptr;
  edit_ = nullptr;
  dropLater(body_);
  setVisibleInPlace(this, AppSession::isUnlocked());
  if (!AppSession::isUnlocked()) return;
  const ColorScheme& c = appColors();
  // The order matters: summary_ must be known to hold something before it is dereferenced. The
  // status chip and dot below rely on the same test.
  const bool snapshot = summary_ && hasSnapshot(*summary_);
  body_ = new QWidget;
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  auto* figure = new QVBoxLayout;
  figure->setSpacing(0);
  // The 0 is only a filler. Both uses below test terms_ first, so a missing balance shows as "--"
  // in the normal colour and not as a zero amount.
  const double available = terms_ ? terms_->estimate : 0;
  headline_ = tintedAccountLabel(
      makeBoldLabel(terms_ ? formatCurrency(available) : QStringLiteral("--"), TextRole::HeadlineSmall),
      terms_ && available < 0 ? c.error : c.onSurface);
  headline_->setObjectName(QStringLiteral("availableHeadline"));
  figure->addWidget(headline_);
  figure->addWidget(
      tintedAccountLabel(makeLabel(QStringLiteral("available balance"), TextRole::LabelSmall), c.outline));
  top->addLayout(figure);
  if (snapshot) {
    top->addWidget(new SnapshotStatusChip(*summary_), 0, Qt::AlignTop);
    top->addWidget(new SnapshotStatusDot(*summary_), 0, Qt::AlignTop);
  }
  top->addStretch(1);
  edit_ = makeButton(QStringLiteral("Edit Account"), ButtonVariant::Text);
  edit_->setObjectName(QStringLiteral("editAccount"));
  edit_->setIcon(materialIcon(MaterialIcon::Edit, c.primary));
  connect(edit_, &QPushButton::clicked, this, [this] {
    if (onEdit_) onEdit_();
  });
  top->addWidget(edit_, 0, Qt::AlignTop);
  v->addLayout(top);
  if (terms_) {
    v->addSpacing(10);
    v->addWidget(makeBalanceBreakdown(*terms_));
  }
  column_->addWidget(body_);
}

// Month runs from 1 to 12, since it indexes the name table as month - 1: month 1 reads entry 0,
// and a 0 would wrap to a huge index. setStats() changes only the figures, never the month label.
MonthStatsBar::MonthStatsBar(int year, int month, std::function<void()> onPrevious, std::function<void()> onNext,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("MonthStatsBar"));
  fillLow(this);
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 16, 4);
  row->setSpacing(0);
  previous_ = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous month"), true);
  previous_->setObjectName(QStringLiteral("previousMonth"));
  connect(previous_, &QToolButton::clicked, this, [onPrevious] {
    if (onPrevious) onPrevious();
  });
  row->addWidget(previous_);
  month_ = makeLabel(QString::fromLatin1(kShortMonthNames[size_t(month - 1)]) + QLatin1Char(' ') + QString::number(year),
                     TextRole::BodyMedium);
  month_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  row->addWidget(month_);
  next_ = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next month"), true);
  next_->setObjectName(QStringLiteral("nextMonth"));
  // An empty onNext greys out the button, which is how a caller blocks moving forward. The
  // previous button stays enabled, and its handler ignores an empty callback.
  next_->setEnabled(bool(onNext));
  connect(next_, &QToolButton::clicked, this, [onNext] {
    if (onNext) onNext();
  });
  row->addWidget(next_);
  row->addSpacing(16);
  row->addWidget(makeDivider(Qt::Vertical));
  row->addSpacing(16);
  // The suffix of the object name is what pillText() searches by, so pillText("Net") finds
  // "pill_Net". Rich text is needed because one label holds a small caption and a bold value in
  // different colours.
  auto pill = [&](const QString& name) {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("pill_") + name);
    l->setTextFormat(Qt::RichText);
    setTextRole(l, TextRole::LabelMedium);
    return l;
  };
  in_ = pill(QStringLiteral("In"));
  row->addWidget(in_);
  row->addSpacing(16);
  out_ = pill(QStringLiteral("Out"));
  row->addWidget(out_);
  badge_ = makeLabel(QString(), TextRole::LabelSmall);
  badge_->setObjectName(QStringLiteral("pendingBadge"));
  const QColor orange(kPendingBadge);
  // The background repeats the text colour at alpha 38 of 255, about 15 percent, so it has to be
  // spelled out by channel.
  badge_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: rgba(%2,%3,%4,38); border-radius: 6px; "
                                       "padding: 1px 6px;")
                            .arg(cssColor(orange))
                            .arg(orange.red())
                            .arg(orange.green())
                            .arg(orange.blue()));
  row->addSpacing(6);
  row->addWidget(badge_);
  row->addSpacing(16);
  net_ = pill(QStringLiteral("Net"));
  row->addWidget(net_);
  row->addStretch(1);
  (void)c;
  // Must follow the creation of all four labels, because setStats() writes to each of them. It
  // also hides the badge until a real pending amount arrives.
  setStats(0, 0, 0);
}

// Writes each figure twice, as markup for display and as the "plainText" property for pillText(),
// so that reading back needs no HTML parsing.
void MonthStatsBar::setStats(double moneyIn, double moneyOut, double pending) {
  const ColorScheme& c = appColors();
  auto html = [&c](const QString& label, const QString& value, const QColor& colour) -> QString {
    // The four strings go into a single arg() call, which fills all the places in one pass, so a
    // percent sign inside a value is not taken for another placeholder.
    return QStringLiteral("<span style=\"color:%1;font-size:11px\">%2: </span><b style=\"color:%3\">%4</b>")
        .arg(c.outline.name(), label.toHtmlEscaped(), colour.name(), value.toHtmlEscaped());
  };
  in_->setText(html(QStringLiteral("In"), formatCurrency(moneyIn), c.primary));
  in_->setProperty("plainText", QString(QStringLiteral("In: ") + formatCurrency(moneyIn)));
  out_->setText(html(QStringLiteral("Out"), formatCurrency(moneyOut), c.error));
  out_->setProperty("plainText", QString(QStringLiteral("Out: ") + formatCurrency(moneyOut)));
  // Pending money counts against the net but is not part of the Out figure. With 500 in, 300 out
  // and 50 pending, Out shows 300, the badge shows the 50 and Net comes to 150.
  const double net = moneyIn - moneyOut - pending;
  net_->setText(html(QStringLiteral("Net"), formatCurrency(net), net >= 0 ? c.primary : c.error));
  net_->setProperty("plainText", QString(QStringLiteral("Net: ") + formatCurrency(net)));
  // Amounts up to half a hundredth, such as a rounding remainder of 0.004, do not bring up the
  // badge, though the net above still subtracts them.
  const bool badge = pending > 0.005;
  badge_->setText(badge ? QStringLiteral("+") + formatCurrency(pending) + QStringLiteral(" pending") : QString());
  badge_->setVisible(badge);
}

QString MonthStatsBar::monthLabel() const { return month_->text(); }

// Returns caption and value together, such as "In: " followed by the amount. A label that matches
// no pill gives an empty string.
QString MonthStatsBar::pillText(const QString& label) const {
  const auto* l = findChild<QLabel*>(QStringLiteral("pill_") + label);
  return l ? l->property("plainText").toString() : QString();
}

// isHidden() reports the badge's own state. isVisible() would also be false while the bar itself
// is not on screen, and a pending amount would then read as none.
QString MonthStatsBar::pendingBadge() const { return badge_->isHidden() ? QString() : badge_->text(); }

TagFilterHeader::TagFilterHeader(double total, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TagFilterHeader"));
  const ColorScheme& c = appColors();
  // Falls back to the primary colour when the scheme has no valid container colour. The alpha of
  // 80 out of 255, about 31 percent, lets the page show through.
  QColor tint = c.primaryContainer.isValid() ? c.primaryContainer : c.primary;
  tint.setAlpha(80);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, tint);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(6);
  row->addWidget(new IconView(ledgericons::Label, 16, c.primary));
  row->addWidget(tintedAccountLabel(makeLabel(QStringLiteral("Tag filter active"), TextRole::BodySmall), c.primary));
  row->addStretch(1);
  total_ = tintedAccountLabel(makeLabel(formatCurrency(total), TextRole::BodySmall), c.error);
  total_->setObjectName(QStringLiteral("tagFilterTotal"));
  // Appends to the sheet that already holds the error colour, since setting a new one would drop
  // it. This works because that first rule ends with a semicolon.
  total_->setStyleSheet(total_->styleSheet() + QStringLiteral("font-weight: 600;"));
  row->addWidget(total_);
}

QString TagFilterHeader::totalText() const { return total_->text(); }

}  // namespace cw
