#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/daos/credit_cards_dao.h"

class QLineEdit;
class QVBoxLayout;

namespace cw {

class ChargesColumn;
class PaymentsColumn;
class TxSearchBar;

// What the three focused pages share: a title bar, the mini header, a
// search bar whose text is taken over 200 ms after the last change, and the
// column below, rebuilt from the list the page was opened with.
class FocusedSectionPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSearchDebounceMs = 200;

  QLineEdit* searchField() const { return field_; }
  QTimer* debounce() { return &debounce_; }
  TxSearchBar* searchBar() const { return bar_; }
  const QString& query() const { return query_; }

 protected:
  explicit FocusedSectionPage(QWidget* parent = nullptr);
  // Title bar, mini header and search bar; the column goes below.
  void buildFrame(const QString& title, int count, const QString& summary, const QColor& color, const QString& hint,
                  const QList<QWidget*>& actions = {});
  virtual void rebuildColumn() = 0;
  void setColumn(QWidget* column);

  QString query_;
  TxSearchBar* bar_ = nullptr;

 private:
  QLineEdit* field_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* column_ = nullptr;
  QTimer debounce_;
};

// The pending and billed pages: the search also looks at category names,
// and the chips come from the whole list.
class FocusedChargesPage : public FocusedSectionPage {
  Q_OBJECT
 public:
  ChargesColumn* column() const { return column_; }
  const std::optional<QString>& chosenCategory() const { return category_; }
  void chooseCategory(const std::optional<QString>& id);
  // The charges the column shows now.
  std::vector<CcChargeRow> shownCharges() const;

 protected:
  FocusedChargesPage(CreditCardWithStats card, std::vector<CcChargeRow> charges, QWidget* parent);
  void setUpSearch();
  void rebuildColumn() override;
  virtual QWidget* makeColumn(std::vector<CcChargeRow> shown) = 0;
  QString emptyText(const QString& ownText) const;

  CreditCardWithStats card_;
  std::vector<CcChargeRow> charges_;
  std::optional<QString> category_;
  ChargesColumn* column_ = nullptr;
};

class PendingFocusedScreen : public FocusedChargesPage {
  Q_OBJECT
 public:
  struct Input {
    CreditCardWithStats card;
    std::vector<CcChargeRow> charges;
    double open = 0;  // the card standing's pending figure
    std::function<void()> onAddCharge;
  };
  explicit PendingFocusedScreen(Input input, QWidget* parent = nullptr);
  void addCharge();

 protected:
  QWidget* makeColumn(std::vector<CcChargeRow> shown) override;

 private:
  std::function<void()> onAddCharge_;
};

class BilledFocusedScreen : public FocusedChargesPage {
  Q_OBJECT
 public:
  struct Input {
    CreditCardWithStats card;
    std::vector<CcChargeRow> charges;
    double stillDue = 0;  // the card standing's billed figure
  };
  explicit BilledFocusedScreen(Input input, QWidget* parent = nullptr);

 protected:
  QWidget* makeColumn(std::vector<CcChargeRow> shown) override;
};

class PaymentsFocusedScreen : public FocusedSectionPage {
  Q_OBJECT
 public:
  struct Input {
    CreditCardWithStats card;
    std::vector<CardPaymentLine> batches;  // the card's one list of payments
  };
  explicit PaymentsFocusedScreen(Input input, QWidget* parent = nullptr);
  PaymentsColumn* column() const { return column_; }
  double ytdTotal() const;

 protected:
  void rebuildColumn() override;

 private:
  Input input_;
  PaymentsColumn* column_ = nullptr;
};

}  // namespace cw
