/*
 * Gives the journal-entry editor a window to work in, hiding the Qt widgets behind the small
 * interfaces the editor knows. The constructor makes the widgets, then their adapters, then the
 * editor, and only then shows the rows. Button commands go to the editor through guardado, which
 * turns an Error into a message. The accounts and amounts, the date and the original key are taken
 * from the editor's rows by muestra and handed back unchanged by ESCRIBE.
 */
#include "admin/windows/EdicionAsientosVentana.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/windows/VPgc.h"
#include "controls/windows/JLee.h"
#include "controls/windows/JListView.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// Adapter for the postings list. Like the other adapters here it only points to its widget, which
// belongs to the window.
class Lista final : public LISTAEDICIONASIENTOS {
 public:
  explicit Lista(JLISTVIEW* lv) : lv_(lv) {}
  void CABECERAS(const Array& columnas) override { lv_->CABECERAS(columnas); }
  void NUEVOREGISTRO(const Array& valores, bool seleccionado) override { lv_->NUEVOREGISTRO(valores, Value(seleccionado)); }
  std::vector<int> ASELECCIONADOS() const override {
    std::vector<int> r;
    const Array a = lv_->ASELECCIONADOS();
    // Array counts from 1, hence the loop bounds; the selected values come as numbers and are
    // narrowed to int.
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

}  // namespace

// Holds the adapters by value, so the references given out by the ODC methods stay good as long as
// controles_ does.
struct VEDICIONASIENTO::Controles {
  Controles(JLISTVIEW* lv, QLineEdit* texto, QLineEdit* documento, QPlainTextEdit* notas, QLabel* ft)
      : lista(lv), texto(texto), documento(documento), notas(notas), titulo(ft) {}
  Lista lista;
  Linea texto, documento;
  Notas notas;
  Titulo titulo;
};

VEDICIONASIENTO::VEDICIONASIENTO(const std::string& tipo, std::int32_t numero, const std::string& multi)
    : ventana_(this), numero_(numero) {
  setObjectName(QStringLiteral("VEDICIONASIENTO"));
  setWindowTitle(QString::fromStdString("Asiento " + tipo + " " + std::to_string(numero)));
  auto* capa = new QVBoxLayout(this);
  auto* ft = new QLabel(this);
  ft->setObjectName(QStringLiteral("FT"));
  QFont negrita = ft->font();
  negrita.setBold(true);
  ft->setFont(negrita);
  capa->addWidget(ft);
  lv_ = new JLISTVIEW(this);
  lv_->setObjectName(QStringLiteral("LV"));
  lv_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  capa->addWidget(lv_, 1);
  auto* campos = new QFormLayout;
  texto_ = new QLineEdit(this);
  texto_->setObjectName(QStringLiteral("TEXTO"));
  auto* documento = new QLineEdit(this);
  documento->setObjectName(QStringLiteral("DOCUMENTO"));
  // The limit is the editor's own constant, so no longer document can be typed than the editor
  // allows for.
  documento->setMaxLength(EDICIONASIENTOS::kLargoDocumento);
  auto* notas = new QPlainTextEdit(this);
  notas->setObjectName(QStringLiteral("NOTAS"));
  notas->setMaximumHeight(60);
  campos->addRow(QStringLiteral("Texto :"), texto_);
  campos->addRow(QStringLiteral("Documento :"), documento);
  campos->addRow(QStringLiteral("Notas :"), notas);
  capa->addLayout(campos);
  auto* botones = new QHBoxLayout;
  auto boton = [&](const char* nombre, const char* rotulo, auto accion) {
    auto* b = new QPushButton(QString::fromUtf8(rotulo), this);
    b->setObjectName(QString::fromUtf8(nombre));
    botones->addWidget(b);
    // The action is captured by value because the connection outlives the constructor, where boton
    // and its arguments are locals.
    connect(b, &QPushButton::clicked, this, [this, accion] { guardado(accion); });
  };
  boton("CAMBIATEXTO", "Cambiar &texto", [this] { editor_->CAMBIATEXTO(); });
  boton("CAMBIADOCU", "Cambiar &documento", [this] { editor_->CAMBIADOCU(); });
  boton("BORRATEXTODOCU", "&Borrar texto y documento", [this] { editor_->BORRATEXTODOCU(); });
  boton("PGC", "&PGC", [this] { editor_->PGC(); });
  boton("ESCRIBE", "&Escribir", [this] { ESCRIBE(); });
  capa->addLayout(botones);
  // The adapters must exist before the editor is made, since the ODC methods dereference
  // controles_. The editor in turn must have passed itself to CREAENLACE before muestra, which
  // uses editor_.
  controles_ = std::make_unique<Controles>(lv_, texto_, documento, notas, ft);
  resize(760, 420);
  new EDICIONASIENTOS(*this, tipo, numero, multi);  // kept by CREAENLACE
  muestra();
}

// Defined here because Controles is complete only in this file. Members go in reverse order, so
// the editor is destroyed while its adapters still exist.
VEDICIONASIENTO::~VEDICIONASIENTO() = default;

LISTAEDICIONASIENTOS& VEDICIONASIENTO::ODCLV() { return controles_->lista; }
NOTASEDICIONASIENTOS& VEDICIONASIENTO::ODCNOTAS() { return controles_->notas; }
TITULOEDICIONASIENTOS& VEDICIONASIENTO::ODCFT() { return controles_->titulo; }
LINEAEDICIONASIENTOS& VEDICIONASIENTO::ODCTEXTO() { return controles_->texto; }
LINEAEDICIONASIENTOS& VEDICIONASIENTO::ODCDOCUMENTO() { return controles_->documento; }

std::optional<std::string> VEDICIONASIENTO::LEETEXTO(const std::string& titulo, const std::string& rotulo,
                                                     int longitud, const std::string& inicial) {
  VJLEE d(&ventana_);
  d.SETUP(false, titulo, rotulo, "C", longitud, 0);
  d.CADENA(inicial);
  d.SHOW();
  // Cancelling gives no value, which the caller can tell from an empty text that was accepted.
  if (d.CANCELADO()) return std::nullopt;
  return d.CADENA();
}

// The leading :: calls the free function; without it the name would find this method.
void VEDICIONASIENTO::AYUDAPGC(const std::string& cuenta) { ::AYUDAPGC(&ventana_, cuenta); }

// Rebuilds the kept postings from the rows the editor last read, then has it show them. It does
// not read the entry itself, so LEE must come first after a write.
void VEDICIONASIENTO::muestra() {
  apuntes_.clear();
  const Array& filas = editor_->FILASDIARIO();
  for (std::size_t i = 1; i <= filas.size(); ++i) {
    const Array& f = filas.at(i).asArray();
    // {recno, ASIENTO, FECHA, TPASIENTO, CLAVE, CLAVE_ORI, TIPO, NUMERO, IMPORTE, CUENTA, ...}
    if (i == 1) {
      // The first row speaks for the whole entry. Without rows, the previous date and key stay.
      fecha_ = f.at(3).toDate();
      claveOri_ = f.at(6).toText();
    }
    // Rows with a blank account are not kept, and so are neither shown nor written back.
    if (!AllTrim(f.at(10).toText()).empty()) apuntes_.push_back({RTrim(f.at(10).toText()), f.at(9).toNumber()});
  }
  // The editor is given a copy, so apuntes_ remains as read for a later ESCRIBE.
  std::vector<APUNTECONTABLE> a = apuntes_;
  editor_->MUESTRA(a, "Asiento del " + DToC(fecha_) + "   " + RTrim(claveOri_));
  // The editor gives the account six characters; the codes here are longer.
  lv_->resizeColumnToContents(0);
}

// When writing fails, the Error leaves before LEE and the window keeps what it showed. Only the
// button's path catches it; a direct caller has to do so itself.
void VEDICIONASIENTO::ESCRIBE() {
  std::vector<APUNTECONTABLE> a = apuntes_;
  editor_->ESCRIBE(numero_, claveOri_, fecha_, a);
  editor_->LEE();
  muestra();
}

// Catches Error alone; other exceptions pass through. The muestra call in the constructor is not
// covered, so an Error there reaches whoever creates the window.
template <class F>
void VEDICIONASIENTO::guardado(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    MUESTRAERROR(&ventana_, INFORMAERROR(e));
  }
}
