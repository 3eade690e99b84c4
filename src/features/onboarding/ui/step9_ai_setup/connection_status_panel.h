#pragma once

#include <QFrame>
#include <functional>
#include <optional>
#include <QString>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace cw {

class BusySpinner;
class IconView;

// The AI setup's connection panel: the vision row with its picture and
// document badges, the chat row, a "Test" button for each and "Test All".
class ConnectionStatusPanel : public QFrame {
  Q_OBJECT
 public:
  struct Config {
    int visionStep = 0;  // 0, 1 (picture passed) or 2 (both passed)
    bool visionPassed = false, visionTesting = false;
    bool chatPassed = false, chatTesting = false;
    bool canTest = false;
    // Per-row overrides of canTest (Test All keeps canTest).
    std::optional<bool> canTestVision, canTestChat;
    // A local server: one step, shown as ": Connected" / ": Not tested".
    bool localVision = false;
    bool showVision = true, showChat = true;
    // The last line: nothing keeps the default rule, an empty text hides it.
    std::optional<QString> hint;
  };
  ConnectionStatusPanel(std::function<void()> onTestAll, std::function<void()> onTestVision,
                        std::function<void()> onTestChat, QWidget* parent = nullptr,
                        const QString& pictureBadge = QStringLiteral("Image"));
  void setConfig(const Config& config);

  // One badge of the vision row.
  class Badge : public QFrame {
   public:
    enum class Look { idle, active, passed };
    explicit Badge(const QString& label, QWidget* parent = nullptr);
    void setLook(Look look);
    Look look() const { return look_; }

   private:
    Look look_ = Look::idle;
    QStackedLayout* mark_;
    IconView* icon_;
  };

 private:
  QPushButton* testAll_;
  QPushButton* testVision_;
  QPushButton* testChat_;
  IconView* visionIcon_;
  QLabel* visionLabel_;
  Badge* image_;
  Badge* document_;
  IconView* chatIcon_;
  QLabel* chatLabel_;
  QWidget* visionRow_;
  QWidget* chatRow_;
  QLabel* hint_;
};

}  // namespace cw
