/*
 * Shows short messages over the bottom of a window and turns exceptions from an action into such
 * messages. Snackbar::show hides the visible bar, builds a new child of the context's window,
 * places it and may start a timer that removes it. The error wrapper catches, logs, and then takes
 * the same path with the error's text.
 */
#include "shared/widgets/error_snackbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "core/error_logger.h"
#include "base/errors.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/theme.h"

namespace cw {

Snackbar::Snackbar(QWidget* window, const QString& text) : QFrame(window) {
  setObjectName(QStringLiteral("cwSnackbar"));
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  label_ = new QLabel(text);
  // Messages carry user-typed names: never read as markup.
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  row->addWidget(label_, 1);
  // A bar sits in no layout, so it watches the window's resizes to place itself again.
  window->installEventFilter(this);
  // Read as an alert from its first showing on.
  announceMessage(this, text);
}

Snackbar* Snackbar::current(const QWidget* window) {
  for (QObject* child : window->children()) {
    // A replaced bar stays a child until its deferred deletion runs; the visibility test skips it.
    if (auto* bar = qobject_cast<Snackbar*>(child); bar && bar->isVisible()) return bar;
  }
  return nullptr;
}

Snackbar* Snackbar::show(QWidget* context, const QString& text, int durationMs) {
  QWidget* window = context->window();
  if (Snackbar* old = current(window)) {
    old->hide();
    old->deleteLater();
  }
  auto* bar = new Snackbar(window, text);
  bar->place();
  // The static show hides QWidget's own, so the base class is named.
  bar->QFrame::show();
  bar->raise();
  announceMessage(bar, text);
  // A duration of 0 or less keeps the bar until it is dismissed or replaced.
  if (durationMs > 0)
    QTimer::singleShot(durationMs, bar, [bar] {
      // The bar is the timer's context: if it is deleted earlier, this never runs.
      bar->hide();
      bar->deleteLater();
    });
  return bar;
}

QString Snackbar::text() const { return label_->text(); }

void Snackbar::place() {
  const QRect area = parentWidget()->rect();
  // A window 1000 wide gives a bar of 560 at x 220; one 400 wide gives 368 at x 16.
  const int width = std::min(area.width() - 32, 560);
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry((area.width() - width) / 2, area.height() - height - 16, width, height);
}

bool Snackbar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parent() && e->type() == QEvent::Resize) place();
  return QFrame::eventFilter(watched, e);
}

void showSnackbar(QWidget* context, const QString& text) { Snackbar::show(context, text); }

bool runReportingErrors(QWidget* context, const QString& what, const std::function<void()>& action) {
  return runReportingErrors(context, what, what, action);
}

bool runReportingErrors(QWidget* context, const QString& logContext, const QString& what,
                        const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    if (!logContext.isEmpty()) AppErrorLogger::log(logContext, e);
    if (context) showSnackbar(context, what + QStringLiteral(": ") + errorMessage(e));
    return false;
  }
}

void showSuccessSnackbar(QWidget* context) {
  Snackbar::show(context, QObject::tr("Copied. Clear your clipboard after saving this key."));
}

}  // namespace cw
