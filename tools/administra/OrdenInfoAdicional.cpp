// administra ... infoadicional TIPO NUMERO: the additional-information
// page of one document in a host window with a "Grabar" button.
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/VEInfoAdicional.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// The document's number; none, after the usage, when the arguments are
// wrong. On standard error, not in a box that nobody answers without a
// desktop: the kind is one character and the number a whole one.
std::optional<long> numeroDocumento(ContextoAdministra& c) {
  const auto documento =
      c.argumentos.size() == 2 ? administra::numeroArgumento(c.argumentos[1], 0, 2147483647) : std::nullopt;
  if (!documento || Len(c.argumentos[0]) != 1) {
    std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] infoadicional TIPO NUMERO\n";
    c.estado = 2;
    return std::nullopt;
  }
  return documento;
}

const bool registradaOrdenInfoAdicional = registraOrden(
    {"infoadicional", "TIPO NUMERO", false,
     [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       const auto documento = numeroDocumento(c);
       if (!documento) return nullptr;
       registraTablasAdmin();
       const std::string tipo = c.argumentos[0];
       const auto numero = static_cast<double>(*documento);
       auto anfitrion = std::make_unique<QWidget>();
       anfitrion->setWindowTitle(QString::fromStdString("Información adicional " + tipo + " " + c.argumentos[1]));
       auto* capa = new QVBoxLayout(anfitrion.get());
       auto* pagina = new VEINFOADICIONAL(anfitrion.get());
       pagina->SETUP(tipo, numero);
       capa->addWidget(pagina);
       auto* grabar = new QPushButton(QStringLiteral("Grabar"), anfitrion.get());
       grabar->setObjectName(QStringLiteral("GRABAR"));
       capa->addWidget(grabar, 0, Qt::AlignRight);
       QWidget* w = anfitrion.get();
       QObject::connect(grabar, &QPushButton::clicked, w, [pagina, tipo, numero, w] {
         try {
           pagina->GRABA(numero);
           pagina->SETUP(tipo, numero);
           pagina->ACTIVAGRID();
         } catch (const Error& e) {
           gui::WidgetWindow ventana(w);
           MUESTRAERROR(&ventana, INFORMAERROR(e));
         }
       });
       pagina->ACTIVAGRID();
       return anfitrion;
     },
     false, nullptr, [](ContextoAdministra& c) { return numeroDocumento(c).has_value(); }});

}  // namespace
