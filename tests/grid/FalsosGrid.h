#pragma once
// A grid owner that records every callback it gets, a view that records
// what the grid asked of it, and the two servers the paging cases run over:
// a DBSERVER table made by code and a JTABLA.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/JTabla.h"
#include "grid/ModeloGrid.h"
#include "platform/dbf/DbServer.h"
#include "support/TempDir.h"

struct PropietarioFalso : PROPIETARIOGRID {
  std::vector<std::string> llamadas;
  bool conTeclaControl = false, conTeclaPulsada = false, conDobleClic = false, conRehacerAncho = false;
  bool conCambiaOrden = false, conBotonDerecho = false;
  std::optional<bool> veto;
  Value valorOperacion;
  std::function<Value(const std::string&)> columna;
  std::function<void(const std::string&, long, const std::string&, const Value&)> ponValor;

  Value COLUMNA(const std::string& campo) override {
    llamadas.push_back("COLUMNA " + campo);
    return columna ? columna(campo) : Value();
  }
  void GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) override {
    llamadas.push_back("GRIDPONVALOR " + std::to_string(recno) + " " + campo + " " + valueToDebugText(valor));
    if (ponValor) ponValor("DLV", recno, campo, valor);
  }
  void GRIDBUSCAR(const std::string&, long recno, const std::string& campo) override {
    llamadas.push_back("GRIDBUSCAR " + std::to_string(recno) + " " + campo);
  }
  Value OPERACIONEDICION(const std::string& op, const std::string&, int tecla) override {
    llamadas.push_back(op + " " + std::to_string(tecla));
    return valorOperacion;
  }
  bool GRIDTECLAPULSADA(const std::string&, int c, const std::optional<CELDATECLA>& celda) override {
    if (!conTeclaPulsada) return false;
    llamadas.push_back("GRIDTECLAPULSADA " + std::to_string(c) +
                       (celda ? " " + std::to_string(celda->recno) + " " + celda->campo : std::string()));
    return true;
  }
  bool GRIDTECLACONTROL(const std::string&, int tecla) override {
    llamadas.push_back("GRIDTECLACONTROL " + std::to_string(tecla));
    return conTeclaControl;
  }
  bool GRIDDOBLECLICK(const std::string&) override {
    if (conDobleClic) llamadas.push_back("GRIDDOBLECLICK");
    return conDobleClic;
  }
  bool GRIDCAMBIAORDEN(const std::string&, const std::string& campo) override {
    if (conCambiaOrden) llamadas.push_back("GRIDCAMBIAORDEN " + campo);
    return conCambiaOrden;
  }
  bool GRIDBOTONDERECHO(const std::string&) override {
    if (conBotonDerecho) llamadas.push_back("GRIDBOTONDERECHO");
    return conBotonDerecho;
  }
  bool PANTALLAREHACERANCHO() override {
    if (conRehacerAncho) llamadas.push_back("PANTALLAREHACERANCHO");
    return conRehacerAncho;
  }
  std::optional<bool> GRIDSIEDITAMOS(const std::string&, long, const std::string&) override { return veto; }
};

struct VistaFalsa : VISTAGRID {
  int ancho = 600, alto = 200, vscrollx = 17;
  std::vector<int> filasRepintadas;
  int repintesTotales = 0;
  int barras = 0, rango = -1, posicion = -1;
  std::vector<EDITORCELDA> editores;
  bool editorAbierto = false;
  std::optional<Value> valor;
  ModeloGrid* grid = nullptr;  // takes the focus like the widget

  void repintaFila(int f) override { filasRepintadas.push_back(f); }
  void repintaTodo(bool) override { ++repintesTotales; }
  void tomaFoco() override {
    if (grid) grid->FOCO(true);
  }
  int anchoControl() const override { return ancho; }
  int altoControl() const override { return alto; }
  int VSCROLLX() const override { return vscrollx; }
  void creaBarra() override { ++barras; }
  void rangoBarra(int m) override { rango = m; }
  void posicionBarra(int p) override { posicion = p; }
  void abreEditor(const EDITORCELDA& e) override {
    editores.push_back(e);
    editorAbierto = true;
  }
  std::optional<Value> valorEditor() override { return valor; }
  void cierraEditor() override { editorAbierto = false; }
  bool hayEditor() const override { return editorAbierto; }
};

// Records with NOMBRE (C 10: "R" and the number) and IMPORTE (N 12,2: the
// number), in record order; `clave` adds the order CLAVE: the records up to
// the third from the end backwards, then the last three (1..20: 17..1, 18, 19, 20).
std::unique_ptr<DataServer> tablaDbf(const testsupport::TempDir& dir, const std::string& nombre, int registros,
                                     bool clave = false);
std::unique_ptr<DataServer> tablaMemoria(int registros);

// Column definitions for NOMBRE (type 2) and IMPORTE (type 4, right, alignment 6).
COLUMNASDLV definicionesBasicas();
