/*
 * Turns an account's snapshot summary into an icon and a rich-text verdict, and builds the slim
 * strip over the recent rows. load() drops the old reconciliation and queues a new one for a later
 * turn; rebuild() draws from the summary and whatever result is there, so a changed summary shows
 * first without hints and again once the queued run is done. The constructor and setSummary() call
 * load() before rebuild(), and setSummary() skips load() when the compared figures are unchanged.
 * loadSeq_ ties a queued run to the load() that asked for it.
 */
#include "features/expenses/ui/components/snapshot_check_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kMatchGreen = 0xFF388E3C;
constexpr QRgb kMismatchOrange = 0xFFEF6C00;

// Escapes each text before styling it, since the label reads rich text and a name with an
// ampersand or angle bracket would be taken as markup. A bold accent span on a match gets
// "font-weight:700;color:#388e3c;", a plain span gets no tag at all.
QString spansHtml(const CheckLine& line, const QColor& accent) {
  const ColorScheme& c = appColors();
  QString html;
  for (const CheckSpan& s : line.spans) {
    QString style;
    if (s.bold) style += QStringLiteral("font-weight:700;");
    if (s.tone == CheckSpan::Tone::accent) style += QStringLiteral("color:%1;").arg(accent.name());
    if (s.tone == CheckSpan::Tone::muted) style += QStringLiteral("color:%1;").arg(c.onSurfaceVariant.name());
    const QString text = s.text.toHtmlEscaped();
    html += style.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
  }
  return html;
}

}  // namespace

SnapshotCheckLine::SnapshotCheckLine(QString accountId, AccountSnapshotSummary summary, QWidget* parent)
    : QWidget(parent), accountId_(std::move(accountId)), summary_(std::move(summary)) {
  setObjectName(QStringLiteral("SnapshotCheckLine"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, appColors().surfaceContainerLow);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(8);
  icon_ = new QLabel;
  icon_->setFixedSize(16, 16);
  row->addWidget(icon_, 0, Qt::AlignTop);
  label_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  label_->setObjectName(QStringLiteral("snapshotCheckText"));
  label_->setTextFormat(Qt::RichText);
  row->addWidget(label_, 1);
  load();
  rebuild();
}

void SnapshotCheckLine::setSummary(const QString& accountId, const AccountSnapshotSummary& summary) {
  // Must be worked out before the members are overwritten below. If nothing changed, the result in
  // hand still fits and only the text is drawn again.
  const bool same = accountId == accountId_ && summary.snapshotBalance == summary_.snapshotBalance &&
                    summary.snapshotDateMs == summary_.snapshotDateMs &&
                    predictedSnapshotBalance(summary) == predictedSnapshotBalance(summary_);
  accountId_ = accountId;
  summary_ = summary;
  if (!same) load();
  rebuild();
}

void SnapshotCheckLine::load() {
  // Numbers this request. Two loads in one turn queue runs 1 and 2; loadSeq_ is then 2, so run 1
  // returns without reading the database.
  const quint64 seq = ++loadSeq_;
  result_.reset();
  if (!AppSession::current() || !summary_.priorSnapshotBalance) return;
  // The reconciliation reads the account's last 30 days: its result comes
  // on a later turn, the line shows without hints until then.
  QPointer<SnapshotCheckLine> self(this);
  QTimer::singleShot(0, this, [self, seq] {
    if (!self || seq != self->loadSeq_) return;
    // Looked up again because the session may have ended between the queueing and this turn.
    AppSession* session = AppSession::current();
    if (!session) return;
    // Counts runs that were started, so one that throws below is counted too.
    ++self->runs_;
    try {
      self->result_ = dashboardSnapshotReport(session->database()).reconcileAccountSnapshots(self->accountId_);
    } catch (const std::exception& e) {
      // A failed check leaves the line without hints.
      AppErrorLogger::log(QStringLiteral("Error checking snapshots"), e);
      // result_ is still empty from load(), so the text drawn right after it stays on screen.
      return;
    }
    self->rebuild();
  });
}

void SnapshotCheckLine::rebuild() {
  line_ = snapshotCheckLine(summary_, result_);
  if (line_.kind == CheckLineKind::none) {
    setVisibleInPlace(this, false);
    return;
  }
  // The match look is the starting point; the other kinds replace both glyph and colour. The
  // colour also becomes the accent of the text.
  MaterialIcon glyph = MaterialIcon::CheckCircleOutline;
  QColor colour(kMatchGreen);
  if (line_.kind == CheckLineKind::mismatch) {
    glyph = MaterialIcon::ErrorOutline;
    colour = QColor(kMismatchOrange);
  } else if (line_.kind == CheckLineKind::timing) {
    glyph = MaterialIcon::Schedule;
    colour = appColors().primary;
  } else if (line_.kind == CheckLineKind::nothingYet) {
    glyph = MaterialIcon::InfoOutline;
    colour = appColors().onSurfaceVariant;
  }
  icon_->setPixmap(materialPixmap(glyph, 16, colour, devicePixelRatioF()));
  label_->setText(spansHtml(line_, colour));
  setVisibleInPlace(this, true);
}

RecentModeBanner::RecentModeBanner(LedgerKind kind, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RecentModeBanner"));
  // LedgerKind is empty for all types, false for expenses and true for income. Income leaves
  // before any layout or text is made, so text() stays empty.
  if (kind && *kind) {
    hide();
    setFixedHeight(0);
    return;
  }
  const ColorScheme& c = appColors();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.surfaceContainerLow);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(6);
  row->addWidget(new IconView(ledgericons::History, 14, c.outline));
  text_ = kind ? QStringLiteral("Most recent 100 expenses") : QStringLiteral("Most recent 100 transactions (all types)");
  auto muted = [&c](const QString& t) {
    QLabel* l = makeLabel(t, TextRole::LabelSmall);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    return l;
  };
  row->addWidget(muted(text_));
  row->addStretch(1);
  row->addWidget(muted(QStringLiteral("Tap calendar to browse by month")));
}

QString RecentModeBanner::text() const { return text_; }

}  // namespace cw
