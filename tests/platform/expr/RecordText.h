#pragma once
// Builds an in-memory record from a compact text, for the expression tests:
//   "FECHA D=20240131; TIPO C1=B; NUMERO N10=345; IMPORTE N14.2=-5.5; OK L=T"
// Each item is NAME TYPE[LENGTH[.DECIMALS]][=VALUE]; a missing value leaves
// the field blank. Dates are YYYYMMDD (empty for the empty date); texts are
// UTF-8 and padded to the field's width.

#include <sstream>
#include <string>

#include "platform/expr/MemoryRecord.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

inline MemoryRecord recordFromText(const std::string& layout) {
  MemoryRecord rec;
  std::stringstream items(layout);
  std::string item;
  while (std::getline(items, item, ';')) {
    item = AllTrim(item);
    if (item.empty()) continue;
    const auto eq = item.find('=');
    const std::string head = eq == std::string::npos ? item : item.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    const auto blank = head.find(' ');
    FieldDef def;
    def.name = head.substr(0, blank);
    const std::string shape = AllTrim(head.substr(blank + 1));
    def.type = shape[0];
    def.length = shape.size() > 1 ? static_cast<int>(Val(shape.substr(1))) : (def.type == 'D' ? 8 : 1);
    const auto dot = shape.find('.');
    def.decimals = dot == std::string::npos ? 0 : static_cast<int>(Val(shape.substr(dot + 1)));
    const int pos = rec.addField(def);
    if (eq == std::string::npos) continue;
    switch (def.type) {
      case 'C':
      case 'M': rec.set(pos, value); break;
      case 'N': rec.set(pos, Val(value)); break;
      case 'D': rec.set(pos, SToD(value)); break;
      case 'L': rec.set(pos, value == "T"); break;
    }
  }
  return rec;
}
