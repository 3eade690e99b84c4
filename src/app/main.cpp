#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include "shared/utils/app_version.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/theme.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Coinwren"));
  QApplication::setOrganizationName(QStringLiteral("Coinwren"));
  cw::AppVersion::init();
  cw::applyTheme(app);
  QApplication::setWindowIcon(cw::appIcon());

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Coinwren"));
  auto* label = new QLabel(QStringLiteral("Coinwren %1").arg(cw::AppVersion::current()));
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);
  window.resize(1280, 800);
  window.show();
  return QApplication::exec();
}
