#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace cw {

// "APY detected: X.XX% - update <account>?" with "Skip" and "Update".
class ApyBanner : public QWidget {
  Q_OBJECT
 public:
  ApyBanner(double apy, const QString& accountName, std::function<void()> onUpdate, std::function<void()> onSkip,
            QWidget* parent = nullptr);
  static QString textFor(double apy, const QString& accountName);
};

}  // namespace cw
