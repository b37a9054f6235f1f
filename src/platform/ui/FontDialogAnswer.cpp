/*
 * Ranks a family's styles against a wanted weight and slant, and puts together the dialog's final
 * answer; both functions depend on their arguments alone.
 */
#include "platform/ui/FontDialogAnswer.h"

#include <cstdlib>

#include "platform/runtime/Text.h"

namespace ui {

std::string styleShowing(const std::vector<FontStyle>& styles, bool bold, bool italic) {
  const int weight = bold ? 700 : 400;
  const FontStyle* best = nullptr;
  // Reads best, so it may run only once a first style is set. For bold, weight 600 (100 away)
  // beats 900 (200 away).
  auto better = [&](const FontStyle& s) {
    if ((s.italic == italic) != (best->italic == italic)) return s.italic == italic;
    const int d = std::abs(s.weight - weight), dBest = std::abs(best->weight - weight);
    if (d != dBest) return d < dBest;
    return Len(s.name) < Len(best->name);
  };
  // Only a strictly better style replaces best, which keeps the first listed on a tie.
  for (const FontStyle& s : styles)
    if (!best || better(s)) best = &s;
  return best ? best->name : std::string();
}

FontChoice fontAnswer(const FontChoice& asked, const FontListed& opened, const FontListed& accepted,
                      const FontChoice& picked, const FontStyleMeant& meant) {
  FontChoice answer = picked;
  answer.bold = meant.bold();
  answer.italic = meant.italic();
  // Comparing the two listed families, not the face names, tells whether the user moved, since the
  // listed name may differ from the one asked for.
  if (accepted.family == opened.family && !asked.face.empty()) answer.face = asked.face;
  return answer;
}

}  // namespace ui
