#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/paycheck_presets_table.h"

class QVBoxLayout;

namespace cw {

class FormRoute;
class ModalOverlay;

// The live list of paycheck presets, with log, edit and delete.
class PaycheckPresetsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PaycheckPresetsScreen(QWidget* parent = nullptr);

  // Null before the first result.
  const std::optional<std::vector<PaycheckPreset>>& presets() const { return presets_; }

  FormRoute* openLog(const PaycheckPreset& preset);
  FormRoute* openEdit(const std::optional<QString>& presetId);
  ModalOverlay* confirmDelete(const PaycheckPreset& preset);

 private:
  void render();

  std::optional<std::vector<PaycheckPreset>> presets_;
  QVBoxLayout* body_ = nullptr;
  Subscription watch_;
};

// The preset list, the preset editor and the log-from-preset screen.
void registerPaycheckPresetScreens();

}  // namespace cw
