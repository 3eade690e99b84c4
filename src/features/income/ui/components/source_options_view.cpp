/*
 * Shows past income sources as a short scrolling list and passes the tapped one to a callback.
 * filterSourceOptions narrows the candidates first; the view then builds one row for each option
 * it is given and does not filter again. A changed search text therefore needs a new view.
 */
#include "features/income/ui/components/source_options_view.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/income/income_form_models.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QString SourceOptionsView::typeLabel(const QString& key) { return paycheckIncomeTypeLabel(key); }

QString SourceOptionsView::detailLine(const IncomePrefill& o) {
  QString line = typeLabel(o.incomeType) + QStringLiteral(" · Net ") + formatCurrency(o.net);
  // Gross appears only when it is more than a cent away from net: 2,400 against 1,900 adds it,
  // while 1,900.004 against 1,900 does not.
  if (std::abs(o.gross - o.net) > 0.01) line += QStringLiteral(" · Gross ") + formatCurrency(o.gross);
  return line;
}

std::vector<IncomePrefill> filterSourceOptions(const std::vector<IncomePrefill>& all, const QString& typed) {
  // Blanks around the typed text are ignored, so " ac " finds "Acme". Matches keep the order of
  // the input.
  const QString needle = typed.trimmed().toLower();
  if (needle.isEmpty()) return all;
  std::vector<IncomePrefill> out;
  for (const auto& o : all)
    if (o.incomeSource.toLower().contains(needle)) out.push_back(o);
  return out;
}

SourceOptionsView::SourceOptionsView(std::vector<IncomePrefill> options,
                                     std::function<void(const IncomePrefill&)> onPicked, QWidget* parent)
    : QFrame(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("sourceOptions"));
  const ColorScheme& c = appColors();
  setStyleSheet(QStringLiteral("QFrame#sourceOptions { background: %1; border: 1px solid %2; border-radius: 8px; }")
                    .arg(cssColor(c.surfaceContainer), cssColor(c.outlineVariant)));
  setMaximumHeight(220);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (size_t i = 0; i < options_.size(); ++i) {
    if (i > 0) rows->addWidget(makeDivider());
    auto* row = new CardFrame;
    row->setObjectName(QStringLiteral("sourceOption"));
    row->setRadius(0);
    row->setFill(Qt::transparent);
    auto* texts = new QVBoxLayout(row);
    texts->setContentsMargins(12, 8, 12, 8);
    texts->setSpacing(2);
    auto* name = makeLabel(options_[i].incomeSource, TextRole::BodyMedium);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    texts->addWidget(name);
    texts->addWidget(makeLabel(detailLine(options_[i]), TextRole::BodySmall, true));
    // Each row's closure holds its own copy of the option, so a tap does not depend on an index or
    // reference into options_.
    const IncomePrefill option = options_[i];
    row->setOnTap([onPicked, option] {
      if (onPicked) onPicked(option);
    });
    // Neither the rows nor the scroll area take focus, so a click here leaves the keyboard with
    // the field being typed in.
    row->setFocusPolicy(Qt::NoFocus);
    rows->addWidget(row);
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(list);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  outer->addWidget(scroll);
  // The extra 2 covers the one-pixel margins above and below. Rows 150 high give a minimum of 152;
  // rows 400 high stop at 220, the maximum set above, and scroll.
  setMinimumHeight(std::min(220, list->sizeHint().height() + 2));
}

}  // namespace cw
