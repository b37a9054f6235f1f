// administra ... asiento TIPO NUMERO [MULTI]: a small owner window for the
// journal-entry editor (no window of the product owns it): the postings,
// the entry's text, document and notes, and one button per command. The
// postings written are the ones read: the editor changes texts only.
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "Administra.h"
#include "admin/EdicionAsientos.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/VPgc.h"
#include "controls/windows/JLee.h"
#include "controls/windows/JListView.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

class Lista final : public LISTAEDICIONASIENTOS {
 public:
  explicit Lista(JLISTVIEW* lv) : lv_(lv) {}
  void CABECERAS(const Array& columnas) override { lv_->CABECERAS(columnas); }
  void NUEVOREGISTRO(const Array& valores, bool seleccionado) override { lv_->NUEVOREGISTRO(valores, Value(seleccionado)); }
  std::vector<int> ASELECCIONADOS() const override {
    std::vector<int> r;
    const Array a = lv_->ASELECCIONADOS();
    for (std::size_t i = 1; i <= a.size(); ++i) r.push_back(static_cast<int>(a.at(i).toNumber()));
    return r;
  }

 private:
  JLISTVIEW* lv_;
};

class Linea final : public LINEAEDICIONASIENTOS {
 public:
  explicit Linea(QLineEdit* e) : e_(e) {}
  std::string TEXTVALUE() const override { return e_->text().toStdString(); }
  void TEXTVALUE(const std::string& t) override { e_->setText(QString::fromStdString(t)); }

 private:
  QLineEdit* e_;
};

class Notas final : public NOTASEDICIONASIENTOS {
 public:
  explicit Notas(QPlainTextEdit* e) : e_(e) {}
  std::string TEXTVALUE() const override { return e_->toPlainText().toStdString(); }
  void TEXTVALUE(const std::string& t) override { e_->setPlainText(QString::fromStdString(t)); }

 private:
  QPlainTextEdit* e_;
};

class Titulo final : public TITULOEDICIONASIENTOS {
 public:
  explicit Titulo(QLabel* l) : l_(l) {}
  void CAPTION(const std::string& t) override { l_->setText(QString::fromStdString(t)); }

 private:
  QLabel* l_;
};

class VentanaAsiento final : public QWidget, public PROPIETARIOEDICIONASIENTOS {
 public:
  VentanaAsiento(const std::string& tipo, std::int32_t numero, const std::string& multi)
      : ventana_(this), numero_(numero) {
    setObjectName(QStringLiteral("VASIENTO"));
    setWindowTitle(QString::fromStdString("Asiento " + tipo + " " + std::to_string(numero)));
    auto* capa = new QVBoxLayout(this);
    auto* ft = new QLabel(this);
    ft->setObjectName(QStringLiteral("FT"));
    QFont negrita = ft->font();
    negrita.setBold(true);
    ft->setFont(negrita);
    capa->addWidget(ft);
    auto* lv = new JLISTVIEW(this);
    lv->setObjectName(QStringLiteral("LV"));
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    capa->addWidget(lv, 1);
    auto* campos = new QFormLayout;
    auto* texto = new QLineEdit(this);
    texto->setObjectName(QStringLiteral("TEXTO"));
    auto* documento = new QLineEdit(this);
    documento->setObjectName(QStringLiteral("DOCUMENTO"));
    documento->setMaxLength(EDICIONASIENTOS::kLargoDocumento);
    auto* notas = new QPlainTextEdit(this);
    notas->setObjectName(QStringLiteral("NOTAS"));
    notas->setMaximumHeight(60);
    campos->addRow(QStringLiteral("Texto :"), texto);
    campos->addRow(QStringLiteral("Documento :"), documento);
    campos->addRow(QStringLiteral("Notas :"), notas);
    capa->addLayout(campos);
    auto* botones = new QHBoxLayout;
    auto boton = [&](const char* rotulo, auto accion) {
      auto* b = new QPushButton(QString::fromUtf8(rotulo), this);
      botones->addWidget(b);
      connect(b, &QPushButton::clicked, this, [this, accion] { guardado([&] { accion(); }); });
    };
    boton("Cambiar &texto", [this] { editor_->CAMBIATEXTO(); });
    boton("Cambiar &documento", [this] { editor_->CAMBIADOCU(); });
    boton("&Borrar texto y documento", [this] { editor_->BORRATEXTODOCU(); });
    boton("&PGC", [this] { editor_->PGC(); });
    boton("&Escribir", [this] { escribe(); });
    capa->addLayout(botones);
    lista_ = std::make_unique<Lista>(lv);
    texto_ = std::make_unique<Linea>(texto);
    documento_ = std::make_unique<Linea>(documento);
    notas_ = std::make_unique<Notas>(notas);
    titulo_ = std::make_unique<Titulo>(ft);
    resize(760, 420);
    new EDICIONASIENTOS(*this, tipo, numero, multi);  // kept by CREAENLACE
    muestra();
  }

