#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/transfers_dao.h"

namespace cw {

class ModalOverlay;

// "Mark as scheduled transfer": the open occurrence picked for the transfer
// being logged (name and due day, with "Unlink"), or a chevron that opens
// the picker.
class ScheduledTransferRow : public QWidget {
  Q_OBJECT
 public:
  using OnPicked = std::function<void(const OpenTransferSchedule&)>;
  ScheduledTransferRow(std::vector<OpenTransferSchedule> schedules, std::optional<OpenTransferSchedule> selected,
                       std::optional<QString> fromAccountId, std::optional<QString> toAccountId, OnPicked onPicked,
                       std::function<void()> onClear, QWidget* parent = nullptr);

  // Opens the picker over the window; a pick is passed to onPicked.
  ModalOverlay* showPicker();

 private:
  std::vector<OpenTransferSchedule> schedules_;
  std::optional<OpenTransferSchedule> selected_;
  std::optional<QString> from_;
  std::optional<QString> to_;
  OnPicked onPicked_;
  std::function<void()> onClear_;
};

// The picker's list: the heading and one line per entry (name; amount and
// due day), a filled check on the selected schedule. A tap finishes the
// enclosing overlay with the entry's index.
class TransferSchedulePickerList : public QWidget {
  Q_OBJECT
 public:
  TransferSchedulePickerList(const std::vector<OpenTransferSchedule>& entries, const std::optional<QString>& selectedId,
                             QWidget* parent = nullptr);
};

}  // namespace cw
