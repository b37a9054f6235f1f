// administra PRODUCT_FOLDER [--empresa N] control [--opciones SSNN...]
//   [--desde DD/MM/AAAA] [--hasta DD/MM/AAAA] [--confirmo] [--corrige-cuentas]
//   [--sin-informe]
// The file control of the company: the options dialog (unless --opciones
// gives the 20 letters, each S or N in either case), the run under its
// progress window, then the report in the desktop's browser (unless
// --sin-informe). Prints the result (0, 1,
// 2) and the report's path; exit 0 when the run ran, 1 when it was refused,
// cancelled or failed, 2 on bad arguments. Options given with deletion
// (flag 6) or renumbering (flag 20) need --confirmo, which answers the
// dangerous-operation question "no" (go on); without it the order refuses.
// In a run given its --opciones, the question whether invoices take their
// customer's (supplier's) account is answered yes with --corrige-cuentas and
// no without it; a run from the dialog asks the user.
// Where no window can be seen, a run given its --opciones goes without
// any, as the orders without a window do: its messages on standard error,
// a table another program holds waited for (ADMINISTRA_ESPERA), no browser;
// without --opciones it is refused, as its dialog could not be answered.

#include <algorithm>
#include <iostream>
#include <optional>

#include "Administra.h"
#include "filecontrol/ControlFicheros.h"
#include "filecontrol/windows/VControlFicheros.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressWindow.h"

namespace {

// The installed presenter, but the dangerous-operation question (when
// confirmed) is answered without a box.
class Confirmado : public ui::Presenter {
 public:
  Confirmado(ui::Presenter& p, bool confirmo) : p_(p), confirmo_(confirmo) {}
  void error(ui::Window* o, const std::string& t) override { p_.error(o, t); }
  void information(ui::Window* o, const std::string& c, const std::string& t) override { p_.information(o, c, t); }
  void warning(ui::Window* o, const std::string& c, const std::string& t) override { p_.warning(o, c, t); }
  bool question(ui::Window* o, const std::string& c, const std::string& t) override {
    if (confirmo_ && t.starts_with("PROCESO MUY PELIGROSO")) return false;
    return p_.question(o, c, t);
  }
  bool diagnostic(const std::string& t) override { return p_.diagnostic(t); }
  ui::WarningAnswer warningDialog(ui::Window* o, const std::string& t) override { return p_.warningDialog(o, t); }
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window* o) override { return p_.openProgress(o); }
  void processPendingEvents() override { p_.processPendingEvents(); }
  bool openDocument(const std::string& path) override { return p_.openDocument(path); }
  bool moveToTrash(const std::string& path) override { return p_.moveToTrash(path); }
  bool copyToTrash(const std::string& path) override { return p_.copyToTrash(path); }
  bool moveHeldToTrash(const os::TrashItem& item) override { return p_.moveHeldToTrash(item); }
  bool copyHeldToTrash(const std::string& path, int fd) override { return p_.copyHeldToTrash(path, fd); }
  std::unique_ptr<ui::Process> startProcess(const std::string& programa,
                                            const std::vector<std::string>& args) override {
    return p_.startProcess(programa, args);
  }
  std::optional<std::string> chooseFile(const ui::FileRequest& r) override { return p_.chooseFile(r); }
  std::optional<std::string> chooseFolder(const ui::FolderRequest& r) override { return p_.chooseFolder(r); }
  std::optional<std::uint32_t> chooseColour(ui::Window* o, std::uint32_t c) override { return p_.chooseColour(o, c); }
  std::optional<ui::FontChoice> chooseFont(ui::Window* o, const ui::FontChoice& f) override {
    return p_.chooseFont(o, f);
  }
  ui::ScreenMetrics screenMetrics() const override { return p_.screenMetrics(); }

 private:
  ui::Presenter& p_;
  bool confirmo_;
};

