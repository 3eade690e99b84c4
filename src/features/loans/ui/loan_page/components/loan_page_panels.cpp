/*
 * Provides what surrounds the header on a loan page: the action buttons, the ledger of scheduled
 * and paid rows, the panel for one payment, the details panel, and the functions that open forms
 * and dialogs. The widgets read from one shared LoanPageProvider and rebuild or refresh on its
 * changed signal, while writes go back through the provider's own methods. Ledger rows are plain
 * values made by one function, held by a model and painted by a delegate, and each row carries its
 * own tap action. Forms, dialogs and click handlers can outlive the widget that started them, so
 * their callbacks hold guarded pointers and check them before use.
 */
#include "features/loans/ui/loan_page/components/loan_page_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/loans/loans_logic.h"
#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "features/loans/ui/loan_page/components/log_payment_received_dialog.h"
#include "features/loans/ui/loan_page/components/plan_payment_sheet.h"
#include "features/loans/ui/log_loan_payment_screen.h"
#include "shared/models/option_labels.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// The icon is rendered in a fixed ink, so it has to be chosen to match the variant: onPrimary on a
// filled button, primary on the others.
QPushButton* loanIconButton(const QString& text, MaterialIcon icon, ButtonVariant variant) {
  QPushButton* b = makeButton(text, variant);
  const QColor ink = variant == ButtonVariant::Filled ? appColors().onPrimary : appColors().primary;
  b->setIcon(materialIcon(icon, ink));
  return b;
}

// A missing amount shows "--", which keeps it distinct from a real amount of zero.
QString loanMoney(std::optional<double> v) { return v ? formatCurrency(*v) : QStringLiteral("--"); }

// Takes a fraction and rounds to a whole percent: 0.254 gives "25%".
QString loanPercentText(double fraction) { return QString::number(std::lround(fraction * 100)) + QStringLiteral("%"); }

}  // namespace

// Openers -----------------------------------------------------------------------

FormRoute* openLogLoanPayment(QWidget* context, const Loan& loan, std::optional<double> amount,
                              std::optional<LoanPayment> existing, RouteResultCallback onClosed) {
  // Shared by three callers here. The next-due row passes the loan alone, the planned row adds an
  // amount, and the Edit button passes an existing payment without an amount.
  return openLogLoanPaymentForm(context, logLoanPaymentArgs(loan, amount, std::move(existing)), std::move(onClosed));
}

// Returns null and opens nothing when there is no provider or no owed loan. The form can stay open
// after the page has gone, so its callback holds the provider weakly and reloads the plan just
// when it still exists.
FormRoute* openPlanLoanPaymentFor(QWidget* context, LoanPageProvider* provider) {
  if (!provider || !provider->loan()) return nullptr;
  QPointer<LoanPageProvider> p(provider);
  return openPlanLoanPayment(context, *provider->loan(), [p] {
    if (p) p->reloadPlan();
  });
}

// Returns null when there is no given loan to settle. Nothing is written until the dialog's
// callback arrives with a yes.
ModalOverlay* confirmSettleLoanGiven(QWidget* context, LoanPageProvider* provider) {
  if (!provider || !provider->loanGiven()) return nullptr;
  AlertSpec spec;
  spec.title = QStringLiteral("Mark as settled?");
  spec.content = makeWrappedLabel(
      provider->loanGiven()->borrowerName + QStringLiteral(" has paid you back. The loan moves to Settled in your list."),
      TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Not yet"), ButtonVariant::Text, false, QStringLiteral("settleNotYet")},
                  {QStringLiteral("Mark settled"), ButtonVariant::Filled, true, QStringLiteral("settleYes")}};
  QPointer<LoanPageProvider> p(provider);
  QPointer<QWidget> ctx(context);
  return showYesNoDialog(context, spec, [p, ctx](bool yes) {
    // The user may answer after the page has closed, so both the provider that does the write and
    // the widget that reports its errors have to be alive still.
    if (!yes || !p || !ctx) return;
    runReportingErrors(ctx, QStringLiteral("Error settling loan"), [&] { p->settle(); });
  });
}

// The id and kind are copied into the builder, so it does not depend on the caller's variables.
// The builder is told whether it is shown as a dialog and hands that on to the screen it creates.
void openLoanEditor(QWidget* context, const QString& id, LoanPageKind kind) {
  openFormAdaptive(context, [id, kind](bool asDialog) -> QWidget* {
    if (kind == LoanPageKind::given) return new AddEditLoanGivenScreen(id, asDialog);
    return new AddEditLoanScreen({.loanId = id, .asDialog = asDialog});
  });
}

// Actions -----------------------------------------------------------------------

LoanPageActions::LoanPageActions(LoanPageProvider* provider, bool infoOpen, std::function<void()> onToggleInfo,
                                 QWidget* parent)
    : QWidget(parent), provider_(provider), infoOpen_(infoOpen), onToggleInfo_(std::move(onToggleInfo)) {
  setObjectName(QStringLiteral("LoanPageActions"));
  host_ = new QVBoxLayout(this);
  host_->setContentsMargins(0, 0, 0, 0);
  // The buttons depend on the plan and on whether the loan is active, so a change in the provider
  // replaces the whole row. The call to rebuild that follows makes the first one; host_ has to
  // exist by then.
  if (provider_) connect(provider_, &LoanPageProvider::changed, this, &LoanPageActions::rebuild);
  rebuild();
}

// Finds a button by its exact visible text and returns null when there is none. Some texts depend
// on state: with a plan set, "Plan" is not found but "Change plan" is.
QPushButton* LoanPageActions::button(const QString& text) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Opens the dialog for a received payment, suggesting the account of the first payment in the
// provider's list. With no payments yet, no account is suggested.
void LoanPageActions::logReceived() {
  if (!provider_ || !provider_->loanGiven()) return;
  std::optional<QString> last;
  if (!provider_->givenPayments().empty()) last = provider_->givenPayments().front().bankAccountId;
  QPointer<LoanPageActions> self(this);
  openLogPaymentReceived(this, *provider_->loanGiven(), provider_->accounts(), last, [self](const QVariant& r) {
    // A result of true leads straight on to the settle question. A closed dialog with no valid
    // result, or a result of false, ends here.
    if (self && r.isValid() && r.toBool()) confirmSettleLoanGiven(self, self->provider_);
  });
}

