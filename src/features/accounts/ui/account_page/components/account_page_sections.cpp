/*
 * Builds the lines of an account's recent activity and keeps a list of them in step with the
 * provider. The row classes form layers: a plain line, one that opens by click or key, and one
 * that adds a menu and a delete key, with the actions passed in as callbacks. On a change the list
 * gathers its data, stops if a card's lines would read the same, and otherwise replaces all its
 * widgets. Around the replacement it notes which line had the focus and gives it back, while an
 * event filter tracks whether keyboard or mouse brought it there.
 */
#include "features/accounts/ui/account_page/components/account_page_sections.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/accounts/card_activity_logic.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/account_page/components/card_payment_actions.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kAccountSectionListIcon = static_cast<MaterialIcon>(0xe896);

// Which entry a line shows ("charge:<id>", "payment:<id>"), so that a
// rebuild can give the focus back to the same entry.
const char* const kActivityLineKey = "cwActivityKey";

// The first match wins, so a pending transaction with a category reads "Pending" and not the
// category. No match gives nullopt, and the row then has no second line.
std::optional<QString> bankSubtitle(const AccountTransaction& t) {
  if (t.isPending && t.heldBySnapshotMs)
    return QStringLiteral("Pending \u00B7 ") + heldBySnapshotText(*t.heldBySnapshotMs).toLower();
  if (t.isPending) return QStringLiteral("Pending");
  if (t.categoryName) return t.categoryName;
  if (t.isInternalTransfer) return QStringLiteral("Internal transfer");
  return std::nullopt;
}

QWidget* bankRow(const AccountTransaction& t) {
  TxLeadingIconSpec spec;
  spec.categoryColor = t.categoryColor;
  if (t.isCcPayment) spec.cardColor = t.ccCardColor;
  spec.loanColor = t.loanColor;
  // Strictly above zero, the same test ActivityRow uses for the plus sign, so icon and amount
  // agree on a zero amount.
  spec.isIncome = t.amount > 0;
  spec.isInterest = t.isInterest;
  spec.isInternalTransfer = t.isInternalTransfer;
  spec.isCcPayment = t.isCcPayment;
  spec.isSavingsTransfer = t.isSavingsTransfer;
  spec.isLoanPayment = t.isLoanPayment;
  spec.isInvestment = t.isInvestment;
  return new ActivityRow(spec, t.label, bankSubtitle(t), t.amount);
}

// A charge opens its detail (the charge feature's dialog or sheet).
QWidget* accountChargeRow(const CcChargeRow& c, const std::optional<CreditCardWithStats>& card) {
  TxLeadingIconSpec spec;
  spec.categoryColor = c.categoryColor;
  spec.color = QColor::fromRgba(parseCategoryColor(card ? card->cardColor : std::nullopt));
  // The closure holds its own copy of the charge and card, so opening the detail needs neither the
  // list nor the provider.
  QVariantMap values{{QStringLiteral("charge"), QVariant::fromValue(c)}};
  if (card) values.insert(QStringLiteral("card"), QVariant::fromValue(*card));
  auto* row = new OpeningActivityRow(spec, c.merchant, chargeActivitySubtitle(c), -c.amount, [values](QWidget* from) {
    ScreenRegistry::open(QStringLiteral("CcChargeDetail"), from, values);
  });
  row->setObjectName(QStringLiteral("activityChargeRow"));
  // The explicit QString matters where string concatenation is configured to yield a builder
  // object, which would not convert to the QVariant that setProperty() takes.
  row->setProperty(kActivityLineKey, QString(QStringLiteral("charge:") + c.id));
  return row;
}

}  // namespace