struct ArgumentosControl {
  std::optional<OpcionesControl> opciones;
  Date desde, hasta;
  bool informe = true;
  bool confirmo = false;
  bool corrigeCuentas = false;
};

// The order's arguments; none, after saying why and with the status in
// c.estado, when they are wrong. Without `fechas` a date is not read (the
// settings that read it come with the start-up), only looked for.
std::optional<ArgumentosControl> leeArgumentos(ContextoAdministra& c, bool fechas) {
  ArgumentosControl r;
  const auto& a = c.argumentos;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool conValor = i + 1 < a.size();
    if (a[i] == "--opciones" && conValor) {
      r.opciones = OpcionesControl::deLetrasEscritas(a[++i]);
      if (!r.opciones) {
        std::cerr << "control: --opciones lleva 20 letras, cada una S o N (o s, n): " << a[i] << "\n";
        c.estado = 2;
        return std::nullopt;
      }
    } else if ((a[i] == "--desde" || a[i] == "--hasta") && conValor) {
      const Date d = fechas ? CToD(a[i + 1]) : Date{};
      if (fechas && d.isEmpty()) {
        std::cerr << "control: fecha no válida " << a[i + 1] << "\n";
        c.estado = 2;
        return std::nullopt;
      }
      (a[i] == "--desde" ? r.desde : r.hasta) = d;
      ++i;
    } else if (a[i] == "--confirmo") {
      r.confirmo = true;
    } else if (a[i] == "--corrige-cuentas") {
      r.corrigeCuentas = true;
    } else if (a[i] == "--sin-informe") {
      r.informe = false;
    } else {
      std::cerr << "uso: control [--opciones SSNN... (20 letras)] [--desde DD/MM/AAAA] [--hasta DD/MM/AAAA] "
                   "[--confirmo] [--corrige-cuentas] [--sin-informe]\n";
      c.estado = 2;
      return std::nullopt;
    }
  }
  if (!r.opciones && r.corrigeCuentas) {
    std::cerr << "control: --corrige-cuentas es para la corrida con --opciones; con el diálogo pregunta\n";
    c.estado = 2;
    return std::nullopt;
  }
  if (r.opciones && (r.opciones->INTERNOS || r.opciones->CORRAPEXTRAS) && !r.confirmo) {
    std::cerr << "control: borrar errores internos o renumerar apuntes pide --confirmo\n";
    c.estado = 1;
    return std::nullopt;
  }
  return r;
}

std::unique_ptr<QWidget> control(ContextoAdministra& c) {
  const std::optional<ArgumentosControl> a = leeArgumentos(c, true);
  if (!a) return nullptr;
  instalaControlFicheros();
  Confirmado confirmado(ui::presenter(), a->confirmo);
  ui::Presenter* anterior = ui::install(&confirmado);
  CONTROLFICHEROS control;
  control.RESPUESTACUENTAS(a->corrigeCuentas);
  int r = 0;
  try {
    r = control.PROCESA(nullptr, a->opciones, a->desde, a->hasta);
  } catch (...) {
    ui::install(anterior);
    throw;
  }
  ui::install(anterior);
  std::cout << r << " " << control.FICHERO() << "\n";
  if (r == 0) {
    c.estado = 1;
    return nullptr;
  }
  // Nobody would see the browser of a run without a window: the path above says where the report is.
  if (a->informe && !c.consola) control.MUESTRA();
  return nullptr;
}

const bool registradaOrdenControl =
    registraOrden({"control",
                   "[--opciones SSNN...] [--desde DD/MM/AAAA] [--hasta DD/MM/AAAA] [--confirmo] [--corrige-cuentas] "
                   "[--sin-informe]",
                   false, control, false,
                   // Given its options it asks nothing in a dialog.
                   [](const std::vector<std::string>& a) {
                     return std::find(a.begin(), a.end(), "--opciones") != a.end();
                   },
                   [](ContextoAdministra& c) { return leeArgumentos(c, false).has_value(); }});

}  // namespace
