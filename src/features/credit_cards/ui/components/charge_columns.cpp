/*
 * Builds two columns, one of a card's charges and one of its payments, each with a header above
 * either a row list or a centred text when there is nothing to list. The constructors do all the
 * building from data moved into a member, and no method here refreshes the rows, so new data needs
 * a new column. A tapped row comes back as an index into that member, which openCharge and
 * openBatch turn into the item to open. The current id read from an old column lets its
 * replacement put the keyboard back on the same item.
 */
#include "features/credit_cards/ui/components/charge_columns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "features/credit_cards/ui/components/section_tiles.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_rows_view.h"

namespace cw {

namespace {

// Equals the left margin of both column headers.
constexpr int kDividerInset = 14;

QWidget* columnDot(const QColor& color) {
  auto* d = new QWidget;
  // A radius of 4 on an 8 x 8 square draws a circle.
  d->setFixedSize(8, 8);
  d->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(color)));
  return d;
}

QLabel* centredEmpty(const QString& text) {
  QLabel* l = makeWrappedLabel(text, TextRole::BodySmall);
  l->setObjectName(QStringLiteral("columnEmpty"));
  l->setAlignment(Qt::AlignCenter);
  return inkLabel(l, appColors().outline);
}

// name serves as both the object name and the selector in the style sheet, so it must be a valid
// selector id without spaces. The colours then apply to this button alone and not to other buttons
// around it.
QPushButton* compactFilled(const QString& text, MaterialIcon glyph, const QColor& color, const QString& name) {
  QPushButton* b = makeButton(text, ButtonVariant::Filled);
  b->setObjectName(name);
  b->setIcon(materialIcon(glyph, Qt::white));
  b->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; color: white; padding: 2px 10px; min-height: 26px; "
                                  "border-radius: 13px; }")
                       .arg(name, cssColor(color)));
  return b;
}

WidgetRowsView* rowsView(const QString& name) {
  auto* view = new WidgetRowsView;
  view->setObjectName(name);
  view->setDividers(appColors().outlineVariant, kDividerInset);
  return view;
}

}  // namespace

