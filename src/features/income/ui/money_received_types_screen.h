#pragma once

#include <QWidget>

#include "shared/finance/income_source_types.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// Settings: rename and recolour the built-in money-received types, add,
// edit and delete custom ones. Storage failures are only logged.
class MoneyReceivedTypesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MoneyReceivedTypesScreen(QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  const SourceTypeSettings& settings() const { return settings_; }

  ModalOverlay* addCustomType();
  ModalOverlay* editBuiltIn(const QString& code);
  void resetBuiltIn(const QString& code);
  ModalOverlay* editCustom(const QString& code);
  void deleteCustom(const QString& code);

 private:
  void load();
  void render();
  QWidget* builtInRow(const BuiltInSourceType& type);
  QWidget* customRow(const SourceTypeMap& type);
  // Runs a write; a failure is logged under `context` and ends it.
  bool write(const QString& context, const std::function<void(AppConfigDao&)>& action);

  SourceTypeSettings settings_;
  bool loading_ = true;
  QVBoxLayout* body_ = nullptr;
};

// "/settings/income/types".
void registerMoneyReceivedTypesScreen();

}  // namespace cw
