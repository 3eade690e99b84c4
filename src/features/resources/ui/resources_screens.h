/*
 * Declares the resources pages, which build their content in their constructors and need no
 * further setup call. Only the card finder can be changed afterwards, through selectGoal.
 */
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace cw {

class ResourcesHubScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ResourcesHubScreen(QWidget* parent = nullptr);
};

class FinancialEducationScreen : public QWidget {
  Q_OBJECT
 public:
  explicit FinancialEducationScreen(QWidget* parent = nullptr);
  // The article page a row opens (no route name).
  static QWidget* articlePage(int index);
  // Indexes for articlePage run from 0 to one less than this.
  static int articleCount();
};

class CreditCardFinderScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CreditCardFinderScreen(QWidget* parent = nullptr);
  std::optional<QString> selectedGoal() const { return selected_; }
  void selectGoal(const QString& key);

 private:
  // Empty until a known goal is chosen; after that it changes but is not emptied again.
  std::optional<QString> selected_;
  // Owned by the page's layout; holds the card of the current goal.
  QVBoxLayout* recommendation_ = nullptr;
};

class CreditMonitoringScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CreditMonitoringScreen(QWidget* parent = nullptr);
};

class JobResourcesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit JobResourcesScreen(QWidget* parent = nullptr);
};

class GovernmentToolsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit GovernmentToolsScreen(QWidget* parent = nullptr);
};

}  // namespace cw
