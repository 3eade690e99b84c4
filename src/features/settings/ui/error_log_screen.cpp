#include "features/settings/ui/error_log_screen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTextLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/error_log_dao.h"
#include "base/errors.h"
#include "features/settings/error_log_text.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/settings_services.h"
#include "shared/widgets/settings_support.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kErrorLogSweepIcon = settings_icons::glyph(0xe16c);  // delete_sweep

QFont monospace(int px) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(px);
  return f;
}

// Wrapped text of at most two lines, the second elided when more follows.
class TwoLineLabel : public QLabel {
 public:
  explicit TwoLineLabel(const QString& text) : full_(text) {
    setAccessibleName(text);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    compose(300);
  }
 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    compose(width());
  }

 private:
  void compose(int w) {
    const QFontMetrics fm = fontMetrics();
    QStringList out;
    QTextLayout layout(full_, font());
    layout.beginLayout();
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(w);
      if (out.size() == 1) {
        out.append(fm.elidedText(full_.mid(line.textStart()).simplified(), Qt::ElideRight, w));
        break;
      }
      out.append(full_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const QString shown = out.join(u'\n');
    if (shown != text()) setText(shown);
    const int h = static_cast<int>(std::max<qsizetype>(1, out.size())) * fm.lineSpacing();
    if (h != height()) setFixedHeight(h);
  }

  QString full_;
};

// One entry: a red error icon, the title, the message preview and the stamp.
class ErrorTile : public QWidget {
 public:
  ErrorTile(const ErrorLogData& row, std::function<void()> onTap) : onTap_(std::move(onTap)) {
    const ColorScheme& c = appColors();
    setObjectName(QStringLiteral("errorTile"));
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(16);
    line->addWidget(new IconView(MaterialIcon::ErrorOutline, 24, c.error), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = makeLabel(errorLogTitle(row), TextRole::BodyLarge);
    title->setObjectName(QStringLiteral("errorTitle"));
    texts->addWidget(title);
    auto* message = new TwoLineLabel(errorLogPreview(row.message));
    message->setObjectName(QStringLiteral("errorMessage"));
    setTextRole(message, TextRole::BodyMedium);
    texts->addWidget(message);
    QLabel* stamp = makeLabel(formatErrorTimestamp(row.occurredAt), TextRole::BodySmall, true);
    stamp->setObjectName(QStringLiteral("errorStamp"));
    texts->addWidget(stamp);
    line->addLayout(texts, 1);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// The detail sheet's body: a handle that drags its height between the bounds.
class DetailSheet : public QWidget {
 public:
  DetailSheet(const ErrorLogData& row, int windowHeight) : windowHeight_(windowHeight) {
    setObjectName(QStringLiteral("errorDetail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    handle_ = makeDragHandle();
    handle_->setCursor(Qt::SizeVerCursor);
    handle_->installEventFilter(this);
    column->addWidget(handle_, 0, Qt::AlignHCenter);
    auto* body = new QWidget;
    QVBoxLayout* content = addScrollColumn(body, QMargins(20, 12, 20, 20));
    content->setSpacing(8);
    QLabel* title = makeBoldLabel(errorLogTitle(row), TextRole::TitleMedium);
    title->setObjectName(QStringLiteral("detailTitle"));
    content->addWidget(title);
    content->addWidget(makeLabel(formatErrorTimestamp(row.occurredAt), TextRole::BodySmall, true));
    content->addWidget(makeDivider());
    content->addWidget(makeBoldLabel(QStringLiteral("Message"), TextRole::LabelLarge));
    content->addWidget(monoText(row.message, 12, QStringLiteral("detailMessage")));
    const QString trace = row.stackTrace.value_or(QString());
    if (!trace.isEmpty()) {
      content->addWidget(makeBoldLabel(QStringLiteral("Stack Trace"), TextRole::LabelLarge));
      content->addWidget(monoText(trace, 11, QStringLiteral("detailTrace")));
    }
    content->addStretch(1);
    column->addWidget(body, 1);
    setFraction(ErrorLogScreen::kSheetInitial);
  }

  double fraction() const { return fraction_; }
  void setFraction(double f) {
    fraction_ = std::clamp(f, ErrorLogScreen::kSheetMin, ErrorLogScreen::kSheetMax);
    setFixedHeight(static_cast<int>(windowHeight_ * fraction_));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != handle_) return false;
    if (e->type() == QEvent::MouseButtonPress) {
      dragFrom_ = static_cast<QMouseEvent*>(e)->globalPosition().y();
      startFraction_ = fraction_;
      return true;
    }
    if (e->type() == QEvent::MouseMove && dragFrom_) {
      const double dy = static_cast<QMouseEvent*>(e)->globalPosition().y() - *dragFrom_;
      setFraction(startFraction_ - dy / std::max(1, windowHeight_));
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) dragFrom_.reset();
    return false;
  }

 private:
  static QLabel* monoText(const QString& text, int px, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(monospace(px));
    return label;
  }

  int windowHeight_;
  double fraction_ = ErrorLogScreen::kSheetInitial;
  QFrame* handle_;
  std::optional<double> dragFrom_;
  double startFraction_ = 0;
};

}  // namespace

ErrorLogScreen::ErrorLogScreen(QWidget* parent) : QWidget(parent), dao_(sessionDao<ErrorLogDao>()) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("errorLogScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QToolButton* clear = makeIconButton(kErrorLogSweepIcon, QStringLiteral("Clear All"));
  clear->setObjectName(QStringLiteral("errorLogClear"));
  connect(clear, &QToolButton::clicked, this, &ErrorLogScreen::clearAll);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Error Log"), true, {clear}));

  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("errorLogProgress")));

  empty_ = new QWidget;
  empty_->setObjectName(QStringLiteral("errorLogEmpty"));
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new IconView(MaterialIcon::CheckCircle, 64, c.outline), 0, Qt::AlignHCenter);
  emptyColumn->addWidget(makeLabel(QStringLiteral("No errors logged"), TextRole::BodyLarge, true), 0,
                         Qt::AlignHCenter);
  emptyColumn->addStretch(1);
  stack_->addWidget(empty_);

