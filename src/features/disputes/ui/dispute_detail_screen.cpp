/*
 * Draws one dispute from the database and lets the user change its status or export it. The
 * constructor shows a spinner, then opens a DAO and watches the row; each delivery replaces
 * dispute_, and render() rebuilds the content from it. A status button leads to markStatus(),
 * which asks for details through showResolveDialog() only when the new status is "resolved", then
 * writes through the DAO. That write leaves dispute_ alone, so new figures appear when the watch
 * delivers them. Dialog and share callbacks hold a QPointer to the screen because it may be gone
 * when they run.
 */
#include "features/disputes/ui/dispute_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/disputes/ui/dispute_parts.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/list_page_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The value takes all spare width and wraps, so the label is pinned to the top to stay level with
// the value's first line. Without a color the value keeps the style makeLabel gave it. The row is
// returned without a parent; adding it to a layout gives it one.
QWidget* disputeDetailRow(const QString& label, const QString& value, std::optional<QColor> color = {},
                          bool bold = false) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("disputeRow"));
  row->setProperty("label", label);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(12);
  h->addWidget(makeLabel(label, TextRole::BodyMedium, true), 0, Qt::AlignTop);
  QLabel* v = bold ? makeBoldLabel(value, TextRole::BodyMedium) : makeLabel(value, TextRole::BodyMedium);
  v->setObjectName(QStringLiteral("disputeRowValue"));
  v->setWordWrap(true);
  v->setAlignment(Qt::AlignRight | Qt::AlignTop);
  if (color) v->setStyleSheet(QStringLiteral("color: %1;").arg(color->name()));
  h->addWidget(v, 1);
  return row;
}

// Takes over the given rows: adding them to the card's layout makes the card their parent, so a
// row must not be used in two sections.
QWidget* section(const QString& title, const QList<QWidget*>& rows) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("disputeSection"));
  box->setProperty("title", title);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  QLabel* head = makeBoldLabel(title, TextRole::TitleSmall);
  head->setWordWrap(true);
  column->addWidget(head);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("disputeCard"));
  // The selector names the card because QLabel derives from QFrame; a bare QFrame rule would also
  // paint this background and radius on each label inside.
  card->setStyleSheet(QStringLiteral("QFrame#disputeCard { background: %1; border-radius: 12px; }")
                          .arg(cssColor(appColors().surfaceContainerLow)));
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(16, 10, 16, 10);
  inner->setSpacing(0);
  for (QWidget* r : rows) inner->addWidget(r);
  column->addWidget(card);
  return box;
}


}  // namespace

// render() runs before the DAO is opened so that the spinner is there while the first row is
// awaited.
DisputeDetailScreen::DisputeDetailScreen(QString disputeId, QWidget* parent)
    : QWidget(parent), id_(std::move(disputeId)) {
  setObjectName(QStringLiteral("DisputeDetailScreen"));
  page_ = new QVBoxLayout(this);
  page_->setContentsMargins(0, 0, 0, 0);
  page_->setSpacing(0);
  render();
  // While the session is locked dao_ stays empty and no watch starts. watch_ is declared after
  // dao_ in the class, so it is destroyed first and the DAO outlives the subscription.
  if (auto opened = openDisputesDao()) dao_.emplace(*opened);
  if (dao_)
    watch_ = dao_->watchDispute(id_, [this](std::optional<FinancialDisputeRecord> row) {
      // Set even when the delivered row is empty. That is how render() tells "still waiting"
      // (spinner) from "no such dispute" (message).
      loaded_ = true;
      dispute_ = std::move(row);
      render();
    });
}

// Matches the raw stored status, not the mapped one the badge shows, which is why "submitted" is
// listed beside "in-progress". A dispute can thus go from "open" to "in-progress", "resolved" and
// "closed" in turn; "closed" or an unknown status yields an empty list and no buttons.
std::vector<std::pair<QString, QString>> DisputeDetailScreen::statusActions(const QString& s) {
  if (s == u"open")
    return {{QStringLiteral("Mark as In Progress"), QStringLiteral("in-progress")},
            {QStringLiteral("Close (not an error)"), QStringLiteral("closed")}};
  if (s == u"in-progress" || s == u"submitted")
    return {{QStringLiteral("Mark as Resolved"), QStringLiteral("resolved")},
            {QStringLiteral("Close without resolution"), QStringLiteral("closed")}};
  if (s == u"resolved") return {{QStringLiteral("Close Dispute"), QStringLiteral("closed")}};
  return {};
}

