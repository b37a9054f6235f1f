#pragma once
// Small routines over the open company: the default VAT type and operation
// type of a kind, quick reads of a bank and of a due-date type, the newest
// backup, the warning shown before a dangerous process, and the support
// address. They work through GSERVIDORES and GPARAMETROS and report no error:
// a missing kind gives {0}, a missing bank or type the table's empty end
// row. Each leaves its table standing on the record it read.

#include <cstdint>
#include <string>

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

// Slots of the tables read here.
inline constexpr int kSlotBancos = 1;
inline constexpr int kSlotIva = 8;
inline constexpr int kSlotOperaciones = 10;
inline constexpr int kSlotTiposVto = 25;

// GRESULTADO := the record array of the kind's first row marked PORDEFECTO,
// else of its first row, else {0}.
void IVAPORDEFECTO(const std::string& tipo);
void OPERACIONPORDEFECTO(const std::string& tipo);
// The bank's record array (indice 0) or its element at indice; no seek when
// the table already stands on that bank.
Value LEEBANCO(std::uint16_t banco, std::uint16_t indice = 0);
Value LEETIPOVTO(std::uint16_t tipo, std::uint16_t indice = 0);

// The newest of the internal backups (PATH + "_vrk*.zip") and the quick one
// (PATH + "cseg/ultcop.zip"): {full path, size, date, time text,
// attributes}, or an empty array.
Array ULTIMACOPIASEGURIDAD();
// The question asked before a dangerous process, with the newest backup.
std::string textoMovimientoPeligroso(const std::string& proceso);
// True to go on: at once without an open company, otherwise unless the user
// answers "yes" to cancelling.
bool MOVIMIENTOPELIGROSO(ui::Window* owner, const std::string& proceso);
// The whole content of GDIRPROGRAMA + "bin/eMail" when it exists, else
// gEmailSoporte.
std::string EMAILVRK();