// Throws away the old row of buttons and makes a new one from the provider's present state.
// Without a provider just the Info button remains.
void LoanPageActions::rebuild() {
  discardWidget(content_);
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  QPointer<LoanPageActions> self(this);
  if (provider_ && provider_->kind() == LoanPageKind::owe) {
    QPushButton* log = loanIconButton(QStringLiteral("Log payment"), MaterialIcon::Payments, ButtonVariant::Filled);
    connect(log, &QPushButton::clicked, this, [self] {
      // The loan is read when the button is clicked, not when it is built, and the click does
      // nothing if the loan has gone in the meantime.
      if (self && self->provider_ && self->provider_->loan()) openLogLoanPayment(self, *self->provider_->loan());
    });
    flow->addWidget(log);
    // The caption shows whether a plan exists; both captions open the same form.
    QPushButton* plan = loanIconButton(provider_->plan() ? QStringLiteral("Change plan") : QStringLiteral("Plan"),
                                       MaterialIcon::Event, ButtonVariant::Outlined);
    connect(plan, &QPushButton::clicked, this, [self] {
      if (self) openPlanLoanPaymentFor(self, self->provider_);
    });
    flow->addWidget(plan);
  } else if (provider_) {
    QPushButton* log =
        loanIconButton(QStringLiteral("Log payment received"), MaterialIcon::AttachMoney, ButtonVariant::Filled);
    connect(log, &QPushButton::clicked, this, [self] {
      if (self) self->logReceived();
    });
    flow->addWidget(log);
    // Once the loan is no longer active there is nothing to settle, so the button is left out at
    // the next rebuild.
    if (provider_->loanGiven() && provider_->loanGiven()->isActive == 1) {
      QPushButton* settle =
          loanIconButton(QStringLiteral("Mark settled"), MaterialIcon::CheckCircle, ButtonVariant::Outlined);
      connect(settle, &QPushButton::clicked, this, [self] {
        if (self) confirmSettleLoanGiven(self, self->provider_);
      });
      flow->addWidget(settle);
    }
  }
  // The tonal variant marks the info panel as open. The button itself just calls back; opening and
  // closing is up to whoever supplied the callback.
  QPushButton* info = loanIconButton(QStringLiteral("Info"), MaterialIcon::Info,
                                     infoOpen_ ? ButtonVariant::Tonal : ButtonVariant::Outlined);
  info->setObjectName(QStringLiteral("loanInfoButton"));
  info->setProperty("infoOpen", infoOpen_);
  connect(info, &QPushButton::clicked, this, [self] {
    if (self && self->onToggleInfo_) self->onToggleInfo_();
  });
  flow->addWidget(info);
  content_ = row;
  host_->addWidget(row);
}

// Ledger rows -------------------------------------------------------------------

QStringList loanLedgerColumns(LoanPageKind kind) {
  // The order here is a contract with loanLedgerRows and the delegate, which match values to
  // columns by position alone. A new or moved column needs the same change in each row's values
  // and in the delegate's colours for columns 1 and 2.
  if (kind == LoanPageKind::given) return {QStringLiteral("RECEIVED")};
  return {QStringLiteral("PAYMENT"), QStringLiteral("PRINCIPAL"), QStringLiteral("INTEREST"),
          QStringLiteral("BALANCE AFTER")};
}

