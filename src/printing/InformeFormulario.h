#pragma once
// A text form without windows, for the developer command `informe
// formulario`: the file printed to PDF and exported to DBF and text files
// (an existing file is replaced). Each --diseno is one layout, its columns
// separated by ";", each "width,type,alignment[,export field]".

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "printing/InformeLista.h"
#include "printing/JImpForm.h"

// args: FILE --diseno LAYOUT [--diseno LAYOUT...] [--titulo TEXT] [--comun FOLDER]
//       [--pdf FILE [--paginas LIST]] [--dbf FILE] [--txt FILE]
// At least one output is named, none of them empty. The form file, held
// by another program, is waited for as `espera` says (InformeLista.h).
// 0 done; 1 refused, with the message on `err`; 2 bad arguments.
int ordenInformeFormulario(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf = {},
                           const EsperaSinPregunta& espera = kEsperaInforme);

// The usage line of the order, with the developer command's --ventana,
// which runs the same job with its windows instead.
extern const char* const kUsoInformeFormulario;

// "10,C,I,CCONCEPTO;12,N,D,NIMPORTE"; none when a column is not
// "width,type,alignment[,export field]" with a width of 1 to 254.
std::optional<DisenoFormulario> leeDiseno(const std::string& texto);
