#pragma once

#include <QWidget>

#include "features/demo/demo_session_service.h"

class QLineEdit;
class QVBoxLayout;

namespace cw {

struct DemoTaskDefinition;

// One of the three demo entries: a busy line while the demo session starts,
// then the hand-over (dashboard, tour or task list); a failure shows the
// message and leaves.
class DemoEntryScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { sandbox, tour, practice };
  explicit DemoEntryScreen(Kind kind, QWidget* parent = nullptr);
  Kind kind() const { return kind_; }

 private:
  void launch();
  void succeed();
  Kind kind_;
};

// "/demo/tasks": the five practice tasks.
class DemoTaskSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DemoTaskSelectionScreen(QWidget* parent = nullptr);
};

// "/demo/help": the searchable how-to guide.
class HelpIndexScreen : public QWidget {
  Q_OBJECT
 public:
  explicit HelpIndexScreen(QWidget* parent = nullptr);
  QLineEdit* searchField() const { return search_; }

 private:
  void rebuild();
  QLineEdit* search_ = nullptr;
  QWidget* clear_ = nullptr;
  QVBoxLayout* list_ = nullptr;
};

// Starts a task from the help: at once in demo mode (over the dashboard),
// else after asking, by opening the practice entry.
void launchTaskFromHelp(QWidget* context, const DemoTaskDefinition& task);

// Registers the demo routes' screens and the navigator observer.
void registerDemoScreens();

}  // namespace cw
