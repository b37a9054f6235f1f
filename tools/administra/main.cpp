#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "PresentadorSi.h"
#include "admin/windows/VPassword.h"
#include "app/Aplicacion.h"
#include "app/Entorno.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/ParGen.h"
#include "platform/os/Path.h"
#include "platform/runtime/ErrorStream.h"

namespace {

std::map<std::string, OrdenAdministra>& ordenes() {
  static std::map<std::string, OrdenAdministra> todas;
  return todas;
}

int uso() {
  std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] ORDEN [ARGUMENTOS...]\nórdenes:\n";
  for (const auto& [nombre, orden] : ordenes()) std::cerr << "  " << nombre << " " << orden.uso << "\n";
  return 2;
}

}  // namespace

bool registraOrden(OrdenAdministra orden) {
  std::string nombre = orden.nombre;
  ordenes().emplace(std::move(nombre), std::move(orden));
  return true;
}

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return uso();
  ContextoAdministra contexto;
  contexto.carpetaProducto = args[0];
  std::size_t i = 1;
  if (i + 1 < args.size() && args[i] == "--empresa") {
    // Whole: 1.5 is no company, rather than company 1.
    const std::string& t = args[i + 1];
    if (t.empty() || t.size() > 5 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return uso();
    const long n = std::strtol(t.c_str(), nullptr, 10);
    if (n < 1 || n > 65535) return uso();
    contexto.empresa = static_cast<std::uint16_t>(n);
    i += 2;
  }
  if (i >= args.size()) return uso();
  const auto orden = ordenes().find(args[i]);
  if (orden == ordenes().end()) return uso();
  contexto.argumentos.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  // An order that takes nothing is not run on arguments it would ignore:
  // "purga 7" would send every deleted company to the trash, not company 7.
  if (orden->second.uso.empty() && !contexto.argumentos.empty()) {
    std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] " << orden->first << "\n";
    return 2;
  }

  if (orden->second.compruebaArgumentos && !orden->second.compruebaArgumentos(contexto)) return contexto.estado;

  OpcionesInicio o;
  // Nobody answers a box in an order without a window, and a table held
  // elsewhere is waited for only so long.
  administra::PresentadorSi consola;
  const bool sinVentana = orden->second.sinVentana;
  const bool puedeSinVentana =
      !sinVentana && orden->second.puedeSinVentana && orden->second.puedeSinVentana(contexto.argumentos);
  if (sinVentana || puedeSinVentana) {
    const std::string espera = variableEntorno("ADMINISTRA_ESPERA");
    const auto segundos = espera.empty() ? std::optional<long>(30) : administra::numeroArgumento(espera, 0, 3600);
    if (!segundos) {
      std::cerr << "administra: ADMINISTRA_ESPERA ha de ser un número de segundos entre 0 y 3600\n";
      return 2;
    }
    o.espera = EsperaSinPregunta{1000, static_cast<int>(*segundos) * 1000};
    o.sinVentana = &consola;
    o.sinVentanaSoloSinPantalla = puedeSinVentana;
  }
  o.necesitaPantalla = true;
  o.ventanas = "las ventanas de la orden " + orden->first;

  o.carpetaTrabajo = os::join(std::filesystem::absolute(contexto.carpetaProducto).string(), "bin");
  o.passRespaldo = variableEntorno("VRK_PASS_RESPALDO");
  o.captura = variableEntorno("ADMINISTRA_CAPTURA");
  o.programa = "administra";
  o.empresa = std::to_string(contexto.empresa);
  o.maximizada = orden->second.maximizada;
  // Qt reads the command line too; it gets only the program's name.
  int qtArgc = 1;
  const int estado = APPSTART(qtArgc, argv, o, [&](std::function<void()> alCerrar) -> std::unique_ptr<QWidget> {
    const bool enConsola = sinVentanas(o);
    if (enConsola) contexto.consola = &consola;
    // The entry password before any window: refused, nothing opens and
    // APPSTART closes every table. Without a window it cannot be asked.
    if (enConsola && GPARGEN && !GPARGEN->PASS().empty()) {
      consola.error(nullptr,
                    "Los parámetros generales piden contraseña de entrada, que una orden sin ventana no puede "
                    "preguntar: no se hace nada");
      contexto.estado = 1;
      return nullptr;
    }
    if (!enConsola && !ENTRADAADMINISTRACION(nullptr)) {
      contexto.estado = 1;
      return nullptr;
    }
    contexto.alCerrar = std::move(alCerrar);
    return orden->second.abre(contexto);
  });
  return std::max(estado, contexto.estado);
}