// Turns the provider's records into display rows: upcoming ones in scheduled, recorded ones in
// paid. A missing provider gives two empty lists, and so does an owed loan that is not there. The
// time is passed in, so the next due date depends on the arguments and not on a clock read here.
LoanLedgerRows loanLedgerRows(LoanPageProvider* provider, const std::optional<QString>& selectedId,
                              const std::function<void(const QString&)>& onSelect, QWidget* context,
                              const QDateTime& now) {
  LoanLedgerRows out;
  if (!provider) return out;
  QPointer<QWidget> ctx(context);
  // Joins the parts that apply, such as "Checking · Pending · March share". A payment without an
  // account, or whose account has no known name, starts with "Outside my accounts".
  auto subtitleFor = [provider](const std::optional<QString>& account, const QString& paymentId,
                                const std::optional<QString>& notes) -> QString {
    QStringList parts;
    parts << provider->accountName(account).value_or(QStringLiteral("Outside my accounts"));
    const std::optional<LoanPaymentTx> tx = provider->txFor(paymentId);
    if (tx && tx->pending) parts << QStringLiteral("Pending");
    if (notes && !notes->isEmpty()) parts << *notes;
    return parts.join(QStringLiteral(" · "));
  };
  // Fills in what both kinds of recorded payment share. The references it captures are valid just
  // while loanLedgerRows runs, so the lambda must not be kept beyond that.
  auto paidRow = [&selectedId, &onSelect](int i, const QString& id, qint64 date, const QString& title,
                                          const QString& subtitle, QStringList values) {
    LoanLedgerRow r;
    r.dateMs = date;
    r.title = title;
    r.subtitle = subtitle;
    r.values = std::move(values);
    // The stripe follows the position in the list: rows 0, 2 and 4 are even.
    r.even = i % 2 == 0;
    r.selected = selectedId && *selectedId == id;
    r.paymentId = id;
    // Copies of the callback and the id are stored because the row is tapped long after this
    // function has returned, when references to its arguments would dangle.
    r.onTap = [onSelect, id] {
      if (onSelect) onSelect(id);
    };
    return r;
  };
  if (provider->kind() == LoanPageKind::owe) {
    if (!provider->loan()) return out;
    // A copy, because the tap actions below carry the loan with them and may run after the
    // provider has loaded another one.
    const Loan loan = *provider->loan();
    const QColor billed = cardLedgerRowColor(CardLedgerTint::billed);
    // The due row needs three things: a balance above the paid-off threshold, a minimum payment,
    // and a due date that can be worked out. If one is missing the row is left out.
    if (loan.currentBalance > kLoanPaidOffBalance && loan.minPayment) {
      if (const std::optional<QDateTime> due = nextLoanDueDate(loan.paymentDueDay, now)) {
        LoanLedgerRow r;
        r.dateMs = due->toMSecsSinceEpoch();
        r.title = QStringLiteral("Next payment due");
        r.subtitle = QStringLiteral("Minimum · tap to log it");
        // The blanks hold the places of principal, interest and balance, so that each value stays
        // under its own heading.
        r.values = {formatCurrency(*loan.minPayment), {}, {}, {}};
        r.even = true;
        r.tint = billed;
        r.onTap = [ctx, loan] {
          if (ctx) openLogLoanPayment(ctx, loan);
        };
        out.scheduled.push_back(std::move(r));
      }
    }
    // The plan does not depend on the conditions for the due row, so either row can appear without
    // the other. When both exist the plan comes second, whatever the two dates are.
    if (const std::optional<LoanPaymentPlan>& plan = provider->plan()) {
      LoanLedgerRow r;
      r.dateMs = plan->plannedDate.toMSecsSinceEpoch();
      r.title = QStringLiteral("Planned payment");
      r.subtitle = QStringLiteral("Your plan · tap to log it");
      // The target balance is put in the fourth place, under "BALANCE AFTER"; the split into
      // principal and interest is left blank.
      r.values = {formatCurrency(plan->estimatedAmount), {}, {}, formatCurrency(plan->targetBalance)};
      r.even = false;
      r.tint = billed;
      // Copied out because the plan belongs to the provider and may be replaced or cancelled
      // before the row is tapped.
      const double amount = plan->estimatedAmount;
      r.onTap = [ctx, loan, amount] {
        if (ctx) openLogLoanPayment(ctx, loan, amount);
      };
      out.scheduled.push_back(std::move(r));
    }
    int i = 0;
    // Rows keep the provider's order; nothing is sorted here.
    for (const LoanPayment& p : provider->payments()) {
      // The parts of the split are optional, and the missing ones show as "--" in the row.
      const LoanPaymentSplit split = LoanPaymentSplit::of(p);
      out.paid.push_back(paidRow(i++, p.id, p.paymentDate, QStringLiteral("Payment"),
                                 subtitleFor(p.bankAccountId, p.id, std::nullopt),
                                 {formatCurrency(p.amount), loanMoney(split.principal), loanMoney(split.interest),
                                  loanMoney(split.balanceAfter)}));
    }
    return out;
  }
  int i = 0;
  for (const LoanGivenPayment& p : provider->givenPayments()) {
    // The notes of a received payment are taken from its linked transaction. The owed rows above
    // pass no notes at all.
    const std::optional<LoanPaymentTx> tx = provider->txFor(p.id);
    out.paid.push_back(paidRow(i++, p.id, p.receivedDate, QStringLiteral("Payment received"),
                               subtitleFor(p.bankAccountId, p.id, tx ? tx->notes : std::nullopt),
                               {formatCurrency(p.amount)}));
  }
  return out;
}

// Replaces all rows inside a model reset, so the views drop their old indexes. References into
// rows() and the tap actions stored there do not survive this call.
void LoanLedgerModel::setRows(std::vector<LoanLedgerRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// The model is a flat list, so a valid parent has no children and the count is zero.
int LoanLedgerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// Offers the title as text and the payment id as user data. The delegate does not use these roles;
// it reads the whole row from the model. Scheduled rows are given no payment id.
QVariant LoanLedgerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const LoanLedgerRow& r = rows_[size_t(index.row())];
  if (role == Qt::DisplayRole) return r.title;
  if (role == Qt::UserRole) return r.paymentId;
  return {};
}

