#pragma once

#include <QWidget>

namespace cw {

// Where beta testers send feedback: a build setting, empty unless configured.
const char* betaFeedbackEmail();
// "v<version> -- Beta Build", and " -- <address>" only when there is one.
QString betaBannerText(const QString& version, const QString& feedbackAddress);

// A blue strip above the shell and the welcome screen on beta builds.
class BetaDevBanner : public QWidget {
  Q_OBJECT
 public:
  explicit BetaDevBanner(QWidget* parent = nullptr);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

}  // namespace cw