ActivityRow::ActivityRow(const TxLeadingIconSpec& leading, const QString& title,
                         const std::optional<QString>& subtitle, double amount, QWidget* parent)
    : QWidget(parent) {
  // A default name: charge and payment lines overwrite it with their own, and paymentRows()
  // searches by the latter.
  setObjectName(QStringLiteral("activityRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(8);
  auto* slot = new QWidget;
  // The fixed slot makes the titles of all lines start at the same x, whatever the icon's width.
  slot->setFixedWidth(32);
  auto* slotLayout = new QHBoxLayout(slot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  slotLayout->addWidget(new TxLeadingIcon(leading), 0, Qt::AlignCenter);
  row->addWidget(slot);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ElidedLabel(title);
  title_->setObjectName(QStringLiteral("activityTitle"));
  QFont tf = textFont(TextRole::BodyMedium);
  tf.setWeight(QFont::DemiBold);
  title_->setFont(tf);
  texts->addWidget(title_);
  if (subtitle) {
    subtitle_ = makeLabel(*subtitle, TextRole::BodySmall, true);
    subtitle_->setTextFormat(Qt::PlainText);  // a category name is the user's text
    subtitle_->setObjectName(QStringLiteral("activitySubtitle"));
    texts->addWidget(subtitle_);
  }
  row->addLayout(texts, 1);
  // Amounts are signed from the account's side. accountChargeRow() passes -c.amount, so a charge
  // of 25 arrives as -25 and has no plus and the normal text colour; 25 would be green with a
  // plus, and zero counts as not incoming.
  const bool in = amount > 0;
  amountColor_ = in ? QColor::fromRgba(kMoneyInGreen) : appColors().onSurface;
  amount_ = new QLabel(in ? QStringLiteral("+") + formatCurrency(amount) : formatCurrency(amount));
  amount_->setObjectName(QStringLiteral("activityAmount"));
  QFont af = textFont(TextRole::BodyMedium);
  af.setWeight(QFont::Bold);
  amount_->setFont(af);
  amount_->setStyleSheet(QStringLiteral("color: %1;").arg(amountColor_.name()));
  row->addWidget(amount_);
}

OpeningActivityRow::OpeningActivityRow(const TxLeadingIconSpec& leading, const QString& title,
                                       const std::optional<QString>& subtitle, double amount,
                                       std::function<void(QWidget*)> onOpen, QWidget* parent)
    : ActivityRow(leading, title, subtitle, amount, parent), onOpen_(std::move(onOpen)) {
  // Room for the focus ring inside the row.
  layout()->setContentsMargins(8, 8, 8, 8);
  // Strong focus takes both Tab and click, so a line can be reached with the keyboard and focused
  // by the mouse.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void OpeningActivityRow::open() {
  if (onOpen_) onOpen_(this);
}

void OpeningActivityRow::mouseReleaseEvent(QMouseEvent* e) {
  // Opens on release and only inside the row, so a press can be cancelled by dragging off the line
  // before letting go.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
  ActivityRow::mouseReleaseEvent(e);
}

void OpeningActivityRow::keyPressEvent(QKeyEvent* e) {
  const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
  // The keypad's Enter carries KeypadModifier, so that bit is masked out. With another modifier,
  // such as Ctrl+Return, the key goes on to the base class and stays free for others.
  if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    open();
    return;
  }
  ActivityRow::keyPressEvent(e);
}

PaymentActivityRow::PaymentActivityRow(const TxLeadingIconSpec& leading, const QString& title, const QString& subtitle,
                                       double amount, std::function<void(QWidget*)> onOpen,
                                       std::function<void(QWidget*)> onDelete, QWidget* parent)
    : OpeningActivityRow(leading, title, subtitle, amount, std::move(onOpen), parent), onDelete_(std::move(onDelete)) {
  // Has to match the name in RecentActivityList::paymentRows(), which finds the lines by it.
  setObjectName(QStringLiteral("activityPaymentRow"));
}

// The row can be replaced by a rebuild before an entry is picked, so both closures test the guard
// first.
QMenu* PaymentActivityRow::showMenu(const QPoint& at) {
  QPointer<PaymentActivityRow> self(this);
  return popupCardPaymentMenu(
      this, mapToGlobal(at),
      [self] {
        if (self) self->open();
      },
      [self] {
        if (self && self->onDelete_) self->onDelete_(self);
      });
}

void PaymentActivityRow::contextMenuEvent(QContextMenuEvent* e) {
  // A menu asked for by key has no useful pointer position, so it opens at the middle of the row.
  showMenu(e->reason() == QContextMenuEvent::Keyboard ? rect().center() : e->pos());
  e->accept();
}

void PaymentActivityRow::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  // Delete is consumed even when no callback is set. Return, Enter and Space are left to the base
  // class at the end.
  if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
    if (onDelete_) onDelete_(this);
    return;
  }
  // The Menu key alone and Shift+F10 are the two usual keyboard ways to a context menu; both lead
  // to showMenu() here.
  if ((e->key() == Qt::Key_Menu && mods == Qt::NoModifier) || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
    showMenu(rect().center());
    return;
  }
  OpeningActivityRow::keyPressEvent(e);
}

QString ActivityRow::title() const { return title_->text(); }
QString ActivityRow::subtitle() const { return subtitle_ ? subtitle_->text() : QString(); }
QString ActivityRow::amountText() const { return amount_->text(); }
QColor ActivityRow::amountColor() const { return amountColor_; }

// A divider on the last pixel row: at height 48 it fills y = 47.
void ActivityRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, height() - 1, width(), 1), appColors().outlineVariant);
}