// Draws one row by hand, from left to right: date, title with subtitle, then the values. The index
// has to come directly from a LoanLedgerModel; behind a proxy model the cast gives null and the
// row stays unpainted.
void LoanLedgerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const LoanLedgerModel*>(index.model());
  if (!model || index.row() >= int(model->rows().size())) return;
  const LoanLedgerRow& r = model->rows()[size_t(index.row())];
  const ColorScheme& c = appColors();
  p->save();
  QColor bg;
  // Selection wins over the tint, and the tint wins over the plain stripes. The selection colour
  // is translucent, so the list's own background shows through it.
  if (r.selected) {
    bg = c.primaryContainer;
    bg.setAlphaF(0.45);
  } else if (r.tint) {
    bg = *r.tint;
    if (!r.even) {
      QColor over = c.onSurface;
      // An odd tinted row is mixed with 2.5% of the text colour to keep the stripes visible. A
      // channel of 1.0 mixed with a text channel of 0.1 becomes 0.9775.
      bg = QColor::fromRgbF(bg.redF() * 0.975 + over.redF() * 0.025, bg.greenF() * 0.975 + over.greenF() * 0.025,
                            bg.blueF() * 0.975 + over.blueF() * 0.025);
    }
  } else {
    bg = r.even ? c.surfaceContainerLowest : c.surface;
  }
  p->fillRect(option.rect, bg);
  const QRect inner = option.rect.adjusted(16, 0, -16, 0);
  p->setPen(c.onSurface);
  p->setFont(textFont(TextRole::BodySmall));
  // The 110 pixels for the date, the 104 for each value and the side margin of 16 are repeated in
  // the ledger's header. They have to change together or the headings no longer stand over their
  // values.
  p->drawText(QRect(inner.left(), inner.top(), 110, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
              formatDate(r.dateMs));
  // The smaller count protects against reading past a row's values. Columns are dropped from the
  // right, so the first value is the last one to go.
  const int n = std::min<int>(columns_, int(r.values.size()));
  // QRect::right() is one less than the true edge, hence the + 1. In a row 800 pixels wide
  // starting at 0, the inner area ends at 784, so four columns start at 368 and the description
  // gets 368 − 16 − 110 − 8 = 234 pixels. The std::max below keeps that width from going negative
  // in a very narrow list.
  const int valuesLeft = inner.right() + 1 - n * 104;
  const QRect desc(inner.left() + 110, inner.top(), std::max(0, valuesLeft - inner.left() - 110 - 8), inner.height());
  QFont titleFont = textFont(TextRole::BodyMedium);
  titleFont.setWeight(QFont::Medium);
  p->setFont(titleFont);
  const QFontMetrics tm(titleFont);
  // A title alone is centred in the full height. With a subtitle, the title sits at the bottom of
  // the upper half and the subtitle at the top of the lower half, so the two lines meet near the
  // middle.
  if (r.subtitle.isEmpty()) {
    p->drawText(desc, Qt::AlignVCenter | Qt::AlignLeft, tm.elidedText(r.title, Qt::ElideRight, desc.width()));
  } else {
    const QRect top(desc.left(), desc.top() + 7, desc.width(), desc.height() / 2 - 5);
    p->drawText(top, Qt::AlignBottom | Qt::AlignLeft, tm.elidedText(r.title, Qt::ElideRight, desc.width()));
    QFont sub = textFont(TextRole::BodySmall);
    p->setFont(sub);
    p->setPen(c.onSurfaceVariant);
    const QRect bottom(desc.left(), desc.top() + desc.height() / 2 + 1, desc.width(), desc.height() / 2 - 6);
    p->drawText(bottom, Qt::AlignTop | Qt::AlignLeft,
                QFontMetrics(sub).elidedText(r.subtitle, Qt::ElideRight, desc.width()));
  }
  // The styling goes by position: payment in heavier type, principal in green, interest in amber,
  // balance plain. A given loan has a single value, so just the first rule applies to it.
  for (int i = 0; i < n; ++i) {
    QFont f = textFont(TextRole::BodyMedium);
    QColor ink = c.onSurface;
    if (i == 0) f.setWeight(QFont::DemiBold);
    if (i == 1) ink = QColor::fromRgba(kLoanPrincipalGreen);
    if (i == 2) ink = QColor::fromRgba(kLoanInterestAmber);
    p->setFont(f);
    p->setPen(ink);
    const QRect cell(valuesLeft + i * 104, inner.top(), 104, inner.height());
    p->drawText(cell, Qt::AlignVCenter | Qt::AlignRight,
                QFontMetrics(f).elidedText(r.values[i], Qt::ElideRight, cell.width()));
  }
  p->restore();
}

// The fixed height is relied on elsewhere: the lists declare uniform item sizes, and refresh
// multiplies this height by the row count.
QSize LoanLedgerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kRowHeight};
}

// Ledger ------------------------------------------------------------------------

namespace {

// Makes a list view over a model and delegate that it does not own. Selection is switched off
// because the highlight comes from the row data, while clicks are still signalled. A list that
// does not scroll must be given its full height by the caller, or its lower rows cannot be
// reached.
QListView* ledgerList(QAbstractItemModel* model, QAbstractItemDelegate* delegate, bool scrolls) {
  auto* list = new QListView;
  list->setModel(model);
  list->setItemDelegate(delegate);
  list->setFrameShape(QFrame::NoFrame);
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setCursor(Qt::PointingHandCursor);
  list->setMouseTracking(true);
  readRowsWithIndexWidgets(list);
  return list;
}

}  // namespace

// Builds the fixed frame once: column headings, scheduled part, paid part and the empty text.
// Later changes go through refresh for the rows and applyColumns for the columns. In the compact
// form the paid list grows to its full height instead of scrolling, which leaves scrolling to
// whatever contains the ledger.
LoanPaymentsLedger::LoanPaymentsLedger(LoanPageProvider* provider, std::optional<QString> selectedId,
                                       std::function<void(const QString&)> onSelect, bool compact, QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      selectedId_(std::move(selectedId)),
      onSelect_(std::move(onSelect)),
      compact_(compact) {
  setObjectName(QStringLiteral("LoanPaymentsLedger"));
  // Without a provider the headings of an owed loan are used.
  const LoanPageKind kind = provider ? provider->kind() : LoanPageKind::owe;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("loanLedgerHeader"));
  header->setAutoFillBackground(true);
  QPalette pal = header->palette();
  pal.setColor(QPalette::Window, appColors().surfaceContainerLow);
  header->setPalette(pal);
  header->setFixedHeight(32);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(16, 0, 16, 0);
  h->setSpacing(0);
  auto caption = [](const QString& text) {
    QLabel* l = new QLabel(text);
    QFont f = textFont(TextRole::LabelSmall);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    l->setFont(f);
    setMutedText(l);
    return l;
  };
  QLabel* date = caption(QStringLiteral("DATE"));
  date->setFixedWidth(110);
  h->addWidget(date);
  // The description takes all the spare width, which pushes the value headings to the right edge
  // where the delegate draws the values.
  h->addWidget(caption(QStringLiteral("DESCRIPTION")), 1);
  for (const QString& col : loanLedgerColumns(kind)) {
    QLabel* l = caption(col);
    l->setObjectName(QStringLiteral("loanLedgerColumn"));
    l->setFixedWidth(104);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels are kept in column order so that applyColumns can hide them from the right.
    columnLabels_ << l;
    h->addWidget(l);
  }
  v->addWidget(header);
  v->addWidget(makeDivider());

  // The delegate and both models are children of the ledger, and must exist before the lists that
  // refer to them. One delegate serves both lists, so they show the same number of columns.
  delegate_ = new LoanLedgerDelegate(this);
  scheduledModel_ = new LoanLedgerModel(this);
  paidModel_ = new LoanLedgerModel(this);
  // The scheduled header is replaced on each refresh. This slot keeps its place above the list;
  // adding the new header to the outer layout would put it at the bottom.
  scheduledHeaderSlot_ = new QVBoxLayout;
  scheduledHeaderSlot_->setContentsMargins(0, 0, 0, 0);
  v->addLayout(scheduledHeaderSlot_);
  scheduledList_ = ledgerList(scheduledModel_, delegate_, false);
  scheduledList_->setObjectName(QStringLiteral("loanScheduledRows"));
  scheduledList_->setAccessibleName(QStringLiteral("Scheduled payments"));
  v->addWidget(scheduledList_);
  paidHeader_ = new CardLedgerSectionHeader(QStringLiteral("PAID"));
  paidHeader_->setObjectName(QStringLiteral("loanPaidHeader"));
  v->addWidget(paidHeader_);
  paidList_ = ledgerList(paidModel_, delegate_, !compact_);
  paidList_->setObjectName(QStringLiteral("loanPaidRows"));
  paidList_->setAccessibleName(QStringLiteral("Paid"));
  v->addWidget(paidList_, compact_ ? 0 : 1);
  empty_ = makeLabel(kind == LoanPageKind::owe ? QStringLiteral("No payments logged yet.")
                                               : QStringLiteral("No payments received yet."),
                     TextRole::BodyMedium);
  empty_->setObjectName(QStringLiteral("loanLedgerEmpty"));
  setOwnStyleSheet(empty_, QStringLiteral("color:%1;").arg(cssColor(appColors().outline)));
  empty_->setContentsMargins(32, 32, 32, 32);
  v->addWidget(empty_);
  // Without rows the empty text keeps to the top.
  if (!compact_) v->addStretch(0);

  // Makes one click handler for each model. The index is checked against the present rows.
  auto tap = [](LoanLedgerModel* model) {
    return [model](const QModelIndex& index) {
      if (!index.isValid() || index.row() >= int(model->rows().size())) return;
      // The action is copied before it runs, because running it can change the provider, and the
      // refresh that follows replaces the rows and would destroy the function while it is still
      // executing.
      const auto onTap = model->rows()[size_t(index.row())].onTap;
      if (onTap) onTap();
    };
  };
  connect(scheduledList_, &QListView::clicked, this, tap(scheduledModel_));
  connect(paidList_, &QListView::clicked, this, tap(paidModel_));
  if (provider_) connect(provider_, &LoanPageProvider::changed, this, &LoanPaymentsLedger::refresh);
  // The rows come first and the columns second; both touch the lists, the delegate and the labels
  // made above.
  refresh();
  applyColumns();
}

