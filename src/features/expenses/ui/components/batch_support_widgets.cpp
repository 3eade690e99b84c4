/*
 * Shows a list of charges beside or below a detail card and rebuilds itself when its data, its
 * selection or its width class changes. refresh() reads the data, toggle() and clearSelection()
 * change the selection, and resizeEvent() switches the layout. They all end in rebuild(), which
 * makes a new content widget and moves the card and, where possible, the list into it. The
 * constructor sets up only an empty root layout, so nothing shows before the first rebuild. Taps
 * and card callbacks go through zero timers, because a rebuild may delete the widget that sent
 * them.
 */
#include "features/expenses/ui/components/batch_support_widgets.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "features/expenses/payment_batch_logic.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/expenses/ui/components/batch_detail_card.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kBatchSupportListWidth = 340;
constexpr int kDetailMaxWidth = 520;

std::optional<CcChargeRow> findCharge(const std::vector<CcChargeRow>& charges, const QString& id) {
  for (const CcChargeRow& c : charges)
    if (c.id == id) return c;
  return std::nullopt;
}

}  // namespace

void layoutPaymentScreen(QWidget* screen, QWidget* appBar, BatchChargesBody* body) {
  auto* column = new QVBoxLayout(screen);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar);
  column->addWidget(makeDivider());
  column->addWidget(body, 1);
}

BatchChargesBody::BatchChargesBody(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("BatchChargesBody"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
}

void BatchChargesBody::refresh() {
  try {
    charges_ = parts_.load ? parts_.load() : std::vector<CcChargeRow>{};
    placed_ = parts_.placed ? parts_.placed() : QHash<QString, double>{};
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading cleared charges"), e);
    // Both are cleared even when only placed() threw, so new charges never appear with old placed
    // amounts. The empty list also makes rebuild() drop the selection.
    charges_.clear();
    placed_.clear();
  }
  rebuild();
}

void BatchChargesBody::toggle(const CcChargeRow& charge) {
  if (selected_ && selected_->id == charge.id)
    selected_.reset();
  else
    selected_ = charge;
  rebuild();
}

void BatchChargesBody::clearSelection() {
  selected_.reset();
  rebuild();
}

void BatchChargesBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Only crossing the breakpoint rebuilds: going from 819 to 820 does, from 820 to 900 does not.
  const bool wide = e->size().width() >= kBatchWideBreakpoint;
  if (wide != wide_) {
    wide_ = wide;
    rebuild();
  }
}

// Brings card_ in line with selected_: no card without a selection, the same card with new data
// while the id is unchanged, a new card otherwise. card_ is a QPointer, so each delete also sets
// it to null.
void BatchChargesBody::syncCard() {
  if (!selected_) {
    delete card_;
    return;
  }
  if (card_ && card_->chargeId() == selected_->id) {
    card_->setCharge(*selected_);
    return;
  }
  delete card_;
  QPointer<BatchChargesBody> self(this);
  card_ = new ChargeDetailInlineCard(
      *selected_,
      [self] {
        if (self) QTimer::singleShot(0, self, [self] { if (self) self->clearSelection(); });
      },
      [self] {
        if (self) QTimer::singleShot(0, self, [self] { if (self) self->refresh(); });
      });
}

void BatchChargesBody::rebuild() {
  // The held selection follows the list: a fresh copy replaces it, a charge
  // that left the list clears it, just after this build.
  if (selected_ && !resyncQueued_) {
    const std::optional<CcChargeRow> found = findCharge(charges_, selected_->id);
    // True when the row is gone and also when its data changed. After the timer's rebuild the
    // copies match or nothing is selected, so no further timer follows.
    if (found != selected_) {
      resyncQueued_ = true;
      QPointer<BatchChargesBody> self(this);
      QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->resyncQueued_ = false;
        if (self->selected_) self->selected_ = findCharge(self->charges_, self->selected_->id);
        self->rebuild();
      });
    }
  }
  syncCard();
  // The card is a child of the old content and would be deleted with it, so it is taken out first.
  if (card_) card_->setParent(nullptr);
  // The same rows stay, so a changed selection fades instead of jumping.
  const bool keepList = list_ && listCharges_ == charges_ && listPlaced_ == placed_ && listWide_ == wide_;
  if (keepList)
    list_->setParent(nullptr);
  else
    delete list_;
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // The old summary goes with the old content. summary() stays null unless the wide layout without
  // a card builds a new one.
  summary_ = nullptr;
  const std::optional<QString> selectedId = selected_ ? std::optional<QString>(selected_->id) : std::nullopt;
  QPointer<BatchChargesBody> self(this);
  // The timer holds its own copy of the charge, as the tapped row may be gone when it fires.
  auto onTap = [self](const CcChargeRow& charge) {
    if (self) QTimer::singleShot(0, self, [self, charge] { if (self) self->toggle(charge); });
  };
  const QColor divider = appColors().outlineVariant;

  auto* content = new QWidget;
  content_ = content;
  if (wide_) {
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!keepList) list_ = new ChargesList(charges_, placed_, selectedId, onTap, divider, true);
    list_->setFixedWidth(kBatchSupportListWidth);
    row->addWidget(list_);
    row->addWidget(makeDivider(Qt::Vertical));
    auto* right = new QWidget;
    right->setMaximumWidth(kDetailMaxWidth);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (parts_.addHeader) parts_.addHeader(column, true);
    if (card_) {
      auto* scroll = makeScrollArea(card_);
      column->addWidget(scroll, 1);
    } else {
      summary_ = new BatchCategorySummary(charges_, placed_, parts_.summaryFooter ? parts_.summaryFooter() : nullptr);
      column->addWidget(summary_, 1);
    }
    auto* rightHost = new QHBoxLayout;
    rightHost->addStretch();
    // The column takes the free width up to its maximum of 520. What is left goes to the two
    // stretches, which centre it.
    rightHost->addWidget(right, 100);
    rightHost->addStretch();
    row->addLayout(rightHost, 1);
  } else {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (parts_.addHeader) parts_.addHeader(column, false);
    if (card_) column->addWidget(card_);
    if (!keepList) list_ = new ChargesList(charges_, placed_, selectedId, onTap, divider, false);
    column->addWidget(list_);
    column->addStretch();
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(makeScrollArea(inner));
  }
  // A new list got the selection in its constructor, while a kept one still shows the previous
  // selection.
  if (keepList)
    for (BatchChargeRow* r : list_->rows()) r->setSelected(selectedId && *selectedId == r->charge().id);
  // Remembered for the next rebuild, which keeps the list only if all three are unchanged.
  listCharges_ = charges_;
  listPlaced_ = placed_;
  listWide_ = wide_;
  root_->addWidget(content);
}

}  // namespace cw
