#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/ai/data/action_plan_prompt.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;
class ModalOverlay;

// "Paste from external AI": the user copies the converter prompt to an
// outside chatbot and pastes its JSON answer back; the dialog checks it and
// closes with the plan, passed through filterExternalAiResult, or with
// nothing. States: first, error, dropped-kinds report, review; any edit
// while something is shown goes back to the first.
class ExternalAiImportDialog : public QWidget {
  Q_OBJECT
 public:
  explicit ExternalAiImportDialog(QWidget* parent = nullptr);

  // Opens the dialog over the window of `context`; its overlay finishes with
  // the filtered ActionPlanResult, or with no result.
  static ModalOverlay* open(QWidget* context);
  QSize sizeHint() const override;

  // What reads the pasted text (parseAndValidateActionPlan unless a test
  // counts its calls).
  std::function<ActionPlanParse(const QString&)> parser = parseAndValidateActionPlan;

  // The actions, as the controls run them.
  void copyPrompt();
  // The filled button: the held result, or a first read of the pasted text.
  void importAnswer();
  void importAnyway();
  void copyNotices();

  QPlainTextEdit* pasteField() const { return paste_; }
  bool promptCopied() const { return promptCopied_; }
  bool noticesCopied() const { return noticesCopied_; }
  const std::optional<QString>& errorText() const { return errorText_; }
  const ActionCounts& droppedActionTypes() const { return droppedActionTypes_; }
  const std::optional<ActionPlanResult>& pendingResult() const { return pendingResult_; }
  const QStringList& parserNotices() const { return parserNotices_; }
  const QStringList& questions() const { return questions_; }
  const QStringList& cardWarnings() const { return cardWarnings_; }

 private:
  void onTextEdited();
  void closeWith(const ActionPlanResult& plan);
  void refresh();
  void rebuildBoxes();

  bool promptCopied_ = false;
  std::optional<QString> errorText_;
  ActionCounts droppedActionTypes_;
  std::optional<ActionPlanResult> pendingResult_;
  QStringList parserNotices_;
  QStringList questions_;
  QStringList cardWarnings_;
  bool noticesCopied_ = false;

  QPushButton* copyPrompt_ = nullptr;
  QPlainTextEdit* paste_ = nullptr;
  QLabel* error_ = nullptr;
  QVBoxLayout* boxes_ = nullptr;
  QPointer<QPushButton> copyNotices_;
  QPushButton* importAnyway_ = nullptr;
  QPushButton* import_ = nullptr;
};

// The screen of the builder's step `intro`: start from documents, from a
// spreadsheet, from an outside chatbot's answer, or leave the builder.
class IntroStep : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kExternalAiFileName = QStringLiteral("External AI");

  IntroStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent = nullptr);

  // Opens the dialog; a result starts an outside-chatbot session only while
  // this screen is still shown.
  ModalOverlay* showExternalAiDialog();
  void skip();

 private:
  FinanceBuilderProvider* provider_;
  bool fromOnboarding_;
};

// Registers IntroStep as the host's screen for the step `intro`.
void registerIntroStep();

}  // namespace cw
