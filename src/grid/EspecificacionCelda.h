#pragma once
// The field specification of a masked-edit column (edit kind 1) travels in
// the definition's EDICIONVARIOS, a Value: this object carries it there.

#include <memory>

#include "core/FieldSpec.h"
#include "platform/runtime/Value.h"

struct ESPECIFICACIONCELDA : Object {
  explicit ESPECIFICACIONCELDA(std::shared_ptr<const FIELDSPEC> f) : fs(std::move(f)) {}
  std::shared_ptr<const FIELDSPEC> fs;
};

inline Value especificacionCelda(std::shared_ptr<const FIELDSPEC> fs) {
  return Value(std::static_pointer_cast<Object>(std::make_shared<ESPECIFICACIONCELDA>(std::move(fs))));
}

// The field layout a cell value carries; null when it carries none.
inline std::shared_ptr<const FIELDSPEC> especificacionDe(const Value& v) {
  if (!v.isObject()) return nullptr;
  auto e = std::dynamic_pointer_cast<ESPECIFICACIONCELDA>(v.asObject());
  return e ? e->fs : nullptr;
}
