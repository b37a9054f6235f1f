#pragma once
// The copy of a company's folder into the folder of a new company: its
// plain files, not its subfolders. Each table's data and memo files are
// read under the table layer's shared lock, so a table another program is
// writing is never copied half-written: such a table stops the copy. A
// table that a crash left with a rollback journal is opened once (which
// rolls it back) before it is copied. Not copied: rollback journals and
// their leftovers ("*.vrj*", "*.vrg"), open markers ("*.g"), backups
// ("*.zip"), "reindex.dat", the marker of an unfinished creation
// ("creando.dat") and order files ("*.cdx"), which the new
// company's reindexing writes anew. Every copy goes through the file layer.
// Throws Error naming the file (FILENAME: its name in the source folder).

#include <string>

// The text of a table held by another program.
std::string textoCopiaOcupada(const std::string& fichero);

// origen and destino are folders; destino exists.
void copiaCarpetaEmpresa(const std::string& origen, const std::string& destino);

// Every file of the folder and the folder itself synced to disk: done once
// the new company is whole, before it is listed, so that the kernel writes
// the copies back together rather than one file at a time. Nothing with
// the runtime's syncCommits off.
void aseguraCarpetaEmpresa(const std::string& carpeta);
