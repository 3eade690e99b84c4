/*
 * Turns a chatbot's parsed actions into lines of warning text. The card checks start from
 * cardProfilesOf, which picks the card profiles out of the mixed action list, and
 * buildCardWarnings joins their findings, rewards first and then shared colours. Nothing is stored
 * between calls and the actions are left unchanged.
 */
#include "features/ai/data/external_ai_checks.h"

#include <algorithm>

namespace cw {

QString droppedActionLine(const QString& kind, int count) {
  return QStringLiteral("- \"%1\"  (%2 %3)").arg(kind).arg(count).arg(count == 1 ? "entry dropped" : "entries dropped");
}

// The pointers are borrowed from the actions, so use them only while those actions are alive.
std::vector<const AddCreditCardProfileAction*> cardProfilesOf(const std::vector<ParsedActionPtr>& actions) {
  std::vector<const AddCreditCardProfileAction*> out;
  for (const ParsedActionPtr& a : actions)
    if (const auto* p = actionAs<AddCreditCardProfileAction>(a.get())) out.push_back(p);
  return out;
}

std::vector<std::pair<QString, QStringList>> detectDuplicateColors(const std::vector<ParsedActionPtr>& actions) {
  std::vector<std::pair<QString, QStringList>> byColor;
  for (const AddCreditCardProfileAction* p : cardProfilesOf(actions)) {
    if (!p->cardColor) continue;
    // A linear search over a vector keeps the colours in order of first appearance, which a sorted
    // map would lose.
    auto it = std::find_if(byColor.begin(), byColor.end(), [&](const auto& e) { return e.first == *p->cardColor; });
    if (it == byColor.end())
      byColor.emplace_back(*p->cardColor, QStringList{p->cardHint});
    else
      it->second.append(p->cardHint);
  }
  // Colours with one user can go only after the loop, since a later card may still share them.
  // Cards A red, B blue, C red leave just red with A, C.
  std::erase_if(byColor, [](const auto& e) { return e.second.size() < 2; });
  return byColor;
}

QStringList detectDuplicateRewards(const std::vector<ParsedActionPtr>& actions) {
  QStringList lines;
  for (const AddCreditCardProfileAction* p : cardProfilesOf(actions)) {
    if (p->rewards.size() < 2) continue;
    QStringList categories, sites, duplicates;
    // The first sighting goes into seen, the second into duplicates, and later ones change
    // nothing. Dining, Gas, Dining, Dining reports Dining once. Categories and sites have separate
    // seen lists, so a category and a site with the same text do not clash.
    const auto record = [&duplicates](QStringList& seen, const std::optional<QString>& text) {
      if (!text) return;
      if (!seen.contains(*text)) {
        seen.append(*text);
      } else if (!duplicates.contains(*text)) {
        duplicates.append(*text);
      }
    };
    for (const CcRewardRateInput& r : p->rewards) {
      record(categories, r.categoryHint);
      record(sites, r.siteName);
    }
    if (!duplicates.isEmpty())
      lines.append(p->cardHint + QStringLiteral(": duplicate reward entries for ") + duplicates.join(QStringLiteral(", ")) +
                   QStringLiteral(" -- review and remove the extra row."));
  }
  return lines;
}

QString duplicateColorLine(const QString& color, const QStringList& hints) {
  return QStringLiteral("Same card color (") + color + QStringLiteral("): ") + hints.join(QStringLiteral(", ")) +
         QStringLiteral(" -- update one so they look different.");
}

QStringList buildCardWarnings(const std::vector<ParsedActionPtr>& actions) {
  QStringList warnings = detectDuplicateRewards(actions);
  for (const auto& [color, hints] : detectDuplicateColors(actions)) warnings.append(duplicateColorLine(color, hints));
  return warnings;
}

}  // namespace cw
