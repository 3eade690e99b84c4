/*
 * Gives settings screens their configuration and two ready-made widgets. sessionConfig() looks the
 * session up at each call, so it follows a change of session.
 */
#include "shared/widgets/settings_support.h"

#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

AppConfigDao& sessionConfig() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return session->database().dao<AppConfigDao>();
}

QWidget* makeCentredSpinner(const QString& objectName) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  // Equal stretches above and below keep the spinner in the middle at any height.
  column->addStretch(1);
  auto* spinner = new BusySpinner(36, appColors().primary);
  spinner->setObjectName(objectName);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

QLabel* makeSettingsCaption(const QString& text) {
  QLabel* label = makeBoldLabel(text.toUpper(), TextRole::LabelSmall);
  // The spacing is set on a copy of the label's font, so the size and weight it already has stay.
  QFont f = label->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  label->setContentsMargins(16, 16, 16, 4);
  return label;
}

}  // namespace cw
