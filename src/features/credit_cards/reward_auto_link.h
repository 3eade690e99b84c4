#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/categories_table.h"

namespace cw {

class AppDatabase;

// What reward auto-linking needs of the assistant model: whether it can run
// at all, and the one listed category id that fits a description (none when
// the reply names no listed id). A failed request fails the future.
class CategorySuggester {
 public:
  virtual ~CategorySuggester() = default;
  virtual QFuture<bool> isAvailable() = 0;
  virtual QFuture<std::optional<QString>> suggestCategoryId(const std::vector<Category>& categories,
                                                            const QString& description) = 0;
};

// The assistant model through the automatic category suggestion.
class AssistantCategorySuggester : public CategorySuggester {
 public:
  QFuture<bool> isAvailable() override;
  QFuture<std::optional<QString>> suggestCategoryId(const std::vector<Category>& categories,
                                                    const QString& description) override;
};

// Never available (tests and builds without a model).
class NotConfiguredCategorySuggester : public CategorySuggester {
 public:
  QFuture<bool> isAvailable() override;
  QFuture<std::optional<QString>> suggestCategoryId(const std::vector<Category>& categories,
                                                    const QString& description) override;
};

// One auto-link run over a card's rates: asks the model, one rate at a time,
// for the category of every rate without one, links exact answers and
// rebuilds the card's rewards note once at the end. Links written before a
// failure stay. Deletes itself when done; nothing is reported once
// `context` is gone.
class RewardAutoLink : public QObject {
  Q_OBJECT
 public:
  // onBusy(true) when the model work starts, onBusy(false) when it ends;
  // onMessage with the message to show.
  struct Callbacks {
    std::function<void(bool busy)> onBusy;
    std::function<void(const QString& message)> onMessage;
  };
  static RewardAutoLink* start(QObject* context, AppDatabase& db, std::shared_ptr<CategorySuggester> suggester,
                               QString cardId, std::vector<CcRewardRateRow> rates, Callbacks callbacks);

 private:
  RewardAutoLink(QObject* context, AppDatabase& db, std::shared_ptr<CategorySuggester> suggester, QString cardId,
                 std::vector<CcRewardRateRow> rates, Callbacks callbacks);
  void afterAvailability(bool available);
  void next();
  void finish();
  void fail(const std::exception& e);
  void end(const std::optional<QString>& message);

  QPointer<QObject> context_;
  AppDatabase& db_;
  std::shared_ptr<CategorySuggester> suggester_;
  QString cardId_;
  std::vector<CcRewardRateRow> rates_;
  Callbacks callbacks_;
  std::vector<CcRewardRateRow> unlinked_;
  std::vector<Category> categories_;
  size_t index_ = 0;
  int linked_ = 0;
  bool busy_ = false;
};

}  // namespace cw
