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

#include "core/JServer.h"
#include "platform/ui/PrintDevice.h"
#include "platform/ui/ScriptedPresenter.h"
#include "printing/AjustesImpresion.h"
#include "printing/MotorImpresion.h"

// Makes the device that writes a PDF file (the Qt one in the tools).
using FabricaPdf = std::function<std::unique_ptr<ui::PrintDevice>(const std::string& fichero)>;

// Nobody answers a run without a user: a table another program holds is
// tried again after each pause, for at most this long, and then the run
// fails naming it (EsperaSinPregunta), never asking "¿ REINTENTAMOS ?".
inline constexpr int kEsperaInformeSegundos = 5;
inline constexpr EsperaSinPregunta kEsperaInforme{1000, kEsperaInformeSegundos * 1000};

// args: DICTIONARY JOB TABLE [--comun FOLDER] [--decimales N] [--titulo TEXT]
//       [--datos-dbf FILE] [--totales-dbf FILE] [--pdf FILE [--paginas LIST]]
// The PDF is printed with the positions and fonts of the shared folder's
// "impre.dat" (the defaults without one) through `pdf`; without a factory
// --pdf is refused. At least one output is named, none of them empty.
// A table another program holds (the listed one, the dictionary, the user
// column file) is waited for as `espera` says while the run lasts.
// 0 done; 1 refused, with the message on `err`; 2 bad arguments.
int ordenInformeLista(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf = {},
                      const EsperaSinPregunta& espera = kEsperaInforme);

// The settings of a print without the dialog: both titles, today's date,
// page numbers with their total, the positions and fonts of GDIRCOMUN's
// "impre.dat" (the defaults when GDIRCOMUN is empty),
// and the page list of `paginas` ("" or "TODAS": every page). False when
// the page list is wrong.
bool ajustesSinDialogo(AjustesImpresion& ajustes, const std::string& titulo, const std::string& paginas);

// The usage line of the order, with the developer command's --ventana,
// which runs the same job with its windows instead.
extern const char* const kUsoInformeLista;

// The print control dialog of a run without a user: its settings and the
// PDF device.
class DialogoSinUsuario : public DialogoImpresion {
 public:
  AjustesImpresion a;
  std::unique_ptr<ui::PrintDevice> d;
  const AjustesImpresion& ajustes() const override { return a; }
  ui::Window* ventana() override { return nullptr; }
  ui::PrintDevice* dispositivo() override { return d.get(); }
};

// The answers of a run without a user: the file dialog takes the file of
// the export in course, replacing is agreed, and the old file is left for
// the rename to replace at once; what would be shown is kept.
class PresentadorSinUsuario : public ui::ScriptedPresenter {
 public:
  std::string fichero;
  std::vector<std::string> mensajes;

  void error(ui::Window*, const std::string& text) override { mensajes.push_back(text); }
  void information(ui::Window*, const std::string&, const std::string& text) override { mensajes.push_back(text); }
  void warning(ui::Window*, const std::string&, const std::string& text) override { mensajes.push_back(text); }
  bool question(ui::Window*, const std::string&, const std::string&) override { return true; }
  bool diagnostic(const std::string& text) override {
    mensajes.push_back(text);
    return false;
  }
  bool moveToTrash(const std::string&) override { return true; }
  std::optional<std::string> chooseFile(const ui::FileRequest&) override { return fichero; }
};

// A message as one line of a command's standard error: the line breaks of
// a message box ("\r\n") become spaces, and no other control character is
// written.
std::string lineaDeOrden(const std::string& mensaje);
