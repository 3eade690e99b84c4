#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"

namespace cw {

// Asks the assistant model for the one spending category that fits a
// merchant. By default the model is reached through the provider service;
// tests install their own backend.
class AutoCategorizeService {
 public:
  using OnReply = std::function<void(const QString& reply)>;
  using OnError = std::function<void(const QString& message)>;
  struct Backend {
    // Whether an assistant model is set up and enabled.
    std::function<void(std::function<void(bool)>)> isAvailable;
    // One plain text request; exactly one of the callbacks runs.
    std::function<void(const QString& prompt, OnReply, OnError)> callText;
    // Whether merchant names may leave the machine at all (the user's AI
    // access level); absent means yes.
    std::function<bool()> mayShare;
  };
  // The backend over the provider service: unavailable and silent at AI
  // access level "0".
  static Backend providerBackend();

  static void setBackend(Backend backend);
  // Back to the provider backend.
  static void clearBackend();

  static void isAvailable(std::function<void(bool)> onResult);
  // An empty list, or an access level that shares nothing, gives nothing at
  // once, without a request. A failing model call reaches onError.
  static void suggestCategoryId(const std::vector<Category>& categories, const QString& merchant,
                                std::function<void(std::optional<QString>)> onResult, OnError onError);

  static QString buildPrompt(const std::vector<Category>& categories, const QString& merchant);
  // The trimmed reply when it is exactly one listed id ("none" gives nothing).
  static std::optional<QString> readReply(const QString& reply, const std::vector<Category>& categories);
};

}  // namespace cw
