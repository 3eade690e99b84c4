#pragma once

#include <QWidget>
#include <functional>

#include "features/ai/finance_builder/models/builder_session.h"

class QPushButton;

namespace cw {

// One open question of the session: its text and detail; "Skip" for the
// questions that ask something, none for the informational ones.
class ClarificationQuestionCard : public QWidget {
  Q_OBJECT
 public:
  ClarificationQuestionCard(ClarificationQuestion question, std::function<void()> onSkip, QWidget* parent = nullptr);

  const ClarificationQuestion& question() const { return question_; }
  // Null for kind "new_institution".
  QPushButton* skipButton() const { return skip_; }
  bool isInformational() const;

 private:
  ClarificationQuestion question_;
  QPushButton* skip_ = nullptr;
};

}  // namespace cw