// Rebuilds from scratch instead of updating labels, so no widget made here may be kept across
// calls. The state picks one of three layouts: spinner alone, app bar with the not-found message,
// or app bar with the full details.
void DisputeDetailScreen::render() {
  discardWidget(content_);
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  page_->addWidget(content_);
  if (!loaded_) {
    column->addWidget(centredInBox(new BusySpinner(32, appColors().primary)), 1);
    return;
  }
  QToolButton* menuButton = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("Export"));
  menuButton->setObjectName(QStringLiteral("disputeExportMenu"));
  QList<QWidget*> actions;
  if (dispute_) {
    auto* menu = new QMenu(menuButton);
    for (const auto& [label, format] : {std::pair{QStringLiteral("Export PDF"), QStringLiteral("PDF")},
                                        std::pair{QStringLiteral("Export CSV"), QStringLiteral("CSV")}}) {
      QAction* a = menu->addAction(label);
      a->setData(format);
      // The init-capture is needed because format is a structured binding, which C++17 lambdas
      // cannot capture by plain name.
      connect(a, &QAction::triggered, this, [this, format = format] { exportAs(format); });
    }
    menuButton->setMenu(menu);
      menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    actions << menuButton;
  } else {
    // With no dispute there is nothing to export. The button has no parent yet, so nothing else
    // would free it.
    discardWidget(menuButton);
  }
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Dispute Details"), true, actions));
  if (!dispute_) {
    QLabel* none = makeLabel(QStringLiteral("Dispute not found."), TextRole::BodyLarge);
    none->setObjectName(QStringLiteral("disputeNotFound"));
    column->addWidget(centredInBox(none), 1);
    return;
  }
  // The reference is good for this pass only: the next delivery overwrites dispute_. The handlers
  // connected below therefore capture copies of their strings.
  const FinancialDisputeRecord& d = *dispute_;
  auto* host = new QWidget;
  column->addWidget(host, 1);
  QVBoxLayout* body = addScrollColumn(host, QMargins(24, 16, 24, 24));
  body->setSpacing(16);
  body->addWidget(makeDisputeStatusBadge(d.status, true), 0, Qt::AlignLeft);
  body->addWidget(section(
      d.accountName, {disputeDetailRow(QStringLiteral("Period"),
                                       formatDate(d.windowStartMs) + QStringLiteral(" - ") + formatDate(d.windowEndMs)),
                      disputeDetailRow(QStringLiteral("Opening balance"), formatCurrency(d.snapshotABalance)),
                      disputeDetailRow(QStringLiteral("Predicted balance"), formatCurrency(d.predictedBalance)),
                      disputeDetailRow(QStringLiteral("Recorded balance"), formatCurrency(d.snapshotBBalance)),
                      disputeDetailRow(QStringLiteral("Discrepancy"), discrepancyText(d.discrepancyAmount),
                                       discrepancyColor(d.discrepancyAmount), true)}));
  QList<QWidget*> classification{disputeDetailRow(QStringLiteral("Error type"), disputeErrorTypeLabel(d.errorType))};
  if (d.userNotes) classification << disputeDetailRow(QStringLiteral("Notes"), *d.userNotes);
  body->addWidget(section(QStringLiteral("Classification"), classification));
  // Tests whether the values are set, not their size, so a recovered amount of 0 still gets its
  // row. With neither value set the whole section is left out.
  if (d.recoveredAmount || d.resolutionNotes) {
    QList<QWidget*> resolution;
    if (d.recoveredAmount)
      resolution << disputeDetailRow(QStringLiteral("Recovered"), formatCurrency(*d.recoveredAmount));
    if (d.resolutionNotes) resolution << disputeDetailRow(QStringLiteral("Notes"), *d.resolutionNotes);
    body->addWidget(section(QStringLiteral("Resolution"), resolution));
  }
  const auto buttons = statusActions(d.status);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Only a choice of two gets a filled button. "open" gives two entries, so the first is filled
    // and the second outlined; "resolved" gives one, which is outlined.
    const bool filled = i == 0 && buttons.size() > 1;
    QPushButton* b = makeButton(buttons[i].first, filled ? ButtonVariant::Filled : ButtonVariant::Outlined);
    b->setObjectName(QStringLiteral("statusAction"));
    b->setProperty("newStatus", buttons[i].second);
    connect(b, &QPushButton::clicked, this, [this, status = buttons[i].second] { markStatus(status); });
    body->addWidget(b);
  }
  body->addStretch();
}