  LISTAEDICIONASIENTOS& ODCLV() override { return *lista_; }
  NOTASEDICIONASIENTOS& ODCNOTAS() override { return *notas_; }
  TITULOEDICIONASIENTOS& ODCFT() override { return *titulo_; }
  LINEAEDICIONASIENTOS& ODCTEXTO() override { return *texto_; }
  LINEAEDICIONASIENTOS& ODCDOCUMENTO() override { return *documento_; }
  void CREAENLACE(EDICIONASIENTOS& editor) override { editor_.reset(&editor); }
  std::optional<std::string> LEETEXTO(const std::string& titulo, const std::string& rotulo, int longitud,
                                      const std::string& inicial) override {
    VJLEE d(&ventana_);
    d.SETUP(false, titulo, rotulo, "C", longitud, 0);
    d.CADENA(inicial);
    d.SHOW();
    if (d.CANCELADO()) return std::nullopt;
    return d.CADENA();
  }
  void AYUDAPGC(const std::string& cuenta) override { ::AYUDAPGC(&ventana_, cuenta); }

 private:
  // The postings, date and origin key of the entry as read.
  void muestra() {
    apuntes_.clear();
    const Array& filas = editor_->FILASDIARIO();
    for (std::size_t i = 1; i <= filas.size(); ++i) {
      const Array& f = filas.at(i).asArray();
      // {recno, ASIENTO, FECHA, TPASIENTO, CLAVE, CLAVE_ORI, TIPO, NUMERO, IMPORTE, CUENTA, ...}
      if (i == 1) {
        fecha_ = f.at(3).toDate();
        claveOri_ = f.at(6).toText();
      }
      if (!AllTrim(f.at(10).toText()).empty()) apuntes_.push_back({RTrim(f.at(10).toText()), f.at(9).toNumber()});
    }
    std::vector<APUNTECONTABLE> a = apuntes_;
    editor_->MUESTRA(a, "Asiento del " + DToC(fecha_) + "   " + RTrim(claveOri_));
  }
  void escribe() {
    std::vector<APUNTECONTABLE> a = apuntes_;
    editor_->ESCRIBE(numero_, claveOri_, fecha_, a);
    editor_->LEE();
    muestra();
  }
  template <class F>
  void guardado(F&& f) {
    try {
      f();
    } catch (const Error& e) {
      MUESTRAERROR(&ventana_, INFORMAERROR(e));
    }
  }

  gui::WidgetWindow ventana_;
  std::int32_t numero_;
  std::unique_ptr<EDICIONASIENTOS> editor_;
  std::unique_ptr<Lista> lista_;
  std::unique_ptr<Linea> texto_, documento_;
  std::unique_ptr<Notas> notas_;
  std::unique_ptr<Titulo> titulo_;
  std::vector<APUNTECONTABLE> apuntes_;
  Date fecha_;
  std::string claveOri_;
};

const bool registrada = registraOrden({"asiento", "TIPO NUMERO [MULTI]", false,
                                       [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
  registraTablasAdmin();
  if (c.argumentos.size() < 2 || c.argumentos.size() > 3)
    throw Error(EG_ARG, "asiento", "Uso: asiento TIPO NUMERO [MULTI]", "");
  const std::string multi = c.argumentos.size() == 3 ? c.argumentos[2] : " ";
  return std::make_unique<VentanaAsiento>(c.argumentos[0],
                                          static_cast<std::int32_t>(std::strtol(c.argumentos[1].c_str(), nullptr, 10)),
                                          multi);
}});

}  // namespace
