#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/data/ai_provider_base.h"

class QStackedWidget;
class QWidget;

namespace cw {

class Clipboard;
class FileDialogs;

// What the spreadsheet import screens read, send and copy with. Empty members
// use the app configuration, the provider service, the shared file dialogs,
// the file system and the desktop clipboard; tests put their doubles in.
struct ExcelImportServices {
  std::function<std::optional<QString>(const QString& key)> readConfig;
  std::function<QFuture<QString>(const QString& prompt, const AiStatusCallback& onStatus)> callText;
  FileDialogs* fileDialogs = nullptr;
  // The file's bytes (of a file over the workbook size cap, one byte more
  // than the cap), nullopt when it cannot be read.
  std::function<std::optional<QByteArray>(const QString& path)> readFile;
  Clipboard* clipboard = nullptr;
};
ExcelImportServices& excelImportServices();

namespace excel_import {

std::optional<QString> readConfig(const QString& key);
QFuture<QString> callText(const QString& prompt, const AiStatusCallback& onStatus);
FileDialogs* fileDialogs();
std::optional<QByteArray> readFile(const QString& path);
Clipboard& clipboard();

// Replaces the import screen holding `context` by the finance builder, which
// starts a session from the plan under that document name. An import shown
// in a dialog closes, and the builder opens over the whole window in front
// of what lay under it (openNamedInFront).
void openFinanceBuilder(QWidget* context, const ActionPlanResult& plan, const QString& fileName);

// Puts `text` on the clipboard and sets `copied` for 2 seconds, calling
// `update` after each change; nothing runs once `owner` is gone.
void copyWithFeedback(QWidget* owner, const QString& text, bool& copied, std::function<void()> update);

// Shows the summary of `plan` in `views` (made once per plan), or `entry`
// and no summary while there is none.
void showPlanOrEntry(QStackedWidget* views, QWidget* entry, QWidget*& summary, const std::optional<ActionPlanResult>& plan,
                     const std::function<QWidget*(const ActionPlanResult&)>& makeSummary);

// Takes the widget off its parent and deletes it later, so lookups no longer
// find it.
void discardLater(QWidget* widget);

}  // namespace excel_import

// Registers the import screen and the manual import screen.
void registerExcelImportScreens();

}  // namespace cw
