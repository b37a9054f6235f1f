#pragma once
// VEDICIONASIENTO: a small owner window for the journal-entry editor (no
// window of the product owns it): the postings, the entry's text, document
// and notes, and one button per command. The postings written are the ones
// read: the editor changes texts only. GUI thread only.

#include <QWidget>
#include <memory>

#include "admin/EdicionAsientos.h"
#include "platform/gui/QtWindow.h"

class JLISTVIEW;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class VEDICIONASIENTO final : public QWidget, public PROPIETARIOEDICIONASIENTOS {
 public:
  VEDICIONASIENTO(const std::string& tipo, std::int32_t numero, const std::string& multi);
  ~VEDICIONASIENTO() override;

  LISTAEDICIONASIENTOS& ODCLV() override;
  NOTASEDICIONASIENTOS& ODCNOTAS() override;
  TITULOEDICIONASIENTOS& ODCFT() override;
  LINEAEDICIONASIENTOS& ODCTEXTO() override;
  LINEAEDICIONASIENTOS& ODCDOCUMENTO() override;
  void CREAENLACE(EDICIONASIENTOS& editor) override { editor_.reset(&editor); }
  std::optional<std::string> LEETEXTO(const std::string& titulo, const std::string& rotulo, int longitud,
                                      const std::string& inicial) override;
  void AYUDAPGC(const std::string& cuenta) override;

  EDICIONASIENTOS& editor() const { return *editor_; }
  JLISTVIEW* lista() const { return lv_; }
  QLineEdit* texto() const { return texto_; }
  // Writes the entry under its number, then reads and shows it again.
  void ESCRIBE();

 private:
  struct Controles;
  void muestra();
  template <class F>
  void guardado(F&& f);

  gui::WidgetWindow ventana_;
  std::int32_t numero_;
  JLISTVIEW* lv_ = nullptr;
  QLineEdit* texto_ = nullptr;
  std::unique_ptr<Controles> controles_;
  std::unique_ptr<EDICIONASIENTOS> editor_;
  std::vector<APUNTECONTABLE> apuntes_;
  Date fecha_;
  std::string claveOri_;
};
