/*
 * Picks, anew on each call, what the spreadsheet import screens work with: a member set in the
 * single process-wide ExcelImportServices wins, otherwise the application's own service is used,
 * so a replacement takes effect from the next call. The remaining helpers cover what follows a
 * plan: showing its summary, copying text with timed feedback and moving on to the finance
 * builder. Registration makes both import screens available by name.
 */
#include "features/ai/ui/excel_import/excel_import_services.h"

#include <QFile>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "features/ai/data/ai_provider_service.h"
#include "features/ai/data/excel_table_extractor.h"
#include "features/ai/ui/excel_import/excel_import_manual_screen.h"
#include "features/ai/ui/excel_import/excel_import_screen.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_services.h"

namespace cw {

ExcelImportServices& excelImportServices() {
  static ExcelImportServices services;
  return services;
}

namespace excel_import {

// With neither an override nor an environment reader the key reads as absent.
std::optional<QString> readConfig(const QString& key) {
  const ExcelImportServices& s = excelImportServices();
  if (s.readConfig) return s.readConfig(key);
  const AiProviderEnvironment env = AiProviderEnvironment::current();
  return env.readConfig ? env.readConfig(key) : std::nullopt;
}

QFuture<QString> callText(const QString& prompt, const AiStatusCallback& onStatus) {
  const ExcelImportServices& s = excelImportServices();
  if (s.callText) return s.callText(prompt, onStatus);
  return AiProviderService().callText(prompt, onStatus);
}

FileDialogs* fileDialogs() {
  const ExcelImportServices& s = excelImportServices();
  return s.fileDialogs ? s.fileDialogs : widgetServices().fileDialogs;
}

std::optional<QByteArray> readFile(const QString& path) {
  const ExcelImportServices& s = excelImportServices();
  if (s.readFile) return s.readFile(path);
  // A file that opens but is empty gives an empty array, so nullopt here means that the open
  // failed.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the size cap is enough for the extractor to refuse it.
  return file.read(excel::kMaxWorkbookBytes + 1);
}

Clipboard& clipboard() {
  static SystemClipboard system;
  Clipboard* c = excelImportServices().clipboard;
  return c ? *c : system;
}

void openFinanceBuilder(QWidget* context, const ActionPlanResult& plan, const QString& fileName) {
  const QString route = QStringLiteral("/ai/finance-builder");
  const QVariantMap args{{QStringLiteral("result"), QVariant::fromValue(plan)}, {QStringLiteral("fileName"), fileName}};
  if (FormRoute* frame = FormRoute::of(context); frame && frame->asDialog()) {
    // Closed first: a closing dialog hands the focus back to what lay under it.
    frame->close();
    openNamedInFront(context, route, args, FrontFrame::page);
    return;
  }
  // Without a root navigator nothing happens and the import screen stays.
  if (AppNavigator* nav = AppNavigator::root()) nav->replaceNamed(route, args);
}

void copyWithFeedback(QWidget* owner, const QString& text, bool& copied, std::function<void()> update) {
  clipboard().setText(text);
  copied = true;
  update();
  // `copied` is captured by reference, so it must live as long as `owner`, for example as its
  // member. Passing `owner` as the timer's context drops the callback once it is destroyed.
  QTimer::singleShot(2000, owner, [&copied, update] {
    copied = false;
    update();
  });
}

void showPlanOrEntry(QStackedWidget* views, QWidget* entry, QWidget*& summary, const std::optional<ActionPlanResult>& plan,
                     const std::function<QWidget*(const ActionPlanResult&)>& makeSummary) {
  // An existing summary is kept even if `plan` now holds another one. To have it rebuilt, call
  // once with no plan in between.
  if (!plan && summary) {
    discardLater(summary);
    summary = nullptr;
  }
  if (plan && !summary) {
    summary = makeSummary(*plan);
    views->addWidget(summary);
  }
  views->setCurrentWidget(summary ? summary : entry);
}

void discardLater(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  widget->setParent(nullptr);
  // Deletion waits for the event loop, so a widget can be discarded from a click handler of its
  // own button.
  widget->deleteLater();
}

}  // namespace excel_import

void registerExcelImportScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("ExcelImportScreen"), [](const RouteArgs&) { return new ExcelImportScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("ExcelImportManualScreen"),
                            [](const RouteArgs&) { return new ExcelImportManualScreen; });
}

}  // namespace cw