// Emits the list's own clicked signal, so the path is the same as for a real click, including the
// check that ignores a row out of range.
void LoanPaymentsLedger::tapPaid(int row) { paidList_->clicked(paidModel_->index(row)); }
void LoanPaymentsLedger::tapScheduled(int row) { scheduledList_->clicked(scheduledModel_->index(row)); }

// Reads the rows anew and updates headers, heights and visibility to match. It also runs on each
// change of the provider, so a cancelled plan or a removed payment disappears without the ledger
// being rebuilt.
void LoanPaymentsLedger::refresh() {
  LoanLedgerRows rows = loanLedgerRows(provider_, selectedId_, onSelect_, this, QDateTime::fromMSecsSinceEpoch(nowMs()));
  const bool hasScheduled = !rows.scheduled.empty();
  const bool hasPaid = !rows.paid.empty();
  discardWidget(scheduledHeader_);
  if (hasScheduled) {
    // The scheduled part can hold the due row alone, so the cancel action is offered just when
    // there is a plan to cancel.
    const bool plan = provider_ && provider_->plan().has_value();
    QPointer<LoanPaymentsLedger> self(this);
    auto* head = new CardLedgerSectionHeader(
        QStringLiteral("SCHEDULED"), CardLedgerTint::billed,
        plan ? std::optional<QString>(QStringLiteral("Cancel plan")) : std::nullopt,
        plan ? std::optional<MaterialIcon>(MaterialIcon::Cancel) : std::nullopt, [self] {
          if (!self || !self->provider_) return;
          QPointer<LoanPageProvider> p = self->provider_;
          runReportingErrors(self, QStringLiteral("Error cancelling plan"), [&] { p->cancelPlan(); });
        });
    head->setObjectName(QStringLiteral("loanScheduledHeader"));
    scheduledHeader_ = head;
    scheduledHeaderSlot_->addWidget(head);
  }
  // Counted before the vectors are moved into the models; afterwards they could no longer be
  // relied on for their size, and the heights below would be wrong.
  const int scheduledCount = int(rows.scheduled.size());
  const int paidCount = int(rows.paid.size());
  scheduledModel_->setRows(std::move(rows.scheduled));
  paidModel_->setRows(std::move(rows.paid));
  scheduledList_->setVisible(hasScheduled);
  // This list does not scroll, so its height is exactly that of its rows: two rows take twice
  // kRowHeight.
  scheduledList_->setFixedHeight(scheduledCount * LoanLedgerDelegate::kRowHeight);
  paidHeader_->setVisible(hasPaid);
  paidList_->setVisible(hasPaid);
  if (compact_) paidList_->setFixedHeight(paidCount * LoanLedgerDelegate::kRowHeight);
  // One scheduled row is enough to hide the empty text, even if nothing has been paid yet.
  empty_->setVisible(!hasScheduled && !hasPaid);
}

// Fits the number of value columns to the present width and applies it to headings and rows alike.
// With n = 2 an owed loan keeps PAYMENT and PRINCIPAL. The delegate is shared and does not repaint
// anything itself, so both viewports are asked to update.
void LoanPaymentsLedger::applyColumns() {
  const int n = loanLedgerVisibleColumns(int(columnLabels_.size()), width());
  columns_ = n;
  for (int i = 0; i < columnLabels_.size(); ++i) columnLabels_[i]->setVisible(i < n);
  delegate_->setColumns(n);
  scheduledList_->viewport()->update();
  paidList_->viewport()->update();
}

void LoanPaymentsLedger::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyColumns();
}

// Payment panel -----------------------------------------------------------------

LoanPaymentPanel::LoanPaymentPanel(LoanPageProvider* provider, QString paymentId, std::function<void()> onClose,
                                   QWidget* parent)
    : QWidget(parent), provider_(provider), paymentId_(std::move(paymentId)), onClose_(std::move(onClose)) {
  setObjectName(QStringLiteral("LoanPaymentPanel"));
  host_ = new QVBoxLayout(this);
  host_->setContentsMargins(0, 0, 0, 0);
  // An edit to the payment, or its removal, arrives as a change of the provider and rebuilds the
  // content in place.
  if (provider_) connect(provider_, &LoanPageProvider::changed, this, &LoanPaymentPanel::rebuild);
  rebuild();
}

