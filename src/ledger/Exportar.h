#pragma once
// The record readers: a customer, a supplier, an account or the VAT lines
// of an invoice as record arrays (core/Registros.h: {record number, field
// 1, ...}, stored values, so account codes keep their 12 characters). They
// use the registry's shared instances and move their current record; a
// caller that relies on a position of those tables takes it again after.
// A number or code the table lacks gives the blank end-of-file record.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

// The customer (slot 2) numbered `numero`: the whole record array when
// `elemento` is 0, else that element. No seek when the table already stands
// on that number; the table's order is the same afterwards.
Value LEECLIENTE(std::int32_t numero, std::uint16_t elemento = 0);
// The same over the suppliers (slot 13).
Value LEEPROVEEDOR(std::int32_t numero, std::uint16_t elemento = 0);
// The first account (slot 3, order "cuenta") whose code begins with
// `codigo`; the order in force is put back.
Value LEECUENTA(std::string_view codigo, std::uint16_t elemento = 0);
// The VAT lines (slot 22) of an invoice: kind "E" reads the lines of TIPO
// "R", any other kind those of "S". A number of 0 or less gives none and
// leaves the table untouched; otherwise order "factura" stays in force.
Array LEEIVAFACTURA(std::string_view tipo, std::int32_t numero);
