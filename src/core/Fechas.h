#pragma once
// Dates in words for messages: the Spanish month name and a whole date
// written out ("1 de Diciembre de 2005"). Core holds them because its
// warnings need them and core reaches no subsystem above it.

#include <string>

#include "platform/runtime/Date.h"

// "Enero" ... "Diciembre"; "" for any number outside 1 to 12.
std::string CMES(int mes);
// The day without leading zero, " de ", CMES, " de ", the year in all its
// digits; "" for the empty date.
std::string FULLDATE(Date fecha);
