#pragma once
// A company folder built apart. A new company, a copy and the test company
// are made in a scratch folder beside the company folders,
// "VRKnnn.<pid>.nueva", whose name no reader of company folders takes for a
// company, and renamed to "VRKnnn" only once whole. From its making until
// the list's commit the folder holds the marker "creando.dat": an unlisted
// company folder that still has it is a creation that never finished, never
// a deleted company (recovery does not offer it; the next creation of its
// number trashes it). An earlier folder set aside for a replacement is
// "VRKnnn.<pid>.vieja". Scratch folders of processes that are gone are sent
// to the trash, each as one item, when the next creation starts.
// Single GUI thread.

#include <functional>
#include <string>

class Error;
class JSERVER;

// Without closing separator, as renames and the trash take them.
std::string carpetaEnObra(unsigned numero);
std::string carpetaApartada(unsigned numero);

// Every "VRKnnn.<pid>.nueva" and "VRKnnn.<pid>.vieja" of GDIRPROGRAMA whose
// process has ended, to the trash; failures are left for the next time.
void barreCarpetasEnObra();

// The marker of an unfinished creation in `carpeta`: written and made
// durable (Error when it cannot be), tested, removed.
void ponMarcaCreacion(const std::string& carpeta);
bool creacionSinTerminar(const std::string& carpeta);
void quitaMarcaCreacion(const std::string& carpeta);

// The marker left in the folder of a listed company (a creation killed
// between the list's commit and the marker's removal) is removed, so that
// the company is recoverable if it is deleted later. The record pointer is
// kept.
void asientaCreaciones(JSERVER& lista);

// The names in `carpeta` (a rename, a new file) made durable; an Error
// of `funcion` when they cannot be.
void aseguraNombres(const std::string& carpeta, const char* funcion);

// The scratch folder `obra` takes its company's name `destino`; Error when
// it cannot.
void ponEnSuCarpeta(const std::string& obra, const std::string& destino);

// An Error met in the scratch copy `obra` of the folder `origen`, told with
// the source's file: a table found damaged in the copy is damaged in the
// source, which is what the user can look at (the scratch folder goes).
// A failure to write or create keeps its own file.
Error errorEnOrigen(const Error& e, const std::string& obra, const std::string& origen);

// The folder, subfolders included, to the trash as one item; true when it
// is gone from its place.
bool carpetaAPapelera(const std::string& carpeta);

// A test's view of the steps of a creation: called with the step's name
// as each one ends. Null removes it.
using PasoCreacion = std::function<void(const std::string& paso)>;
void ponPasoCreacion(PasoCreacion paso);
void pasoCreacion(const std::string& paso);
