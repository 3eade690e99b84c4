/*
 * Shows four totals from the provider as a row of tiles. The first rebuild() creates the tiles and
 * later ones only write new values and captions into them, so tiles_ and the figures list must
 * keep the same order and length. A change from the provider goes through rebuildSoon_, while the
 * constructor rebuilds directly so that the tiles exist at once. values() and valueColor() read
 * back what the tiles display, not what the provider holds.
 */
#include "features/expenses/ui/components/transactions_summary_strip.h"

#include <QVBoxLayout>

#include "core/schedule/bills_overview_models.h"
#include "features/expenses/transactions_summary_provider.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

// Put before the two charge figures, which are formatted as the provider gives them.
const QString kStripMinus = QStringLiteral("\u2212 ");

}  // namespace

TransactionsSummaryStrip::TransactionsSummaryStrip(TransactionsSummaryProvider* provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("TransactionsSummaryStrip"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  if (provider_) connect(provider_, &TransactionsSummaryProvider::changed, this, [this] { rebuildSoon_.request(); });
  rebuild();
}

void TransactionsSummaryStrip::rebuild() {
  const ColorScheme& c = appColors();
  // Without a provider, or after it is destroyed and the QPointer has become null, each figure
  // falls back to 0.
  const double tab = provider_ ? provider_->bankTab() : 0;
  const double pending = provider_ ? provider_->pendingTotal() : 0;
  const double billed = provider_ ? provider_->billedTotal() : 0;
  const double effective = provider_ ? provider_->effectiveAvailable() : 0;
  const double credit = provider_ ? provider_->creditTotal() : 0;
  // Beside pending and billed charges, a credit says why the effective
  // figure is more than they leave.
  QString effectiveCaption = QStringLiteral("TAB \u2212 active card charges");
  if (credit > schedule::kCardOwedCents)
    effectiveCaption += QStringLiteral(", after ") + formatCurrency(credit) + QStringLiteral(" card credit");
  // A bank figure of exactly 0 is still green. The effective figure has a colour of its own only
  // below 0; otherwise it passes none and leaves the choice to the tile.
  const std::vector<StatTileData> figures = {
      {QStringLiteral("Bank TAB"), formatCurrency(tab), QStringLiteral("before card charges"), nullptr,
       tab >= 0 ? QColor(kBankTabGreen) : c.error, false},
      {QStringLiteral("Card charges pending"), kStripMinus + formatCurrency(pending), QStringLiteral("unconfirmed"),
       nullptr, c.error, false},
      {QStringLiteral("Billed, awaiting payment"), kStripMinus + formatCurrency(billed),
       QStringLiteral("on a statement"), nullptr, c.error, false},
      {QStringLiteral("Effective available"), formatCurrency(effective), effectiveCaption,
       nullptr, effective < 0 ? std::optional<QColor>(c.error) : std::nullopt, true}};
  // The figures arrive one by one: the tiles stay and take each new value.
  if (row_) {
    for (size_t i = 0; i < tiles_.size(); ++i) {
      // The colour goes along with the value because a new figure can cross zero.
      tiles_[i]->setValue(figures[i].value, figures[i].valueColor);
      tiles_[i]->setCaption(figures[i].caption);
    }
    return;
  }
  // Reached on the first run only. tiles_ keeps the typed pointers for later updates, and the
  // second list is the one StatTileRow takes over.
  std::vector<QWidget*> tiles;
  for (const StatTileData& d : figures) {
    tiles_.push_back(new StatTile(d));
    tiles.push_back(tiles_.back());
  }
  row_ = new StatTileRow(std::move(tiles), kBreakWidth);
  layout()->addWidget(row_);
}

QStringList TransactionsSummaryStrip::values() const {
  QStringList out;
  if (!row_) return out;
  for (const StatTile* t : row_->findChildren<StatTile*>()) out << t->valueLabel()->text();
  return out;
}

QColor TransactionsSummaryStrip::valueColor(int tile) const {
  const QList<StatTile*> tiles = row_ ? row_->findChildren<StatTile*>() : QList<StatTile*>{};
  if (tile < 0 || tile >= tiles.size()) return {};
  // The tile sets its value colour in its style sheet.
  const QString sheet = tiles[tile]->valueLabel()->styleSheet();
  const int at = sheet.indexOf(QLatin1String("color: "));
  if (at < 0) return {};
  // "color: " is seven characters and so is a "#RRGGBB" value: in "color: #2E9D47;" the match is
  // at 0 and mid(7, 7) gives "#2E9D47". The first match counts, so the text colour has to come
  // before any "background-color: ". An index out of range or a sheet without a colour gives an
  // invalid QColor.
  return QColor(sheet.mid(at + 7, 7));
}

}  // namespace cw
