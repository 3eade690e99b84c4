#include "features/ai/data/auto_categorize_service.h"

#include <QStringList>

namespace cw {

namespace {

AutoCategorizeService::Backend& backend() {
  static AutoCategorizeService::Backend b;
  return b;
}

}  // namespace

void AutoCategorizeService::setBackend(Backend b) { backend() = std::move(b); }
void AutoCategorizeService::clearBackend() { backend() = {}; }

void AutoCategorizeService::isAvailable(std::function<void(bool)> onResult) {
  if (!backend().isAvailable || !backend().callText) {
    onResult(false);
    return;
  }
  backend().isAvailable(std::move(onResult));
}

void AutoCategorizeService::suggestCategoryId(const std::vector<Category>& categories, const QString& merchant,
                                              std::function<void(std::optional<QString>)> onResult, OnError onError) {
  if (categories.empty()) {
    onResult(std::nullopt);
    return;
  }
  if (!backend().callText) {
    onError(QStringLiteral("No assistant provider selected. Configure one in AI Settings."));
    return;
  }
  backend().callText(
      buildPrompt(categories, merchant),
      [categories, onResult](const QString& reply) { onResult(readReply(reply, categories)); }, std::move(onError));
}

QString AutoCategorizeService::buildPrompt(const std::vector<Category>& categories, const QString& merchant) {
  QStringList lines{QStringLiteral("Categorize this credit card charge for personal finance tracking."),
                    QStringLiteral("Merchant: \"") + merchant + QStringLiteral("\""), QString(),
                    QStringLiteral("Pick the single best matching category from the list below. Reply with only the "
                                   "exact category ID, nothing else. If no category is a reasonable match, reply "
                                   "with: none"),
                    QString()};
  for (const Category& c : categories) lines.append(c.id + QStringLiteral(": ") + c.name);
  return lines.join(QLatin1Char('\n'));
}

std::optional<QString> AutoCategorizeService::readReply(const QString& reply, const std::vector<Category>& categories) {
  const QString id = reply.trimmed();
  if (id == u"none") return std::nullopt;
  for (const Category& c : categories)
    if (c.id == id) return id;
  return std::nullopt;
}

}  // namespace cw
