#include "platform/runtime/Transform.h"

#include "platform/runtime/Number.h"

// Provisional: plain text of the value until the picture engine lands.
std::string Transform(const Value& v, std::string_view /*picture*/) {
  switch (v.type()) {
    case 'N': return Str(v.asNumber());
    case 'C': return v.asText();
    case 'D': return DToC(v.asDate());
    case 'L': return v.asLogic() ? "T" : "F";
    default: return {};
  }
}
