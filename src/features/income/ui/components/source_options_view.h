#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "core/database/daos/income_dao.h"

namespace cw {

// The past sources under the employer field: name, then type, net and
// (when it differs) gross. A tap picks the row.
class SourceOptionsView : public QFrame {
  Q_OBJECT
 public:
  SourceOptionsView(std::vector<IncomePrefill> options, std::function<void(const IncomePrefill&)> onPicked,
                    QWidget* parent = nullptr);
  const std::vector<IncomePrefill>& options() const { return options_; }
  static QString typeLabel(const QString& key);
  // The muted second line of a row.
  static QString detailLine(const IncomePrefill& option);

 private:
  std::vector<IncomePrefill> options_;
};

// The sources matching the typed text: all for a blank text, else those
// containing it, case ignored.
std::vector<IncomePrefill> filterSourceOptions(const std::vector<IncomePrefill>& all, const QString& typed);

}  // namespace cw
