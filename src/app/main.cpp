// trasvase COMPANY: the transfer program. Run from the "bin" folder of a
// product folder (its own folder, whatever the shell's current one is).

#include <functional>
#include <memory>

#include "app/Aplicacion.h"
#include "app/Entorno.h"
#include "transfer/windows/VFentorix.h"
#include "platform/runtime/ErrorStream.h"

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  OpcionesInicio o;
  o.carpetaTrabajo = carpetaEjecutable();
  o.passRespaldo = variableEntorno("VRK_PASS_RESPALDO");
  o.captura = variableEntorno("TRASVASE_CAPTURA");
  o.necesitaPantalla = true;
  return APPSTART(argc, argv, o, [](std::function<void()> alCerrar) -> std::unique_ptr<QWidget> {
    return std::make_unique<VFENTORIX>(nullptr, std::move(alCerrar));
  });
}
