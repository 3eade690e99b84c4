#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/expenses/ui/components/batch_detail_card.h"

class QVBoxLayout;

namespace cw {

// The payment screens switch to two columns from this body width on.
inline constexpr int kBatchWideBreakpoint = 820;

// The body both payment screens share: the cleared charges with the
// selection, the category summary and the inline charge card, laid out by
// the width the body itself receives. The screen supplies what goes above.
class BatchChargesBody : public QWidget {
  Q_OBJECT
 public:
  struct Parts {
    // The charges, read once per load.
    std::function<std::vector<CcChargeRow>()> load;
    // What the payment placed on each of them, by charge id, read with them.
    std::function<QHash<QString, double>()> placed;
    // Widgets the screen puts first: in the right column when wide, at the
    // top of the one scrolling column when narrow.
    std::function<void(QVBoxLayout* column, bool wide)> addHeader;
    // Under the summary's total (wide only); may be empty.
    std::function<QWidget*()> summaryFooter;
  };

  explicit BatchChargesBody(Parts parts, QWidget* parent = nullptr);

  void refresh();
  void rebuild();
  // Selects the charge, or clears the selection when it is the one selected.
  void toggle(const CcChargeRow& charge);
  void clearSelection();

  bool isWide() const { return wide_; }
  const std::vector<CcChargeRow>& charges() const { return charges_; }
  const std::optional<CcChargeRow>& selected() const { return selected_; }
  ChargeDetailInlineCard* inlineCard() const { return card_; }
  ChargesList* list() const { return list_; }
  BatchCategorySummary* summary() const { return summary_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void syncCard();

  Parts parts_;
  std::vector<CcChargeRow> charges_;
  QHash<QString, double> placed_;
  std::optional<CcChargeRow> selected_;
  bool wide_ = false;
  bool resyncQueued_ = false;
  QPointer<ChargeDetailInlineCard> card_;
  QPointer<QWidget> content_;
  QPointer<ChargesList> list_;
  std::vector<CcChargeRow> listCharges_;  // what list_ was built from
  QHash<QString, double> listPlaced_;
  bool listWide_ = false;
  QPointer<BatchCategorySummary> summary_;
  QVBoxLayout* root_;
};

// A payment screen: its title bar, a divider, and the body filling the rest.
void layoutPaymentScreen(QWidget* screen, QWidget* appBar, BatchChargesBody* body);

}  // namespace cw
