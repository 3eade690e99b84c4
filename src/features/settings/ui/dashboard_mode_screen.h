#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;

namespace cw {

// How the home dashboard is laid out: simple (at most five widgets, the
// two mandatory ones included) or power user, and which optional widgets
// show. Ids in the stored hidden set that the registry does not know are
// kept when it is written back.
class DashboardModeScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kRefusedMessage =
      QStringLiteral("Simple mode allows max 5 widgets. Switch to Power User or disable another.");

  explicit DashboardModeScreen(QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }
  const QString& mode() const { return mode_; }
  const QSet<QString>& hidden() const { return hidden_; }
  int visibleCount() const;

  void setMode(const QString& mode);
  // Refused (snack bar, nothing written) when it would pass the limit.
  void switchWidget(const QString& id, bool on);

 private:
  void load();
  void rebuild();
  void toggleWidget(const QString& id, bool on);

  QStackedLayout* stack_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QString mode_ = QStringLiteral("simple");
  QSet<QString> hidden_;
  bool loaded_ = false;
};

void registerDashboardModeScreen();

}  // namespace cw