  listPage_ = new QWidget;
  listPage_->setObjectName(QStringLiteral("errorLogList"));
  list_ = addScrollColumn(listPage_, QMargins(0, 0, 0, 0));
  stack_->addWidget(listPage_);
  column->addWidget(body, 1);

  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(16, 8, 16, 16);
  QPushButton* email = makeButton(QStringLiteral("Email to Support"), ButtonVariant::Filled);
  email->setObjectName(QStringLiteral("errorLogEmail"));
  email->setIcon(materialIcon(MaterialIcon::Mail, c.onPrimary));
  connect(email, &QPushButton::clicked, this, &ErrorLogScreen::emailSupport);
  foot->addWidget(email, 1);
  column->addLayout(foot);

  watch_ = dao_.watchRecentErrors([this](std::vector<ErrorLogData> rows) { apply(std::move(rows)); });
}

void ErrorLogScreen::apply(std::vector<ErrorLogData> rows) {
  rows_ = std::move(rows);
  loaded_ = true;
  clearLayoutLater(list_);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) list_->addWidget(makeDivider());
    const ErrorLogData row = rows_[i];
    list_->addWidget(new ErrorTile(row, [this, row] { showDetail(row); }));
  }
  list_->addStretch(1);
  stack_->setCurrentWidget(rows_.empty() ? empty_ : listPage_);
}

ModalOverlay* ErrorLogScreen::showDetail(const ErrorLogData& row) {
  QWidget* top = window();
  auto* sheet = new DetailSheet(row, top ? top->height() : height());
  return ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
}

void ErrorLogScreen::clearAll() {
  // No question asked: only entries older than 90 days go.
  if (!runReportingErrors(this, QStringLiteral("Error clearing the error log"), [this] { dao_.deleteOlderThan90Days(); }))
    return;
  Snackbar::show(this, QStringLiteral("Error log cleared"), kSnackMs);
}

void ErrorLogScreen::emailSupport() {
  QString body;
  if (!runReportingErrors(this, QStringLiteral("Error reading the error log"),
                          [this, &body] { body = errorLogMailBody(dao_.getRecentErrors()); }))
    return;
  const QUrl link = errorLogMailLink(settingsServices().supportAddress, body);
  Launcher* launcher = settingsServices().launcher;
  if (!launcher || launcher->openLink(link)) Snackbar::show(this, QStringLiteral("Could not open email client"), kSnackMs);
}

void registerErrorLogScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("ErrorLogScreen"),
                            [](const RouteArgs&) -> QWidget* { return new ErrorLogScreen; });
}

}  // namespace cw
