#pragma once
// A table opened from its catalogue row: INIT with the row's file and
// orders, LISTACAMPOS from its fields, and the read and write rules of the
// field properties, which the typed classes (ClaseTabla.inc) call by the
// field's place in the row. Used as it is for a class that has no typed
// class. Field positions in the file are found once, at opening; a declared
// field that the file lacks, or holds with another type, makes its
// properties throw Error, and no other field is touched.

#include <concepts>
#include <string>
#include <vector>

#include "core/JServer.h"
#include "core/tablas/Catalogo.h"
#include "platform/runtime/Date.h"

class TablaCatalogo : public JSERVER {
 public:
  // Opens `fichero`, or the row's own file when empty. REQUIRES: the row
  // comes from the catalogue (it outlives the table).
  explicit TablaCatalogo(const FilaCatalogo& fila, const std::string& fichero = {},
                         const TableOptions& opciones = {});

  const FilaCatalogo& fila() const { return fila_; }
  std::vector<FieldDef> LISTACAMPOS() const override { return camposTabla(fila_); }

  // The property rules, by the field's place (0..) in the row.
  // C, M: the stored text; an account field only its first GDIGITOSCUENTA characters.
  std::string leeTexto(int campo) const;
  // Written when it differs from the stored text, both without trailing
  // blanks (case and leading blanks count); written unchanged, a blank memo as " ".
  void escribeTexto(int campo, const std::string& valor);
  double leeNumero(int campo) const;
  void escribeNumero(int campo, double valor);
  Date leeFecha(int campo) const;
  void escribeFecha(int campo, Date valor);
  bool leeLogico(int campo) const;
  void escribeLogico(int campo, bool valor);

 private:
  // The field's position in the file; Error when it cannot be used as declared.
  int posicion(int campo) const;
  Value leido(int campo) const;
  void escribe(int campo, const Value& valor);

  const FilaCatalogo& fila_;
  std::vector<int> posiciones_;  // parallel to fila_.campos; 0 missing, -1 of another type
};

// The class a table class derives from: TablaCatalogo for a row whose base
// is JSERVER, otherwise the typed class of its base.
template <class B>
struct BaseTablaDe {
  using type = B;
};
template <>
struct BaseTablaDe<JSERVER> {
  using type = TablaCatalogo;
};
template <class B>
using BaseTabla = typename BaseTablaDe<B>::type;
