#pragma once
// What a user reads of an Error, and where its detail goes. The file layer
// raises a short cause ("No hay permiso para usar el fichero") with the file
// and the codes apart, which an error box would show as a riddle. A handler
// that shows an Error to the user shows TEXTOERROR: one Spanish sentence
// that names the file or the folder and the cause. The detail (operation,
// codes, the description as raised) goes to the error log through a writer
// the program installs; none installed: nowhere. Single GUI thread.

#include <functional>
#include <string>

class Error;

// The sentence for e. A description that already names its file (the
// importers' "El registro 2 de ...") is kept as it is. A denied write to a
// file the program creates for itself (a change journal, a marker, a scratch
// file), to a file that is not there, or in a folder that refuses us, is the
// folder's ("No se puede escribir en la carpeta de la empresa ...: permiso
// denegado"); a file held by another program, missing, or that cannot be
// written names the file.
std::string TEXTOERROR(const Error& e);

// Writes e's detail (and `donde`, what was being done) to the error log.
void ANOTAERROR(const Error& e, const std::string& donde = {});

// ANOTAERROR, then TEXTOERROR: what a handler that reports e calls.
std::string INFORMAERROR(const Error& e, const std::string& donde = {});

// The error log's writer, given one line; null: none.
using RegistroErrores = std::function<void(const std::string& linea)>;
void ponRegistroErrores(RegistroErrores registro);
