#pragma once

#include <QWidget>
#include <optional>
#include <utility>

#include "core/database/change_notifier.h"
#include "core/database/daos/disputes_dao.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// One dispute, redrawn whenever its row changes: figures, classification,
// resolution, the status buttons its stored status allows, and exports.
class DisputeDetailScreen : public QWidget {
  Q_OBJECT
 public:
  // What the resolve dialog answers: recovered amount and notes.
  using Resolution = std::pair<std::optional<double>, std::optional<QString>>;

  explicit DisputeDetailScreen(QString disputeId, QWidget* parent = nullptr);

  bool hasLoaded() const { return loaded_; }
  const std::optional<FinancialDisputeRecord>& dispute() const { return dispute_; }
  // The status buttons for a stored status: label and new status, filled first.
  static std::vector<std::pair<QString, QString>> statusActions(const QString& storedStatus);

  void markStatus(const QString& newStatus);
  ModalOverlay* showResolveDialog(std::function<void(std::optional<Resolution>)> onResult);
  void exportAs(const QString& format);

 private:
  void render();

  QString id_;
  bool loaded_ = false;
  std::optional<FinancialDisputeRecord> dispute_;
  QVBoxLayout* page_ = nullptr;
  QWidget* content_ = nullptr;
  std::optional<DisputesDao> dao_;
  Subscription watch_;
};

}  // namespace cw
