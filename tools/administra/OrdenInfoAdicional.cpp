// administra ... infoadicional TIPO NUMERO: the additional-information
// page of one document in a host window with a "Grabar" button.
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <iostream>

#include "Administra.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/VEInfoAdicional.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Error.h"

namespace {

const bool registradaOrdenInfoAdicional = registraOrden(
    {"infoadicional", "TIPO NUMERO", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       // On standard error, not in a box that nobody answers without a desktop.
       if (c.argumentos.size() != 2) {
         std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] infoadicional TIPO NUMERO\n";
         c.estado = 2;
         return nullptr;
       }
       registraTablasAdmin();
       const std::string tipo = c.argumentos[0];
       const double numero = std::strtod(c.argumentos[1].c_str(), nullptr);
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
     }});

}  // namespace