// input is moved from here, so the body must read input_ and leave the parameter alone.
ChargesColumn::ChargesColumn(ChargesColumnInput input, QWidget* parent) : QWidget(parent), input_(std::move(input)) {
  setObjectName(QStringLiteral("ChargesColumn"));
  const ColorScheme& c = appColors();
  const bool any = !input_.charges.empty();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(14, 10, 12, 10);
  head->setSpacing(8);
  head->addWidget(columnDot(input_.color), 0, Qt::AlignVCenter);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(spacedCaption(input_.title, c.outline, 1.1));
  if (input_.subtitle) {
    QLabel* sub = inkLabel(makeLabel(*input_.subtitle, TextRole::LabelSmall), input_.color, false);
    // Appended to the existing sheet, because a fresh one would drop the colour inkLabel has just
    // set.
    sub->setStyleSheet(sub->styleSheet() + QStringLiteral(" font-size: 10px; font-weight: 600;"));
    titles->addWidget(sub);
  }
  head->addLayout(titles);
  head->addStretch(1);
  // An empty column gets no total and no buttons, whatever the show flags say, so totalLabel(),
  // confirmAllButton() and reconcileButton() can return null.
  if (any) {
    total_ = inkLabel(makeLabel(formatCurrency(total()), TextRole::TitleSmall), input_.color, true);
    total_->setObjectName(QStringLiteral("columnTotal"));
    head->addWidget(total_);
    if (input_.showConfirmAll) {
      confirmAll_ = compactFilled(QStringLiteral("Confirm All"), kGlyphDoneAll, QColor::fromRgba(kCardPendingAmber),
                                  QStringLiteral("confirmAll"));
      connect(confirmAll_, &QPushButton::clicked, this, [this] { confirmAllWithDialog(); });
      head->addWidget(confirmAll_);
    }
    if (input_.showReconcile) {
      reconcile_ = compactFilled(QStringLiteral("Reconcile & Pay"), MaterialIcon::CheckCircle, c.primary,
                                 QStringLiteral("columnReconcile"));
      connect(reconcile_, &QPushButton::clicked, this, [this] { openReconcile(); });
      head->addWidget(reconcile_);
    }
  }
  v->addLayout(head);
  v->addWidget(makeDivider());
  // Returning here leaves list_ null, which currentChargeId() checks for.
  if (!any) {
    empty_ = centredEmpty(input_.emptyText);
    v->addWidget(empty_, 1);
    return;
  }
  list_ = rowsView(QStringLiteral("chargeRows"));
  // The row callbacks point into input_ instead of copying it, so the charges must not be replaced
  // or resized once the list has been given its rows.
  const std::vector<CcChargeRow>* charges = &input_.charges;
  const CreditCardWithStats* card = &input_.card;
  list_->setRows(
      int(charges->size()),
      [charges, card](int row) -> QWidget* {
        // The row's labels are made apart and placed by the list at once: one polish each, when placed.
        const DeferFirstPolish deferPolish;
        return new ChargeColumnRow((*charges)[size_t(row)], *card);
      },
      [charges](int row) {
        const CcChargeRow& ch = (*charges)[size_t(row)];
        // Packs the optional parts of a row into one number from 0 to 7: 1 for a subscription
        // flag, 2 for non-empty notes, 4 for a reward worth showing. A flagged charge with a
        // reward but no notes gives 1 + 4 = 5. A new optional part needs its own bit, 8 next.
        return (ch.subscriptionFlag ? 1 : 0) | (ch.notes && !ch.notes->isEmpty() ? 2 : 0) |
               (showsReward(ch.rewardEarned()) ? 4 : 0);
      });
  // "Pending charges", "Billed charges".
  list_->setAccessibleName(input_.title.left(1) + input_.title.mid(1).toLower() + QStringLiteral(" charges"));
  // Matched by id because the charge may sit at another row than before; if it is no longer
  // listed, no row is made current here.
  if (input_.currentChargeId)
    for (size_t i = 0; i < charges->size(); ++i)
      if ((*charges)[i].id == *input_.currentChargeId) list_->setCurrentRow(int(i));
  connect(list_, &WidgetRowsView::rowTapped, this, &ChargesColumn::openCharge);
  v->addWidget(list_, 1);
}

std::optional<QString> ChargesColumn::currentChargeId() const {
  // An empty column has no list and a fresh list may have no current row; both give none.
  if (!list_ || !list_->currentIndex().isValid()) return std::nullopt;
  const int row = list_->currentIndex().row();
  if (row < 0 || row >= int(input_.charges.size())) return std::nullopt;
  return input_.charges[size_t(row)].id;
}

double ChargesColumn::total() const { return openSum(input_.charges); }

ModalOverlay* ChargesColumn::confirmAllWithDialog() {
  AlertSpec spec;
  spec.title = QStringLiteral("Confirm all pending?");
  spec.content = makeWrappedLabel(
      QStringLiteral("This moves all pending charges to Billed. You can move them back individually by tapping a charge."),
      TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelConfirmAll")},
                  {QStringLiteral("Confirm All"), ButtonVariant::Filled, true, QStringLiteral("doConfirmAll")}};
  // The callback runs after this method has returned, so it holds a guarded pointer and its own
  // copy of the card id instead of relying on input_.
  QPointer<ChargesColumn> self(this);
  const QString cardId = input_.card.id;
  return showYesNoDialog(this, spec, [self, cardId](bool yes) {
    // The column may have gone while the dialog was open: then nothing is written.
    if (!yes || !self || !AppSession::isUnlocked()) return;
    // Goes by card id, not by the rows listed here. The column's own rows stay as they are, since
    // nothing in this class redraws them.
    runReportingErrors(self, QStringLiteral("Error confirming charges"), [&] {
      creditCardsDao(AppSession::current()->database()).confirmAllPendingForCard(cardId);
    });
  });
}

void ChargesColumn::openReconcile() { openCardReconcile(this, input_.card); }

void ChargesColumn::openCharge(int row) {
  // The method is public and takes any number, so a row outside the list is ignored.
  if (row < 0 || row >= int(input_.charges.size())) return;
  showCcChargeDetail(this, input_.charges[size_t(row)], input_.card);
}

