#pragma once

#include <QWidget>
#include <functional>

#include "features/ai/finance_builder/models/builder_session.h"

class QRadioButton;

namespace cw {

// One in-session duplicate pair: both actions on a line each and the choice
// of which to keep. The card changes nothing itself; it is rebuilt from the
// changed pair.
class DuplicatePairCard : public QWidget {
  Q_OBJECT
 public:
  DuplicatePairCard(const DuplicatePair& pair, const ParsedAction& actionA, const ParsedAction& actionB,
                    std::function<void(DuplicateResolution)> onResolve, QWidget* parent = nullptr);

  // The choice of that resolution (keepA, keepB or keepBoth).
  QRadioButton* choice(DuplicateResolution resolution) const;

 private:
  QRadioButton* keepA_ = nullptr;
  QRadioButton* keepB_ = nullptr;
  QRadioButton* keepBoth_ = nullptr;
};

// One reconciliation warning. Dismissed, it takes no space for as long as the
// widget lives; nothing is stored.
class ReconciliationBanner : public QWidget {
  Q_OBJECT
 public:
  explicit ReconciliationBanner(const QString& message, QWidget* parent = nullptr);
  bool isDismissed() const { return dismissed_; }
  void dismiss();

 private:
  bool dismissed_ = false;
};

}  // namespace cw