// When build finds no such payment it returns null and the panel stays empty until a later change.
void LoanPaymentPanel::rebuild() {
  discardWidget(content_);
  content_ = build();
  if (content_) host_->addWidget(content_);
}

// Asks before removing, and returns null without a provider. The callback carries copies of the id
// and of the close callback, because it closes the panel before it removes the payment and must
// not touch the panel's fields after that.
ModalOverlay* LoanPaymentPanel::confirmRemove() {
  if (!provider_) return nullptr;
  const bool owe = provider_->kind() == LoanPageKind::owe;
  QPointer<LoanPaymentPanel> self(this);
  QPointer<LoanPageProvider> p(provider_);
  const QString id = paymentId_;
  std::function<void()> onClose = onClose_;
  // The window, not the panel, is the place to report an error, since closing may already have
  // taken the panel away.
  QWidget* context = window();
  QPointer<QWidget> ctx(context);
  return showConfirmDialog(
      this, QStringLiteral("Remove payment?"),
      owe ? QStringLiteral("The payment is removed and the loan balance goes back up.")
          : QStringLiteral("The payment is removed and the amount is owed to you again."),
      QStringLiteral("Remove"), [p, id, onClose, ctx](bool yes) {
        if (!yes || !p) return;
        // The panel goes away first, so a failed write leaves it closed.
        if (onClose) onClose();
        runReportingErrors(ctx, QStringLiteral("Error removing payment"), [&] { p->removePayment(id); });
      });
}

// Builds the whole content for the payment with the stored id, or returns null if the provider
// does not hold it. For a given loan the payment comes from the other list, and there is no split
// and no Edit button.
QWidget* LoanPaymentPanel::build() {
  if (!provider_) return nullptr;
  const bool owe = provider_->kind() == LoanPageKind::owe;
  // Exactly one of these can be set, depending on the kind. They point into the provider's lists,
  // so they serve this call alone and must not be captured by the click handlers.
  const LoanPayment* payment = nullptr;
  const LoanGivenPayment* given = nullptr;
  if (owe) {
    for (const LoanPayment& p : provider_->payments())
      if (p.id == paymentId_) payment = &p;
  } else {
    for (const LoanGivenPayment& p : provider_->givenPayments())
      if (p.id == paymentId_) given = &p;
  }
  if (!payment && !given) return nullptr;
  const double amount = payment ? payment->amount : given->amount;
  const qint64 date = payment ? payment->paymentDate : given->receivedDate;
  const std::optional<QString> accountId = payment ? payment->bankAccountId : given->bankAccountId;
  // Not every payment need have a linked transaction. Without one the pending mark, the notes and
  // the attachments are left out.
  const std::optional<LoanPaymentTx> tx = provider_->txFor(paymentId_);

  auto* body = new QWidget;
  body->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(16, 12, 16, 24);
  v->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* headText = new QVBoxLayout;
  headText->setSpacing(2);
  QLabel* amountLabel = makeBoldLabel(formatCurrency(amount), TextRole::HeadlineSmall);
  amountLabel->setObjectName(QStringLiteral("loanPaymentAmount"));
  headText->addWidget(amountLabel);
  QString when = (owe ? QStringLiteral("Paid ") : QStringLiteral("Received ")) + formatDate(date);
  if (tx && tx->pending) when += QStringLiteral(" · Pending");
  QLabel* whenLabel = makeLabel(when, TextRole::BodySmall, true);
  whenLabel->setObjectName(QStringLiteral("loanPaymentWhen"));
  headText->addWidget(whenLabel);
  head->addLayout(headText, 1);
  QPointer<LoanPaymentPanel> self(this);
  auto* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("loanPaymentClose"));
  connect(close, &QToolButton::clicked, this, [self] {
    if (self && self->onClose_) self->onClose_();
  });
  head->addWidget(close, 0, Qt::AlignTop);
  v->addLayout(head);

  if (owe) {
    struct Line {
      QString label;
      double amount;
      std::optional<QColor> dot;
    };
    // Holds just the lines that have a value, so a payment recorded without a split shows fewer
    // lines instead of blanks.
    std::vector<Line> lines;
    const LoanPaymentSplit split = LoanPaymentSplit::of(*payment);
    const QColor green = QColor::fromRgba(kLoanPrincipalGreen);
    const QColor amber = QColor::fromRgba(kLoanInterestAmber);
    if (split.principal) lines.push_back({QStringLiteral("Principal"), *split.principal, green});
    if (split.interest) lines.push_back({QStringLiteral("Interest"), *split.interest, amber});
    if (payment->balanceBefore) lines.push_back({QStringLiteral("Balance before"), *payment->balanceBefore, {}});
    if (split.balanceAfter) lines.push_back({QStringLiteral("Balance after"), *split.balanceAfter, {}});
    std::optional<double> daily = payment->dailyInterest;
    const std::optional<double> apr = provider_->loan() ? provider_->loan()->apr : std::nullopt;
    // A recorded daily figure takes precedence. Otherwise it is estimated from the balance before
    // the payment and the loan's present rate: 10,000 × 0.0365 / 365 = 1.00 a day. Without a
    // balance or a positive rate the line is left out.
    if (!daily && payment->balanceBefore && apr && *apr > 0) daily = *payment->balanceBefore * *apr / 365;
    if (daily) lines.push_back({QStringLiteral("Daily interest cost"), *daily, amber});
    v->addWidget(makeDivider());
    for (const Line& l : lines) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("loanPaymentLine"));
      row->setProperty("lineLabel", l.label);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(8);
      // Coloured lines get a dot and a value in the same colour; the two balances stay neutral.
      if (l.dot) {
        auto* dot = new QLabel;
        dot->setPixmap(colorDotIcon(*l.dot, 8).pixmap(8, 8));
        h->addWidget(dot);
      }
      h->addWidget(makeLabel(l.label, TextRole::BodyMedium), 1);
      QLabel* value = makeBoldLabel(formatCurrency(l.amount), TextRole::BodyMedium);
      value->setObjectName(QStringLiteral("loanPaymentLineValue"));
      if (l.dot) setOwnStyleSheet(value, QStringLiteral("color:%1;").arg(cssColor(*l.dot)));
      h->addWidget(value);
      v->addWidget(row);
    }
  }
  if (tx && tx->notes && !tx->notes->isEmpty()) {
    QLabel* notes = makeWrappedLabel(*tx->notes, TextRole::BodySmall, true);
    notes->setObjectName(QStringLiteral("loanPaymentNotes"));
    v->addWidget(notes);
  }
  // Three outcomes: a named account gives a link, no account gives the "outside" text, and an
  // account id without a known name gives no line.
  if (accountId) {
    if (const std::optional<QString> name = provider_->accountName(accountId)) {
      const QString id = *accountId;
      // The payment's day in local time decides which month the account page opens on, so the
      // linked entry's month is the one in view.
      const QDate day = QDateTime::fromMSecsSinceEpoch(date).date();
      auto* link = new LinkedItemRow(
          MaterialIcon::AccountBalance, (owe ? QStringLiteral("Paid from ") : QStringLiteral("Deposited to ")) + *name,
          [self, id, day] {
            if (self)
              openAccountPage(self, id, AccountPageKind::bank, {.year = day.year(), .month = day.month()});
          });
      link->setObjectName(QStringLiteral("loanPaymentAccount"));
      v->addWidget(link);
    }
  } else {
    QLabel* outside = makeLabel(owe ? QStringLiteral("Paid from outside your accounts")
                                    : QStringLiteral("Received outside your accounts"),
                                TextRole::BodyMedium, true);
    outside->setObjectName(QStringLiteral("loanPaymentOutside"));
    v->addWidget(outside);
  }
  // Attachments belong to the transaction, not to the payment, so they are looked up with the
  // transaction's id and its type.
  if (tx) v->addWidget(new DocumentAttachmentSection(owe ? QStringLiteral("expense") : QStringLiteral("income"), tx->txId));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  if (owe) {
    QPushButton* edit = loanIconButton(QStringLiteral("Edit"), MaterialIcon::Edit, ButtonVariant::Outlined);
    edit->setObjectName(QStringLiteral("loanPaymentEdit"));
    // A full copy, because the pointer leads into the provider's list, which may be replaced
    // before the button is clicked.
    const LoanPayment existing = *payment;
    connect(edit, &QPushButton::clicked, this, [self, existing] {
      if (self && self->provider_ && self->provider_->loan())
        openLogLoanPayment(self, *self->provider_->loan(), std::nullopt, existing);
    });
    buttons->addWidget(edit, 1);
  }
  QPushButton* remove = makeButton(QStringLiteral("Remove"), ButtonVariant::Outlined);
  remove->setObjectName(QStringLiteral("loanPaymentRemove"));
  remove->setIcon(materialIcon(MaterialIcon::Delete, appColors().error));
  setOwnStyleSheet(remove, QStringLiteral("QPushButton{color:%1;border-color:%1;}").arg(cssColor(appColors().error)));
  // Goes through confirmRemove, so nothing is removed on this click alone.
  connect(remove, &QPushButton::clicked, this, [self] {
    if (self) self->confirmRemove();
  });
  buttons->addWidget(remove, 1);
  v->addLayout(buttons);
  v->addStretch(1);
  return makeScrollArea(body);
}

