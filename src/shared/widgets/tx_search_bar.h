#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace cw {

// The id under which the option without a category is selected and reported.
inline constexpr char kUnspecifiedCategoryId[] = "__unspecified__";

struct TxSearchCategoryOption {
  std::optional<QString> id;  // nothing: rows without a category
  QString label;
  std::optional<QColor> color;
};

// "#RRGGBB" (or six digits) as an opaque colour; anything else gives nothing.
std::optional<QColor> hexToColor(const std::optional<QString>& text);

// The search field above a ledger with its category chips. It only reports:
// the text through its field, the category through onCategoryChanged.
class TxSearchBar : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QString hint;
    std::vector<TxSearchCategoryOption> categories;
    std::optional<QString> selectedCategoryId;
    std::function<void(std::optional<QString>)> onCategoryChanged;
    bool filtersActive = false;
    std::function<void()> onMoreFilters;
  };
  // `controller` is the calling screen's text field (the bar shows it);
  // without one the bar makes its own.
  explicit TxSearchBar(Config config, QLineEdit* controller = nullptr, QWidget* parent = nullptr);
  void setConfig(Config config);

  QLineEdit* controller() const { return field_; }
  bool chipRowVisible() const;
  QToolButton* clearButton() const { return clear_; }
  QToolButton* filterButton() const { return filter_; }

 private:
  void rebuildChips();
  void textChanged();

  Config config_;
  QLineEdit* field_;
  QToolButton* clear_;
  QToolButton* filter_;
  QWidget* filterDot_;
  QScrollArea* chipScroll_;
  QHBoxLayout* chips_;
};

}  // namespace cw
