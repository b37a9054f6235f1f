#pragma once
// A column-list report over one table without windows, for the developer
// command `informe lista`: the columns of a job of a report dictionary
// (source "C": the table's fields), the saved choice of a shared folder when
// one is given, one run, and the chosen exports written to the files named
// (an existing file is replaced). Installs its own answers to the file
// dialog and the questions while it runs, and puts back those it found.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PrintDevice.h"

// Makes the device that writes a PDF file (the Qt one in the tools).
using FabricaPdf = std::function<std::unique_ptr<ui::PrintDevice>(const std::string& fichero)>;

// args: DICTIONARY JOB TABLE [--comun FOLDER] [--decimales N] [--titulo TEXT]
//       [--datos-dbf FILE] [--totales-dbf FILE] [--pdf FILE [--paginas LIST]]
// The PDF is printed with the positions and fonts of the shared folder's
// "impre.dat" (the defaults without one) through `pdf`; without a factory
// --pdf is refused.
// 0 done; 1 refused, with the message on `err`; 2 bad arguments.
int ordenInformeLista(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf = {});

// The settings of a print without the dialog: both titles, today's date,
// page numbers with their total, the positions and fonts of GDIRCOMUN's
// "impre.dat" (the defaults when GDIRCOMUN is empty),
// and the page list of `paginas` ("" or "TODAS": every page). False when
// the page list is wrong.
class AjustesImpresion;
bool ajustesSinDialogo(AjustesImpresion& ajustes, const std::string& titulo, const std::string& paginas);

// The usage line of the order.
extern const char* const kUsoInformeLista;
