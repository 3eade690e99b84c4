// Preloaded (LD_PRELOAD) into the real program by the start-up test: waits
// for the first screen's error, notes what it shows, presses Retry once,
// notes it again and closes the window as a user would. The notes go as JSON
// to $COINWREN_START_PROBE_OUT, with a picture of the screen beside them.
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel* shownStartError() {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label && label->objectName() == QLatin1String("bootstrapError") && label->isVisible() && !label->text().isEmpty())
      return label;
  }
  return nullptr;
}

void watchTheFirstScreen() {
  const QString out = qEnvironmentVariable("COINWREN_START_PROBE_OUT");
  if (out.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, out, ticks = 0]() mutable {
    const auto write = [&out](const QJsonObject& notes) {
      QFile file(out);
      if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(notes).toJson());
    };
    if (++ticks > 1200) {  // a minute
      timer->stop();
      write({{QStringLiteral("timeout"), true}});
      QCoreApplication::exit(3);
      return;
    }
    QLabel* error = shownStartError();
    if (!error) return;
    timer->stop();
    QJsonObject notes{{QStringLiteral("first"), error->text()}};
    auto* retry = error->window()->findChild<QPushButton*>(QStringLiteral("bootstrapRetry"));
    notes.insert(QStringLiteral("retryShown"), retry && retry->isVisible());
    error->window()->grab().save(out + QStringLiteral(".png"));
    if (retry) retry->click();
    QLabel* again = shownStartError();
    notes.insert(QStringLiteral("afterRetry"), again ? again->text() : QString());
    write(notes);
    error->window()->close();
  });
  timer->start(50);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheFirstScreen)
