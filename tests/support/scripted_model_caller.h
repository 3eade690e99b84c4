#pragma once

// The language model of the finance builder's queue, scripted: no network.
#include <gtest/gtest.h>

#include <QPromise>
#include <algorithm>
#include <deque>
#include <exception>
#include <variant>
#include <vector>

#include "features/ai/data/ai_errors.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "support/manual_delay_source.h"

namespace cw::test {

struct HoldReply {};
using Reply = std::variant<QString, std::exception_ptr, HoldReply>;

// Records every request with the virtual time it was made at and answers
// from a script; a held request stays open until the test finishes it.
class ScriptedModelCaller : public FinanceBuilderModelCaller {
 public:
  struct Call {
    QString kind;  // "text", "vision" or "pages"
    QString prompt;
    QByteArray image;
    int pageCount = 0;
    qint64 at = 0;
    std::shared_ptr<QPromise<QString>> held;
  };

  explicit ScriptedModelCaller(const ManualDelaySource& delays) : delays_(delays) {}

  std::vector<Call> calls;
  std::deque<Reply> script;
  Reply fallback = HoldReply{};
  int open = 0;
  int maxOpen = 0;

  QFuture<QString> callText(const QString& prompt) override { return record({"text", prompt, {}, 0}); }
  QFuture<QString> callVision(const QByteArray& image, const QString& prompt) override {
    return record({"vision", prompt, image, 0});
  }
  QFuture<QString> callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) override {
    return record({"pages", prompt, {}, static_cast<int>(pages.size())});
  }
  // The production path: the renderer the composition root installs.
  QFuture<QList<QByteArray>> renderPdf(const QByteArray& pdf) override { return AiServiceModelCaller().renderPdf(pdf); }

  void finish(size_t index, const QString& answer) {
    Call& c = calls.at(index);
    ASSERT_TRUE(c.held) << "call " << index << " was not held";
    auto promise = std::move(c.held);
    --open;
    promise->addResult(answer);
    promise->finish();
  }
  int countOf(const QString& kind) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
  }

 private:
  QFuture<QString> record(Call call) {
    call.at = delays_.now();
    Reply reply = fallback;
    if (!script.empty()) {
      reply = script.front();
      script.pop_front();
    }
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();
    if (std::holds_alternative<HoldReply>(reply)) {
      call.held = promise;
      maxOpen = std::max(maxOpen, ++open);
      calls.push_back(std::move(call));
      return future;
    }
    calls.push_back(std::move(call));
    if (auto* text = std::get_if<QString>(&reply))
      promise->addResult(*text);
    else
      promise->setException(std::get<std::exception_ptr>(reply));
    promise->finish();
    return future;
  }
  const ManualDelaySource& delays_;
};

// A failed model call with that message.
inline std::exception_ptr callFailure(const QString& message) {
  return std::make_exception_ptr(AiCallException(message));
}

}  // namespace cw::test
