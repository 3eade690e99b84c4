#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "features/ai/data/action_plan_models_result.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cw {

class ImportSummaryView;

// The import for users who keep their data off the app's AI: they copy the
// converter prompt to any chatbot and paste its JSON reply back. Nothing is
// sent from here.
class ExcelImportManualScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kFileName = QStringLiteral("Excel (manual)");

  explicit ExcelImportManualScreen(QWidget* parent = nullptr);

  void copyPrompt();
  void parseResponse();
  void proceedAnyway();
  void proceedToBuilder();
  void resetToEntry();

  bool isCopied() const { return copied_; }
  bool isParsing() const { return parsing_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<ActionPlanResult>& result() const { return result_; }
  const ActionCounts& droppedActionCounts() const { return dropped_; }
  QPlainTextEdit* pasteField() const { return paste_; }
  ImportSummaryView* summary() const;

 private:
  QWidget* buildEntryView();
  void refresh();
  void rebuildDroppedBox();
  void onBack();

  bool copied_ = false;
  bool parsing_ = false;
  std::optional<QString> error_;
  std::optional<ActionPlanResult> result_;
  ActionCounts dropped_;

  QStackedWidget* views_ = nullptr;
  QWidget* entry_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QPlainTextEdit* paste_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QVBoxLayout* droppedSlot_ = nullptr;
  QWidget* droppedBox_ = nullptr;
  QPushButton* reviewButton_ = nullptr;
  QWidget* summary_ = nullptr;
};

}  // namespace cw
