/*
 * Sends an interview prompt to the text model through the shared gate and turns a thrown error
 * into a failed future.
 */
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "features/ai/finance_builder/finance_builder_provider.h"

namespace cw {

QFuture<QString> FinanceBuilderProvider::interviewCallText(const QString& prompt) {
  try {
    return gatedCall([&] { return modelCaller().callText(prompt); });
  } catch (...) {
    return failedAiFuture<QString>(std::current_exception());
  }
}

}  // namespace cw
