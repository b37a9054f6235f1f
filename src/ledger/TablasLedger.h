#pragma once
// The typed classes of the ledger's tables, generated from their rows in
// the catalogue (core/tablas/TablasLedger.inc). registraTablasLedger()
// binds them to their class names, so that abreTabla and the company
// registry open them as these classes. FDIARIO adds two computed read
// properties, which read slots 9 and 18 of GSERVIDORES (ledger/Diario.cpp).

#include "core/tablas/TablaCatalogo.h"

#define VRK_DEF "core/tablas/FBANCOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FCLIENTES.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FEMITIDAS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FEXAPUNTES.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FEXTRAS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FIVA.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FMOVBANCOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FOPERACIONES.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FPAGOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FPROVEEDORES.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FRECIBIDAS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FREFERENCIAS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FREFAPUNTES.def"
#include "core/tablas/ClaseTabla.inc"
// BTIPO: the origin of the current line for list columns: "Emi", "Rec",
// "Ext"; for "B" "Com" (bank -1) or "B" and the movement's bank, "B" when
// the movement is missing (slot 9 keeps its order and record); any other
// TIPO as stored.
// DOCUMAYOR: the DOCU of the line's own text (slot 18, key with CUENTA cut
// to the account length), else of the entry's first text, else "". Slot 18
// stays where the last seek left it.
#define VRK_MIEMBROS              \
  std::string BTIPO() const;      \
  std::string DOCUMAYOR() const;
#define VRK_DEF "core/tablas/FDIARIO.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FDIARIOTXT.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FVENCIMIENTOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FERIVA.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FTIPOVTOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FLBI.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FAJUSTES.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FDIRECTOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FRECIBOS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FACTIVIDAD.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FANALITICA.def"
#include "core/tablas/ClaseTabla.inc"

void registraTablasLedger();
