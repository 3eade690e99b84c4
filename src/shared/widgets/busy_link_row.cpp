/*
 * Shows a link row that ignores further taps while its page is open, and builds scrolling columns.
 * A tap sets the busy flag and rebuilds the row; the callback handed to the opener clears it and
 * rebuilds again.
 */
#include "shared/widgets/busy_link_row.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, const QMargins& margins) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(margins);
  column->setSpacing(0);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  return column;
}

BusyLinkRow::BusyLinkRow(MaterialIcon icon, QString label, Open open, QWidget* parent)
    : QWidget(parent), icon_(icon), label_(std::move(label)), open_(std::move(open)) {
  auto* row = new QVBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void BusyLinkRow::trigger() {
  if (busy_ || !open_) return;
  busy_ = true;
  rebuild();
  // The callback may be kept until long after this row is destroyed, so it holds a guarded
  // pointer.
  QPointer<BusyLinkRow> self(this);
  const auto done = [self] {
    if (!self) return;
    self->busy_ = false;
    self->rebuild();
  };
  if (!runReportingErrors(this, QStringLiteral("Error opening page"), [&] { open_(done); })) done();
}

void BusyLinkRow::rebuild() {
  // A tap arrives here from the old link's own handler, so that link must outlive this call.
  clearLayoutLater(layout());
  auto* link = new LinkedItemRow(icon_, label_, [this] { trigger(); }, busy_);
  link->setObjectName(QStringLiteral("linkRow"));
  layout()->addWidget(link);
}

}  // namespace cw
