#pragma once
// The exports of the print engines are never half written under their name,
// and never replace a file another program holds. They go the one way of
// os/Replacement.h: the chosen file is taken first (refused where another
// program, or this one, has it open in any mode), the new file is written
// in a work folder of the export's own beside it (which also removes what
// killed exports left there), a copy of the file it replaces goes to the
// desktop trash, then one rename puts it in place. A DBF export named
// where a table stands replaces the table's files in one unit
// (dbf::TableFiles): its memo file and index are taken with it, and an old
// index goes with the old table. A chosen name that no file can take (a
// folder, a missing folder, a name too long), that the tables keep for
// themselves (a journal, a work folder), or that is a file of a table
// (any output but that table's replacement) is refused before anything is
// written. GUI thread only.

#include <functional>
#include <string>
#include <vector>

class Error;
namespace os {
class OutputBatch;
class TakenTargets;
}
namespace ui {
class Window;
}

// False, the user told ("No se puede grabar el fichero X: es una
// carpeta"), when no file can take the chosen name (os::unwritableTarget),
// the name is the tables' own (dbf::reservedOutputCause) or a file of a
// table (dbf::tableFileCause): asked before the question about replacing
// a file, which none of these is.
bool destinoEscribible(ui::Window* owner, const std::string& fichero);
// The same for a DBF export: named ".dbf" where a table stands (any of its
// files, or anything at its journal's name: a new table there too), it is
// the table's replacement, refused only while what stands at the table's
// journal name keeps the table from being opened or made
// (dbf::unusableJournalCause); named onto the table's memo file or index,
// it is refused as any output.
bool destinoTablaEscribible(ui::Window* owner, const std::string& fichero);

// The window's question before a file that is there is replaced ("El
// fichero X.pdf ya existe. ¿ Lo sobreescribimos ?"), naming the whole file
// name: a PDF and a text of one name differ only by it. True when nothing
// is there or the user agrees.
bool sobreescribeFichero(ui::Window* owner, const std::string& fichero);

// escribe gets the scratch name and throws Error on failure. False, the
// user told with the cause, on failure: the chosen name is left as it was.
// Refused, as destinoEscribible says, before anything is written.
// While a run's os::OutputBatch lives, the written file is handed to it,
// to be put in place with the run's other outputs.
bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe);

// The same for a DBF file that escribe makes (DbfTable::create) at the
// scratch name: where the chosen name ends in ".dbf" and a table stands
// (any of its three files is there), it replaces the table's files in one
// unit, refused as destinoTablaEscribible says; a table whose file or
// index has a second name on the disk (a hard link) is refused, its
// journal could not follow it.
bool escribeTablaEnSuSitio(ui::Window* owner, const std::string& fichero,
                           const std::function<void(const std::string&)>& escribe);


// An output of a run that writes several files.
struct SalidaNombrada {
  std::string fichero;
  bool tabla = false;      // a DBF export: where named ".dbf", a table's three files
  std::string extension;   // what the export adds to a name without a dot
};
// Takes the files of every output into `tomadas` before anything is
// written, so that a refusal comes before any output is changed; a DBF
// export onto a table's .dbf takes all of the table's files. Refused
// first: a name no file can take, a symbolic link that leads to no file,
// a name the tables keep for themselves, a DBF export onto a table with a
// second name on the disk or that its journal keeps from being opened,
// an output onto a file of a table the run reads (`leidas`: their .dbf
// paths; their memo files and indexes with them), any other output onto
// a file of a table, and two outputs onto one file however each is
// spelled. Empty when every file is taken; otherwise the sentence that
// refuses the run, naming the file, and nothing is changed.
std::string tomaSalidas(os::TakenTargets& tomadas, const std::vector<SalidaNombrada>& salidas,
                        const std::vector<std::string>& leidas);

// What a run of several outputs that failed at its end tells, one line
// each: the output that failed and why, then each output that could not
// be put back as it was: one that stays new (os::OutputBatch::leftNew),
// and a table left half replaced until its next open puts it back
// (leftForNextOpen: "El fichero X" kAMedioSustituir).
std::vector<std::string> salidasNoGrabadas(const os::OutputBatch& lote, const Error& e);
inline constexpr const char* kAMedioSustituir =
    " ha quedado a medio sustituir: volverá a quedar como estaba la próxima vez que este programa abra la tabla";

// Why an output could not be written or put in place, as the end of the
// sentence that names it: a folder at its name, the old file that could
// not go to the trash, a file another program made at a new name while it
// was written, or the failure of the system.
std::string causaDeNoGrabar(const std::string& fichero, const Error& e);
// Why the new file of an output could not be written (in its work folder,
// by the export's writer): the failure of the system in words, or what the
// writer said, as the end of the sentence that names the output.
std::string causaDeNoEscribir(const std::string& fichero, const Error& e);
