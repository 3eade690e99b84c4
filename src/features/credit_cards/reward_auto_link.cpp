/*
 * Runs the model-assisted linking of a card's reward rates to categories as a chain of
 * asynchronous steps, and adapts the callback-based category service to futures. `start` asks
 * whether the model is available, `afterAvailability` collects the rates without a category, and
 * `next` sends one request, whose answer calls `next` again until `finish` rebuilds the note.
 * Normal endings and failures alike pass through `end`, which reports to the screen and schedules
 * the run's deletion. The position, the link count and the busy flag live in the run object
 * between answers.
 */
#include "features/credit_cards/reward_auto_link.h"

#include <QPromise>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/auto_categorize_service.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "shared/utils/future_then.h"

namespace cw {

namespace {

// The result has to be added between `start` and `finish`; a promise destroyed unfinished cancels
// its future, and reading the result would then fail.
template <typename T>
QFuture<T> readyFuture(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

}  // namespace

QFuture<bool> NotConfiguredCategorySuggester::isAvailable() { return readyFuture(false); }

QFuture<std::optional<QString>> NotConfiguredCategorySuggester::suggestCategoryId(const std::vector<Category>&,
                                                                                  const QString&) {
  return readyFuture(std::optional<QString>());
}

QFuture<bool> AssistantCategorySuggester::isAvailable() {
  // QPromise can only be moved, so a shared pointer keeps the lambda copyable and the promise
  // alive after this function returns.
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  AutoCategorizeService::isAvailable([promise](bool available) {
    promise->addResult(available);
    promise->finish();
  });
  return promise->future();
}

QFuture<std::optional<QString>> AssistantCategorySuggester::suggestCategoryId(const std::vector<Category>& categories,
                                                                              const QString& description) {
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  AutoCategorizeService::suggestCategoryId(
      categories, description,
      [promise](std::optional<QString> id) {
        promise->addResult(std::move(id));
        promise->finish();
      },
      [promise](const QString& message) {
        // The stored exception is thrown again by `f.result()` in the run's continuation, which is
        // how a failed request reaches `fail`.
        promise->setException(std::make_exception_ptr(Error(message)));
        promise->finish();
      });
  return promise->future();
}

RewardAutoLink* RewardAutoLink::start(QObject* context, AppDatabase& db, std::shared_ptr<CategorySuggester> suggester,
                                      QString cardId, std::vector<CcRewardRateRow> rates, Callbacks callbacks) {
  auto* run = new RewardAutoLink(context, db, std::move(suggester), std::move(cardId), std::move(rates),
                                 std::move(callbacks));
  QFuture<bool> available;
  try {
    available = run->suggester_->isAvailable();
  } catch (const std::exception& e) {
    // By the time null is returned, `fail` has already reported the message and scheduled the
    // run's deletion, so the caller has nothing to clean up.
    run->fail(e);
    return nullptr;
  }
  thenWhileAlive(available, run, [run](QFuture<bool> f) {
    bool yes = false;
    try {
      yes = f.result();
    } catch (const std::exception& e) {
      run->fail(e);
      return;
    } catch (...) {
      // `fail` needs a std::exception to log and show, so anything else thrown is replaced by a
      // StateError.
      run->fail(StateError(QStringLiteral("unknown error")));
      return;
    }
    run->afterAvailability(yes);
  });
  return run;
}

// A child of the screen: closing the screen ends the run and drops the
// pending continuations with it.
RewardAutoLink::RewardAutoLink(QObject* context, AppDatabase& db, std::shared_ptr<CategorySuggester> suggester,
                               QString cardId, std::vector<CcRewardRateRow> rates, Callbacks callbacks)
    : QObject(context),
      context_(context),
      db_(db),
      suggester_(std::move(suggester)),
      cardId_(std::move(cardId)),
      rates_(std::move(rates)),
      callbacks_(std::move(callbacks)) {}

void RewardAutoLink::afterAvailability(bool available) {
  if (!available) {
    end(QStringLiteral("AI assistant not configured. Add an API key in Settings."));
    return;
  }
  for (const CcRewardRateRow& r : rates_)
    if (!r.categoryId) unlinked_.push_back(r);
  if (unlinked_.empty()) {
    end(QStringLiteral("All rates already have categories linked."));
    return;
  }
  // Set only after both early exits, so those show their message without switching the busy state
  // on and off.
  busy_ = true;
  if (callbacks_.onBusy) callbacks_.onBusy(true);
  try {
    categories_ = categoriesDao(db_).categories();
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  next();
}

// The loop only skips rates without text to describe them. At the first describable rate it sends
// a request and returns; the continuation moves `index_` on and calls back in, so two requests
// never overlap.
void RewardAutoLink::next() {
  while (index_ < unlinked_.size()) {
    const CcRewardRateRow& rate = unlinked_[index_];
    const QString description = rewardRateDescription(rate);
    if (description.isEmpty()) {
      ++index_;
      continue;
    }
    QFuture<std::optional<QString>> answer;
    try {
      answer = suggester_->suggestCategoryId(categories_, description);
    } catch (const std::exception& e) {
      fail(e);
      return;
    }
    const QString rateId = rate.id;
    thenWhileAlive(answer, this, [this, rateId](QFuture<std::optional<QString>> f) {
      try {
        const std::optional<QString> id = f.result();
        // Only an id of the list read at the start links.
        const bool listed = id && std::any_of(categories_.begin(), categories_.end(),
                                              [&](const Category& c) { return c.id == *id; });
        // No answer, or an id outside the list, leaves the rate unlinked and the run continues.
        if (listed) {
          creditCardsDao(db_).linkRewardRateCategory(rateId, *id);
          ++linked_;
        }
      } catch (const std::exception& e) {
        fail(e);
        return;
      } catch (...) {
        fail(StateError(QStringLiteral("unknown error")));
        return;
      }
      // Advances whether or not a link was written; otherwise the same rate would be asked again
      // without end.
      ++index_;
      next();
    });
    return;
  }
  finish();
}

// Also reached when no rate had a description. Skipped rates still count in the total: three
// unlinked rates, one without text and two linked, give "Linked 2 of 3".
void RewardAutoLink::finish() {
  try {
    creditCardsDao(db_).regenerateRewardsNote(cardId_);
  } catch (const std::exception& e) {
    fail(e);
    return;
  }
  if (linked_ > 0)
    end(QStringLiteral("Linked %1 of %2 rates to categories.").arg(linked_).arg(unlinked_.size()));
  else
    end(QStringLiteral("AI could not find matching categories."));
}

void RewardAutoLink::fail(const std::exception& e) {
  AppErrorLogger::log(QStringLiteral("Error auto-linking reward categories"), e);
  end(QStringLiteral("AI error: ") + errorMessage(e));
}

// `busy_` pairs onBusy(false) with an earlier onBusy(true). Deletion is deferred because the
// callers are still running inside this object's methods.
void RewardAutoLink::end(const std::optional<QString>& message) {
  if (context_) {
    if (busy_ && callbacks_.onBusy) callbacks_.onBusy(false);
    if (message && callbacks_.onMessage) callbacks_.onMessage(*message);
  }
  busy_ = false;
  deleteLater();
}

}  // namespace cw
