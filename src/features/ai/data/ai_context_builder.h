#pragma once

#include <QString>

namespace cw {

class AppDatabase;

// The one prompt an assistant question is sent as: the fixed preamble, the
// user's finances at the data tier they allowed, and the escaped question.
// Everything is read fresh for each question; nothing is kept.
class AiContextBuilder {
 public:
  explicit AiContextBuilder(AppDatabase& db) : db_(db) {}

  // Tier values: "minimal", "banks_only", "full", "custom"; anything else
  // reads as Banks Only, except "disabled", which sends nothing and throws.
  QString buildFullPrompt(const QString& tier, const QString& question);
  // The context of a tier other than "custom".
  QString buildContext(const QString& tier);

 private:
  QString buildMinimal();
  QString buildBanksOnly();

  AppDatabase& db_;
};

}  // namespace cw
