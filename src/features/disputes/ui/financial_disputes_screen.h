#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/disputes_dao.h"
#include "shared/widgets/list_page_parts.h"

class QVBoxLayout;

namespace cw {

// Every recorded dispute, latest window end first, following the live list.
class FinancialDisputesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit FinancialDisputesScreen(QWidget* parent = nullptr);
  bool hasLoaded() const { return frame_.hasLoaded(); }

 private:
  void render(const std::vector<FinancialDisputeRecord>& disputes);

  ListScreenFrame frame_;
  std::optional<DisputesDao> dao_;
  Subscription watch_;
};

// The dispute list, detail and entry screens on their named routes.
void registerDisputeScreens();

}  // namespace cw