// Info panel --------------------------------------------------------------------

LoanInfoPanel::LoanInfoPanel(LoanPageProvider* provider, std::function<void()> onClose,
                             std::function<void()> onArchived, QWidget* parent)
    : QWidget(parent), provider_(provider), onClose_(std::move(onClose)), onArchived_(std::move(onArchived)) {
  setObjectName(QStringLiteral("LoanInfoPanel"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  QPointer<LoanInfoPanel> self(this);
  // The frame stays for the panel's lifetime and has to exist before the first refresh, which
  // fills it. Its two callbacks open the editor and close the panel.
  frame_ = new InfoPanelFrame(
      QStringLiteral("Loan details"),
      [self] {
        if (self && self->provider_) openLoanEditor(self, self->provider_->loanId(), self->provider_->kind());
      },
      [self] {
        if (self && self->onClose_) self->onClose_();
      });
  v->addWidget(frame_);
  if (provider_) connect(provider_, &LoanPageProvider::changed, this, &LoanInfoPanel::refresh);
  refresh();
}

// All sections are made anew on each change; none of them is updated in place.
void LoanInfoPanel::refresh() { frame_->setSections(sections()); }

// Asks first, then archives through the provider. The provider is held weakly in its own variable,
// separate from the panel.
ModalOverlay* LoanInfoPanel::confirmArchive() {
  QPointer<LoanInfoPanel> self(this);
  return showConfirmDialog(this, QStringLiteral("Archive this loan?"),
                           QStringLiteral("It leaves your loan list and totals. Its payments stay in your bank history."),
                           QStringLiteral("Archive"), [self](bool yes) {
                             if (!yes || !self || !self->provider_) return;
                             QPointer<LoanPageProvider> p = self->provider_;
                             const bool ok = runReportingErrors(self, QStringLiteral("Error archiving loan"),
                                                                [&] { p->archive(); });
                             // The callback runs after a successful write alone, so a failed one
                             // leaves the page open. The panel is checked a second time because
                             // archiving may have caused it to be destroyed.
                             if (ok && self && self->onArchived_) self->onArchived_();
                           });
}

// Returns new widgets without a parent, in display order, for the frame to show. With no provider,
// or no record for its kind, the result is empty and the archive button is missing too.
std::vector<QWidget*> LoanInfoPanel::sections() const {
  std::vector<QWidget*> out;
  if (!provider_) return out;
  if (provider_->kind() == LoanPageKind::owe) {
    if (!provider_->loan()) return out;
    const Loan& l = *provider_->loan();
    const double fraction = loanPaidFraction(l);
    std::vector<QWidget*> progress{
        new InfoBar(QStringLiteral("Paid off"), loanPercentText(fraction), fraction, QColor::fromRgba(0xFFC62828), {},
                    formatCurrency(l.principal - l.currentBalance) + QStringLiteral(" paid"),
                    formatCurrency(l.currentBalance) + QStringLiteral(" left")),
        new InfoRow(QStringLiteral("Payments logged"), QString::number(provider_->payments().size()))};
    // An estimate needs a balance above the paid-off threshold and a minimum payment, and
    // monthsToPayoff may still give no answer. The row is shown from one month upwards, for
    // example "~14 months left".
    const std::optional<int> months =
        l.currentBalance > kLoanPaidOffBalance && l.minPayment ? monthsToPayoff(l.currentBalance, l.apr, *l.minPayment)
                                                               : std::nullopt;
    if (months && *months >= 1)
      progress.push_back(new InfoRow(QStringLiteral("At the minimum"),
                                     QStringLiteral("~") + pluralCount(*months, QStringLiteral("month")) + QStringLiteral(" left")));
    out.push_back(new InfoSection(QStringLiteral("PROGRESS"), progress));
    std::vector<QWidget*> terms;
    if (l.loanType) terms.push_back(new InfoRow(QStringLiteral("Type"), kLoanTypeLabel(*l.loanType)));
    terms.push_back(new InfoRow(QStringLiteral("Original principal"), formatCurrency(l.principal)));
    // Shown with three decimals, so 0.06125 reads "6.125%"; the page header shows two.
    if (l.apr) terms.push_back(new InfoRow(QStringLiteral("APR"), QString::number(*l.apr * 100, 'f', 3) + "%"));
    if (l.minPayment) terms.push_back(new InfoRow(QStringLiteral("Minimum payment"), formatCurrency(*l.minPayment)));
    if (l.paymentDueDay)
      terms.push_back(new InfoRow(QStringLiteral("Due"), QStringLiteral("the ") + loanOrdinal(*l.paymentDueDay) +
                                                             QStringLiteral(" of each month")));
    if (l.originationDate) terms.push_back(new InfoRow(QStringLiteral("Originated"), formatDate(*l.originationDate)));
    out.push_back(new InfoSection(QStringLiteral("TERMS"), terms));
    std::vector<QWidget*> account;
    // Optional texts are skipped when unset and also when empty. The "Paid from" row stays in
    // either case and falls back to "Not set".
    if (l.institution && !l.institution->isEmpty())
      account.push_back(new InfoRow(QStringLiteral("Lender"), *l.institution));
    if (l.portalUrl && !l.portalUrl->isEmpty()) account.push_back(new InfoRow(QStringLiteral("Portal"), *l.portalUrl));
    account.push_back(new InfoRow(QStringLiteral("Paid from"),
                                  provider_->accountName(l.bankAccountId).value_or(QStringLiteral("Not set"))));
    account.push_back(new InfoRow(QStringLiteral("Counts against net worth"),
                                  l.countAgainstNetWorth == 1 ? QStringLiteral("Yes") : QStringLiteral("No")));
    if (l.notes && !l.notes->isEmpty()) account.push_back(new InfoRow(QStringLiteral("Notes"), *l.notes));
    out.push_back(new InfoSection(QStringLiteral("ACCOUNT"), account));
  } else {
    if (!provider_->loanGiven()) return out;
    const LoansGivenData& g = *provider_->loanGiven();
    // The bar and the amounts below come from the same totals, so they agree with each other. This
    // kind has no ACCOUNT section; its notes go under TERMS.
    const LoanGivenTotals t = LoanGivenTotals::of(g);
    out.push_back(new InfoSection(
        QStringLiteral("PROGRESS"),
        {new InfoBar(QStringLiteral("Repaid"), loanPercentText(t.fraction), t.fraction, QColor::fromRgba(0xFF7B1FA2),
                     {}, formatCurrency(t.received) + QStringLiteral(" received"),
                     formatCurrency(t.outstanding) + QStringLiteral(" still owed")),
         new InfoRow(QStringLiteral("Payments received"), QString::number(provider_->givenPayments().size())),
         new InfoRow(QStringLiteral("Status"), g.isActive == 1 ? QStringLiteral("Open") : QStringLiteral("Settled"))}));
    std::vector<QWidget*> terms{new InfoRow(QStringLiteral("Amount lent"), formatCurrency(t.lent)),
                                new InfoRow(QStringLiteral("Lent on"), formatDate(g.lentDate))};
    if (g.expectedMonthlyPayment)
      terms.push_back(new InfoRow(QStringLiteral("Expected monthly"), formatCurrency(*g.expectedMonthlyPayment)));
    if (g.notes && !g.notes->isEmpty()) terms.push_back(new InfoRow(QStringLiteral("Notes"), *g.notes));
    out.push_back(new InfoSection(QStringLiteral("TERMS"), terms));
  }
  // Reached for both kinds of loan, so the archive button is the last entry of any list that is
  // not empty.
  auto* archive = makeButton(QStringLiteral("Archive loan"), ButtonVariant::DangerText);
  archive->setObjectName(QStringLiteral("loanArchive"));
  archive->setIcon(materialIcon(MaterialIcon::Archive, appColors().error));
  // This method is const but confirmArchive is not, and the handler needs a pointer it can call it
  // through.
  QPointer<LoanInfoPanel> self(const_cast<LoanInfoPanel*>(this));
  connect(archive, &QPushButton::clicked, this, [self] {
    if (self) self->confirmArchive();
  });
  // The holder with its trailing stretch keeps the button at its natural width on the left instead
  // of letting it fill the panel.
  auto* holder = new QWidget;
  auto* hh = new QHBoxLayout(holder);
  hh->setContentsMargins(8, 0, 8, 8);
  hh->addWidget(archive);
  hh->addStretch(1);
  out.push_back(holder);
  return out;
}

}  // namespace cw
