#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/investments_dao.h"

class QVBoxLayout;

namespace cw {

// The investments list's table form inside an outlined card (the caller
// scrolls it): one row per
// account, grouped by type with a heading and a total when asked; the
// column header takes its wide form from 760 pixels on.
class InvestmentTableList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 760;
  InvestmentTableList(std::vector<InvestmentAccountWithSnapshot> accounts, QWidget* trailing, bool grouped,
                      QWidget* parent = nullptr);
  bool wide() const { return wide_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  std::vector<InvestmentAccountWithSnapshot> accounts_;
  bool grouped_;
  bool wide_ = false;
  bool built_ = false;
  QVBoxLayout* rows_;
};

}  // namespace cw
