#pragma once
// The font dialog's choices apart from the dialog: which of a family's
// styles shows a font's weight and slant, the weight and slant the user
// means while moving between families, and the answer that gives back
// unchanged what the user left as the dialog opened. The desktop's dialog
// lists installed families and their styles by their own names, which need
// not be the face and the words asked for ("Times Roman" is listed as the
// family that stands for it; a bold face's style may be "Bold" or "Negrita"
// by the language). Qt-free.

#include <string>
#include <vector>

#include "platform/ui/Presenter.h"

namespace ui {

// One style of a family as the dialog lists it.
struct FontStyle {
  std::string name;
  int weight = 400;  // 400 regular, 700 bold
  bool italic = false;  // italic or oblique
};

// The style among `styles` that shows bold (700) or regular (400) with the
// slant asked: the slant first, then the weight nearest, then the shortest
// name ("Bold" before "Condensed Bold"), then the first listed. Empty when
// there are none.
std::string styleShowing(const std::vector<FontStyle>& styles, bool bold, bool italic);

// The weight and slant the user means while the dialog is open: the font's
// it opened on until a style is picked by hand, then that style's. A family
// moved to is shown in its style that has them (styleShowing), since the
// dialog itself falls back on the family's first style ("Condensed
// Italic") and so would change what the user did not touch.
class FontStyleMeant {
 public:
  FontStyleMeant(bool bold, bool italic) : bold_(bold), italic_(italic) {}
  // A style picked by hand: bold from 700 up, as the answer reads weights.
  void picked(const FontStyle& style) {
    bold_ = style.weight >= 700;
    italic_ = style.italic;
  }
  // The style to show in a family moved to; empty when it lists none.
  std::string styleIn(const std::vector<FontStyle>& styles) const { return styleShowing(styles, bold_, italic_); }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }

 private:
  bool bold_, italic_;
};

// A family and a style as the dialog lists them.
struct FontListed {
  std::string family;
  std::string style;
  bool operator==(const FontListed&) const = default;
};

// The answer of a dialog opened on `asked` and listed then as `opened`,
// accepted on `picked` (its face the family listed) and listed then as
// `accepted`, the user meaning `meant`. The family kept gives back asked's
// face as it was named (a face stored in a settings file stays as stored).
// Bold and italic are meant's: asked's while no style was picked by hand,
// whatever family, also one without such a style (the printer makes it
// so). Points and underline are picked's. An empty asked face (the
// desktop's own) gives the family picked.
FontChoice fontAnswer(const FontChoice& asked, const FontListed& opened, const FontListed& accepted,
                      const FontChoice& picked, const FontStyleMeant& meant);

}  // namespace ui