RecentActivityList::RecentActivityList(AccountPageProvider* provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("recentActivity"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (provider_) connect(provider_, &AccountPageProvider::changed, this, &RecentActivityList::rebuild);
  rebuild();
}

// Finds only current lines, since rebuild() takes the old ones out of the list's children at once,
// even though they are destroyed later.
QList<PaymentActivityRow*> RecentActivityList::paymentRows() const {
  return findChildren<PaymentActivityRow*>(QStringLiteral("activityPaymentRow"));
}

// Uses provider_ without a test, so it may be called only where that has been checked, as
// rebuild() does at its start.
QWidget* RecentActivityList::paymentRow(const CardLedgerEntry& e) {
  const TxRowData r = cardPaymentRowData(e.batch, e.chargeCount, e.placed);
  TxLeadingIconSpec spec;
  spec.isCcPayment = true;
  spec.isIncome = true;
  if (provider_->cardStats()) spec.cardColor = provider_->cardStats()->cardColor;
  // Identifies the payment by value, so the closures below do not depend on the ledger entry,
  // which is gone when rebuild() returns.
  const CardPaymentRef payment{e.batch.id, e.recorded};
  // The list opens and asks: a line may be rebuilt while its dialog is open.
  QPointer<RecentActivityList> self(this);
  // Passed as a guarded pointer, so the provider's end can be noticed even while a question is
  // still open.
  QPointer<AccountPageProvider> provider = provider_;
  auto* row = new PaymentActivityRow(
      spec, r.title, formatDate(r.dateMs) + QStringLiteral(" \u00B7 ") + r.categoryLabel.value_or(QString()), r.amount,
      [self, payment](QWidget*) {
        if (self) openCardPayment(self, payment);
      },
      [self, provider, payment](QWidget*) {
        if (self) deleteCardPayment(self, provider, payment);
      });
  row->setProperty(kActivityLineKey, QString(QStringLiteral("payment:") + payment.id));
  row->setProperty("paymentId", payment.id);
  return row;
}

void RecentActivityList::rebuild() {
  // Without a provider the lines already shown stay as they are.
  if (!provider_) return;
  // What the lines will say; the same again changes nothing on screen.
  std::vector<CardLedgerEntry> payments;
  // Filled for cards only. For a bank account it stays empty, so the comparison below is not made
  // and each change rebuilds the list.
  QString shown;
  if (provider_->kind() == AccountPageKind::card) {
    payments = recentCardPayments(provider_->charges(), provider_->paymentBatches(),
                                  {provider_->cardPayments(), provider_->placedByPayer()});
    // Collects what the card's lines display, one value per entry. A value newly drawn by a line
    // has to be added here too, or a change in it alone would not reach the screen.
    QStringList said;
    if (provider_->cardStats()) said << provider_->cardStats()->cardColor.value_or(QString());
    for (const CcChargeRow& c : provider_->recentCharges())
      said << c.id << c.merchant << chargeActivitySubtitle(c) << formatCurrency(c.amount)
           << QString::number(c.chargeDate) << c.categoryColor.value_or(QString());
    for (const CardLedgerEntry& e : payments) {
      const TxRowData r = cardPaymentRowData(e.batch, e.chargeCount, e.placed);
      said << r.id << r.title << r.categoryLabel.value_or(QString()) << formatCurrency(r.amount)
           << QString::number(r.dateMs) << QString::number(int(e.recorded));
    }
    shown = said.join(QLatin1Char('\n'));
    // The test for empty lets the first build through: a card with no activity and no colour gives
    // an empty text, equal to the initial shown_, and without the test "No activity yet" and the
    // link would never be made.
    if (!shown_.isEmpty() && shown == shown_) return;
  }
  shown_ = shown;

  // The keyboard's place: the focused line's entry and position.
  QString focusKey;
  // Stays -1 unless one of the lines itself has the focus; the end of the method then leaves the
  // focus alone.
  qsizetype focusAt = -1;
  bool byKeyboard = false;
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
    const QList<QWidget*> lines = focusLines();
    focusAt = lines.indexOf(f);
    if (focusAt >= 0) {
      focusKey = f->property(kActivityLineKey).toString();
      // A dialog the line opened gives the focus back as no key would.
      byKeyboard = f->property("keyFocus").toBool() || keyboardOnLines_;
      // Held here while the lines go, so that it does not wander off the page.
      setFocus(Qt::OtherFocusReason);
    }
  }

  // A layout item does not own its widget, so both are disposed of. The widget leaves the parent
  // now but is destroyed later, because a rebuild can be set off from within a line's own handler.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  // Time and line together, so the grouping by day below serves transactions and charges alike.
  std::vector<std::pair<qint64, QWidget*>> pairs;
  if (provider_->kind() == AccountPageKind::bank) {
    for (const AccountTransaction& t : provider_->recentTransactions()) pairs.emplace_back(t.dateMs, bankRow(t));
  } else {
    for (const CcChargeRow& c : provider_->recentCharges())
      pairs.emplace_back(c.chargeDate, accountChargeRow(c, provider_->cardStats()));
  }
  QString previous;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const QString day = formatDate(pairs[i].first);
    // Compares only with the line before, so it relies on the provider's order: formatted days A,
    // A, B give two captions, but A, B, A would give three. The test of i gives the first line its
    // caption in any case.
    if (i == 0 || day != previous) {
      QLabel* caption = makeBoldLabel(day, TextRole::LabelSmall);
      caption->setObjectName(QStringLiteral("activityDay"));
      setMutedText(caption);
      caption->setContentsMargins(0, 12, 0, 4);
      column_->addWidget(caption);
    }
    previous = day;
    column_->addWidget(pairs[i].second);
  }
  if (!payments.empty()) {
    QLabel* caption = makeBoldLabel(QStringLiteral("Payments"), TextRole::TitleSmall);
    caption->setObjectName(QStringLiteral("activityPaymentsCaption"));
    // The gap is larger when charges stand above, 20 pixels against 12 at the top of the list.
    caption->setContentsMargins(0, pairs.empty() ? 12 : 20, 0, 4);
    markHeadingFace(caption);
    column_->addWidget(caption);
    for (const CardLedgerEntry& e : payments) column_->addWidget(paymentRow(e));
  }
  // payments is filled only for a card, so for a bank account this depends on the transactions
  // alone. The link follows in either case.
  if (pairs.empty() && payments.empty()) {
    QLabel* empty = makeLabel(QStringLiteral("No activity yet"), TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("activityEmpty"));
    empty->setContentsMargins(0, 12, 0, 12);
    column_->addWidget(empty);
  }
  QPushButton* link = makeButton(QStringLiteral("See all activity (search, filters, export) \u203A"), ButtonVariant::Text);
  link->setObjectName(QStringLiteral("activitySeeAll"));
  link->setIcon(materialIcon(kAccountSectionListIcon, appColors().primary));
  connect(link, &QPushButton::clicked, this, &RecentActivityList::openAll);
  auto* linkRow = new QHBoxLayout;
  linkRow->setContentsMargins(0, 8, 0, 0);
  linkRow->addWidget(link);
  linkRow->addStretch(1);
  // column_ is given widgets only: the clearing loop would drop a bare nested layout and leave the
  // button inside it behind.
  auto* linkHost = new QWidget;
  linkHost->setLayout(linkRow);
  column_->addWidget(linkHost);

  const QList<QWidget*> lines = focusLines();
  // Each rebuild makes new lines, so the filter has to be installed again each time; on the old
  // ones it ends with them.
  for (QWidget* line : lines) line->installEventFilter(this);
  if (focusAt < 0) return;
  // Tried in order: the same entry, the same position, the link. If the focus was on index 2 of
  // three lines and that payment was deleted, two lines remain and min(2, 1) picks index 1, the
  // last.
  QWidget* to = nullptr;
  for (QWidget* line : lines)
    if (line->property(kActivityLineKey).toString() == focusKey) to = line;
  // The entry is gone (a deleted payment): the line now in its place, the
  // last line, else the link.
  if (!to && !lines.isEmpty()) to = lines.at(std::min(focusAt, lines.size() - 1));
  if (!to) to = link;
  // What is added to a shown list shows only in the next turn; the focus
  // goes to a shown line.
  for (int i = 0; i < column_->count(); ++i)
    if (QWidget* w = column_->itemAt(i)->widget()) w->show();
  // ShortcutFocusReason counts as keyboard use in eventFilter(), so a keyboard user's state
  // outlasts the rebuild; OtherFocusReason leaves the flag unchanged.
  to->setFocus(byKeyboard ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
}

