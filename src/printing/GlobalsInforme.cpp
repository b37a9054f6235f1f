/*
 * Holds the one path string shared by the report code, empty at the start and emptied again by the
 * reset.
 */
#include "printing/GlobalsInforme.h"

std::string GDICCIONARIO;

void resetGlobalesInforme() { GDICCIONARIO.clear(); }
