#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

// One selectable AI data-access level.
class ConsentLevelCard : public QWidget {
  Q_OBJECT
 public:
  ConsentLevelCard(int level, bool selected, const QString& title, const QString& description,
                   const std::optional<QString>& badge, const std::optional<QString>& warning,
                   QWidget* parent = nullptr);
  int level() const { return level_; }
  bool isSelected() const { return selected_; }

 Q_SIGNALS:
  void tapped(int level);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int level_;
  bool selected_;
};

// How much of the user's finances the language model may see (levels 0 to
// 3), stored under "ai_statement_tier"; from onboarding a level above 1 also
// records consent and leads on to the AI setup, lower levels skip it.
class AiConsentLevelScreen : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    bool fromOnboarding = true;
    std::optional<QString> skipRoute;
    std::optional<QString> nextRoute;
    std::optional<QString> onboardingStepKey;
    // Content only (inside another's dialog or sheet), without a page frame.
    bool embedded = false;
  };
  explicit AiConsentLevelScreen(Options options, QWidget* parent = nullptr);

  std::optional<int> selectedTier() const { return selected_; }
  void select(int level);
  QPushButton* confirmButton() const { return confirm_; }
  void confirm();

  // "Continue to Manual Setup" for levels 0 and 1, else "Confirm & Continue".
  static QString confirmLabel(std::optional<int> level);
  // The stored level; none when absent or not a level (nothing is preselected).
  static std::optional<int> parseStoredTier(const std::optional<QString>& stored);

 private:
  void loadCurrentTier();
  void renderCards();
  // The AI settings it opened have closed.
  void afterAiSettings();

  Options options_;
  std::optional<int> selected_;
  QVBoxLayout* cards_ = nullptr;
  QPushButton* confirm_ = nullptr;
};

void registerAiConsentLevelScreen();

}  // namespace cw