// Lines in the order of the column, so an index taken before a rebuild can be used as a position
// after it. Captions, the link's host and bank rows carry no key and are left out.
QList<QWidget*> RecentActivityList::focusLines() const {
  QList<QWidget*> out;
  for (int i = 0; i < column_->count(); ++i)
    if (QWidget* w = column_->itemAt(i)->widget(); w && !w->property(kActivityLineKey).toString().isEmpty()) out << w;
  return out;
}

// Only observes: the event is passed on in every case. Reasons other than those named, such as a
// window becoming active again, keep the last known state.
bool RecentActivityList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
      keyboardOnLines_ = true;
    else if (reason == Qt::MouseFocusReason)
      keyboardOnLines_ = false;
  }
  return QWidget::eventFilter(watched, event);
}

void RecentActivityList::openAll() {
  if (!provider_) return;
  if (provider_->kind() == AccountPageKind::bank) {
    // The name goes along when the estimate is there; otherwise the ledger page gets the id alone.
    openAccountLedgerPage(this, provider_->accountId(),
                          provider_->estimate() ? std::optional<QString>(provider_->estimate()->account.name)
                                                : std::nullopt);
    return;
  }
  openScreenAsPage(this, QStringLiteral("CcChargesScreen"), {{QStringLiteral("id"), provider_->accountId()}});
}

}  // namespace cw