// Does nothing until a row has been loaded. The id and new status are copied into the closure,
// since for "resolved" the write happens after this method has returned and dispute_ may have been
// replaced meanwhile.
void DisputeDetailScreen::markStatus(const QString& newStatus) {
  if (!dispute_) return;
  const QString id = dispute_->id;
  QPointer<DisputeDetailScreen> self(this);
  // A failure is logged and said; the screen keeps showing the stored row.
  auto write = [self, id, newStatus](std::optional<double> amount, std::optional<QString> notes) {
    if (!self) return;
    runReportingErrors(self, QStringLiteral("Error updating dispute"), [&] {
      // Thrown inside the runReportingErrors callback so that a missing DAO is reported in the
      // same way as a failed update.
      if (!self->dao_) throw StateError(QStringLiteral("Session is locked"));
      self->dao_->updateStatus(id, amount, notes, newStatus);
    });
  };
  if (newStatus != u"resolved") return write(std::nullopt, std::nullopt);
  // An empty answer means the dialog was cancelled and nothing is written. Saving with both fields
  // blank still gives a Resolution, holding two empty values, so the status changes anyway.
  showResolveDialog([write](std::optional<Resolution> r) {
    if (r) write(r->first, r->second);
  });
}

// onResult gets two levels of optional: the outer one is empty on cancel, the inner ones when a
// field gives no value. The overlay is returned so that a caller can reach the open dialog.
ModalOverlay* DisputeDetailScreen::showResolveDialog(std::function<void(std::optional<Resolution>)> onResult) {
  auto* content = new QWidget;
  applyDialogInputTheme(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeLabel(QStringLiteral("Amount recovered (optional)"), TextRole::LabelMedium, true));
  auto* amount = new QLineEdit;
  amount->setObjectName(QStringLiteral("recoveredAmount"));
  setLineEditPrefix(amount, QStringLiteral("$"));
  attachInputFormatters(amount, {useFormatter(ThousandsInputFormatter(false))});
  column->addWidget(amount);
  column->addWidget(makeLabel(QStringLiteral("Resolution notes (optional)"), TextRole::LabelMedium, true));
  auto* notes = new QPlainTextEdit(dispute_ ? dispute_->resolutionNotes.value_or(QString()) : QString());
  notes->setObjectName(QStringLiteral("resolutionNotes"));
  // A plain text edit would otherwise insert a tab character and hold keyboard focus.
  notes->setTabChangesFocus(true);
  // Room for three lines of text plus 26 pixels; with a line spacing of 16 that is 3 * 16 + 26 =
  // 74.
  notes->setFixedHeight(3 * notes->fontMetrics().lineSpacing() + 26);
  column->addWidget(notes);
  content->setMinimumWidth(320);
  // The dialog is given the content widget, so the fields may already be destroyed when finished
  // arrives. The handler then answers as if cancelled.
  QPointer<QLineEdit> readAmount(amount);
  QPointer<QPlainTextEdit> readNotes(notes);
  ModalOverlay* overlay = showAlertDialog(
      this, {QStringLiteral("Mark Resolved"), content,
             {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("resolveCancel")},
              {QStringLiteral("Save"), ButtonVariant::Filled, true, QStringLiteral("resolveSave")}},
             true, true});
  connect(overlay, &ModalOverlay::finished, this, [readAmount, readNotes, onResult](const QVariant& r) {
    if (!r.toBool() || !readAmount || !readNotes) return onResult(std::nullopt);
    // Notes of spaces alone count as none, while "  refunded " is stored as "refunded".
    const QString typed = readNotes->toPlainText().trimmed();
    onResult(Resolution{tryParseAmount(readAmount->text()),
                        typed.isEmpty() ? std::nullopt : std::optional<QString>(typed)});
  });
  return overlay;
}

void DisputeDetailScreen::exportAs(const QString& format) {
  if (!dispute_) return;
  // Taken before consent is asked, so a row change while the dialog is open does not alter what is
  // exported.
  const DisputeExportData exported = DisputeExportData::fromRecord(*dispute_);
  QPointer<DisputeDetailScreen> self(this);
  showExportConsentDialog(this, format, [self, exported, format](bool yes) {
    if (!yes || !self) return;
    shareDisputeExport(self, exported, format, [self](std::optional<QString> error) {
      // The share reports failure as text, possibly after the screen has closed. Rethrowing it
      // here sends it down the same reporting path as a failed status update.
      if (self && error)
        runReportingErrors(self, QStringLiteral("Error exporting"), [&] { throw StateError(*error); });
    });
  });
}

}  // namespace cw