// Laid out like ChargesColumn, but the header carries a count in place of a total and has no
// buttons.
PaymentsColumn::PaymentsColumn(std::vector<CardPaymentLine> batches, QWidget* parent)
    : QWidget(parent), batches_(std::move(batches)) {
  setObjectName(QStringLiteral("PaymentsColumn"));
  const ColorScheme& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* headBox = new QVBoxLayout;
  headBox->setContentsMargins(14, 10, 12, 10);
  headBox->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(columnDot(c.primary), 0, Qt::AlignVCenter);
  head->addWidget(spacedCaption(QStringLiteral("PAYMENTS"), c.outline, 1.1));
  head->addStretch(1);
  // With no payments the count is left out rather than shown as 0, and countLabel() returns null.
  if (!batches_.empty()) {
    count_ = inkLabel(makeLabel(QString::number(batches_.size()), TextRole::LabelMedium), c.outline);
    count_->setObjectName(QStringLiteral("paymentsCount"));
    head->addWidget(count_);
  }
  headBox->addLayout(head);
  // Worked out once, while building: the label keeps its sum if the month ends with the column on
  // screen. A sum of 0 makes no label.
  if (const double paid = paidThisMonth(); paid > 0) {
    paid_ = inkLabel(makeLabel(QStringLiteral("Paid this month: ") + formatCurrency(paid), TextRole::LabelSmall), c.primary);
    paid_->setObjectName(QStringLiteral("paidThisMonth"));
    paid_->setStyleSheet(paid_->styleSheet() + QStringLiteral(" font-size: 10px; font-weight: 600;"));
    // 16 is the 8 px dot plus the 8 px header spacing, so this line starts under the caption and
    // not under the dot.
    paid_->setContentsMargins(16, 0, 0, 0);
    headBox->addWidget(paid_);
  }
  v->addLayout(headBox);
  v->addWidget(makeDivider());
  if (batches_.empty()) {
    empty_ = centredEmpty(QStringLiteral("No payments yet"));
    v->addWidget(empty_, 1);
    return;
  }
  list_ = rowsView(QStringLiteral("paymentRows"));
  // As with the charges, the rows point into the member, so batches_ must stay unchanged after
  // this.
  const std::vector<CardPaymentLine>* rows = &batches_;
  // Payment rows have no optional parts to tell apart here, so they all report 0.
  list_->setRows(
      int(rows->size()), [rows](int row) -> QWidget* { return new PaymentBatchRow((*rows)[size_t(row)].payment, {}); },
      [](int) { return 0; });
  list_->setAccessibleName(QStringLiteral("Payments"));
  connect(list_, &WidgetRowsView::rowTapped, this, &PaymentsColumn::openBatch);
  v->addWidget(list_, 1);
}

// Read this before the column is dropped, then pass the id to setCurrentBatch on the new one.
std::optional<QString> PaymentsColumn::currentBatchId() const {
  if (!list_ || !list_->currentIndex().isValid()) return std::nullopt;
  const int row = list_->currentIndex().row();
  if (row < 0 || row >= int(batches_.size())) return std::nullopt;
  return batches_[size_t(row)].payment.id;
}

// An id that is not listed leaves the current row as it was, and an empty column ignores the call.
void PaymentsColumn::setCurrentBatch(const QString& id) {
  if (!list_) return;
  for (size_t i = 0; i < batches_.size(); ++i)
    if (batches_[i].payment.id == id) list_->setCurrentRow(int(i));
}

double PaymentsColumn::paidThisMonth() const {
  // The month is taken from the local date of nowMs() on each call, so a later call can differ
  // from the label built earlier.
  return paymentsInMonth(batches_, QDateTime::fromMSecsSinceEpoch(nowMs()).date());
}

void PaymentsColumn::openBatch(int row) {
  // Guards the index in the same way as openCharge.
  if (row < 0 || row >= int(batches_.size())) return;
  openCardPaymentLine(this, batches_[size_t(row)]);
}

}  // namespace cw
