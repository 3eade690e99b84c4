#pragma once

#include <QString>
#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/data/excel_table_extractor.h"
#include "shared/services/work_under_way.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace cw {

class ImportSummaryView;

// A tappable card of the import choices: icon, title over a muted
// description, and a chevron.
class ExcelImportModeCard : public QFrame, public PressableSpoken {
  Q_OBJECT
 public:
  ExcelImportModeCard(MaterialIcon icon, const QString& title, const QString& description, std::function<void()> onTap,
                      QWidget* parent = nullptr);
  void tap();
  void spokenPress() override { tap(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
  std::function<void()> onTap_;
};

// Imports an .xlsx workbook through the assistant's model: only the tables'
// CSV text is sent, never the file. The reply's plan is summarised and then
// handed to the finance builder.
class ExcelImportScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ExcelImportScreen(QWidget* parent = nullptr);
  ~ExcelImportScreen() override;

  // The tables first, then the converter instructions.
  static QString buildPrompt(const std::vector<ExcelTable>& tables, const QString& fileName);
  // "Sending to AI (N table(s) found)...".
  static QString sendingStatus(int tableCount);

  void processWithAi();
  // Ends the reading of a picked workbook (on a worker) and shows the
  // selection again; nothing of it is sent.
  void cancelReading();
  void openManual();
  void proceedToBuilder();
  void resetToSelection();

  bool isProcessing() const { return processing_; }
  bool isReading() const { return reading_; }
  const QString& status() const { return status_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<ActionPlanResult>& result() const { return result_; }
  const QString& fileName() const { return fileName_; }
  ImportSummaryView* summary() const;

 private:
  void onPicked(const QString& path);
  // `toSettings`: the failure is the model server's, and the message offers the AI settings.
  void fail(const QString& message, bool toSettings = false);
  void refresh();
  void onBack();
  QWidget* buildSelectionView();
  QWidget* buildProcessingView();

  bool processing_ = false;
  bool reading_ = false;
  // Each reading gets a new run number; a finished reading whose number is
  // no longer current (cancelled) is dropped.
  int readRun_ = 0;
  std::stop_source readStop_;
  QString status_;
  std::optional<QString> error_;
  bool errorToSettings_ = false;
  std::optional<ActionPlanResult> result_;
  QString fileName_;
  QString pendingName_;

  QStackedWidget* views_ = nullptr;
  QWidget* selection_ = nullptr;
  QWidget* processingView_ = nullptr;
  QWidget* errorBox_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QWidget* errorSettings_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QPushButton* cancelReading_ = nullptr;
  QWidget* summary_ = nullptr;
  // The plan went on to the finance builder, which holds it from then on.
  bool handedOver_ = false;
  // Under way from the picked file until its plan is handed on: a lock stops
  // the reading, the model's answer is never waited on, and the next unlock
  // says so.
  WorkUnderWay work_;
};

}  // namespace cw
