#pragma once
// A column-list report over one table without windows, for the developer
// command `informe lista`: the columns of a job of a report dictionary
// (source "C": the table's fields), the saved choice of a shared folder when
// one is given, one run, and the chosen exports written to the files named
// (an existing file is replaced). Installs its own answers to the file
// dialog and the questions while it runs, and puts back those it found.

#include <iosfwd>
#include <string>
#include <vector>

// args: DICTIONARY JOB TABLE [--comun FOLDER] [--decimales N] [--titulo TEXT]
//       [--datos-dbf FILE] [--totales-dbf FILE]
// 0 done; 1 refused, with the message on `err`; 2 bad arguments.
int ordenInformeLista(const std::vector<std::string>& args, std::ostream& err);

// The usage line of the order.
extern const char* const kUsoInformeLista;
