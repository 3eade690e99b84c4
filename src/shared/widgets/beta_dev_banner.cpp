/*
 * Composes one line of text from the running version and a build-time address, then shows it
 * centred beside a small icon on a fill the widget paints itself. The text is composed once, in
 * the constructor.
 */
#include "shared/widgets/beta_dev_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "core/build_info.h"
#include "core/utils/app_version.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const char* betaFeedbackEmail() { return COINWREN_BETA_FEEDBACK_EMAIL; }

QString betaBannerText(const QString& version, const QString& feedbackAddress) {
  QString text = QStringLiteral("v") + version + QStringLiteral(" -- Beta Build");
  // Trimming comes before the test, so an address of blanks counts as none: version 1.2.0 with two
  // spaces gives "v1.2.0 -- Beta Build", with no dangling separator.
  const QString address = feedbackAddress.trimmed();
  if (!address.isEmpty()) text += QStringLiteral(" -- ") + address;
  return text;
}

BetaDevBanner::BetaDevBanner(QWidget* parent) : QWidget(parent) {
  text_ = betaBannerText(AppVersion::current(), QString::fromUtf8(betaFeedbackEmail()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 4, 12, 4);
  row->setSpacing(6);
  row->addStretch(1);
  row->addWidget(new IconView(MaterialIcon::Science, 14, Qt::white));
  auto* label = new QLabel(text_);
  label->setFont(textFont(TextRole::LabelMedium));
  label->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
  row->addWidget(label);
  row->addStretch(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BetaDevBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x15, 0x65, 0xC0));
}

}  // namespace cw
