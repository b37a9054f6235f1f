// In-place editing: when an edit starts, what each edit kind does, how it
// ends and where the cell cursor goes afterwards.
#include "grid/ModeloGrid.h"

#include "platform/runtime/Value.h"

// Runs an in-place edit from the key or click that starts it to the cursor move that follows.
// STARTEDIT asks the owner for leave, then either settles the value at once or has the view open
// an editor. STOPEDIT hands the editor's value to the owner and closes it, and FINEDICION adds the
// move to the next cell. RECNOEDICION, FILAEDICION and COLUMNAEDICION remember the edited cell, so
// the value goes to the cell where the edit began.
bool ModeloGrid::SICOLEDITABLE() const {
  if (!SIEDITABLE || FILASBUFFER == 0 || FILAACTUAL == 0) return false;
  if (COLUMNAACTIVA < 1 || COLUMNAACTIVA > NUMCOLUMNAS) return false;
  const CLDLVCOLUMNA& d = definicionDe(COLUMNAACTIVA);
  // A column without an edit kind, or with kind 5, never starts an edit.
  return d.EDICION && *d.EDICION != 5;
}

// Returns the 1-based place among the shown columns, or 0 when the field isn't shown, which
// callers take as no move.
int ModeloGrid::MIRACOLCAMPO(const std::string& campo) const {
  for (int c = 1; c <= NUMCOLUMNAS; ++c)
    if (definicionDe(c).SIMBOLO == campo) return c;
  return 0;
}

std::optional<std::string> ModeloGrid::MIRASIGUIENTECAMPO() const {
  if (COLUMNAACTIVA < 1 || COLUMNAACTIVA >= NUMCOLUMNAS) return std::nullopt;
  return definicionDe(COLUMNAACTIVA + 1).SIMBOLO;
}

void ModeloGrid::VETESIGUIENTE() {
  // After the last column the cursor goes to column 1 and one row down, through the same VSCROLL
  // call as the down key.
  if (COLUMNAACTIVA < NUMCOLUMNAS) {
    ++COLUMNAACTIVA;
    REFRESH(3);
  } else {
    COLUMNAACTIVA = 1;
    VSCROLL(1, 0);
  }
}

void ModeloGrid::VETEALCAMPO(const std::string& campo) {
  const int n = MIRACOLCAMPO(campo);
  if (n > 0) {
    DIREDICION = 0;
    COLUMNAACTIVA = n;
    REFRESH(3);
  }
}

void ModeloGrid::VETEABAJOCAMPO(const std::string& campo) {
  const int n = MIRACOLCAMPO(campo);
  if (n > 0) {
    COLUMNAACTIVA = n;
    VSCROLL(1, 0);
  }
}

// Leaves a jump for FINEDICION to carry out: 5 stays on the row, 6 goes to the row below.
void ModeloGrid::DIREDICIONSALTAA(const std::string& campo, bool filaSiguiente) {
  DIREDICION = filaSiguiente ? 6 : 5;
  CAMPOSALTO = campo;
}

void ModeloGrid::SETCOLVAL(long recno, const std::string& campo, const Value& valor) {
  propietario.GRIDPONVALOR(NOMBREGRID, recno, campo, valor);
  // The owner may move the grid's row while it stores the value, so the cursor is put back on the
  // edited row.
  FILAACTUAL = FILAEDICION;
}

// Splits keys by code: 65 goes out as a character with its cell, 13 as a control key without one.
void ModeloGrid::teclaAlPropietario(int tecla, long recno, const std::string& campo) {
  if (tecla >= 32 && tecla <= 256)
    propietario.GRIDTECLAPULSADA(NOMBREGRID, tecla, CELDATECLA{recno, campo});
  else
    propietario.GRIDTECLACONTROL(NOMBREGRID, tecla);
}

void ModeloGrid::acabaEdicionSinEditor(long recno, const std::string& campo, const Value& valor) {
  // Cleared before the owner gets the value, so a STOPEDIT reached from its handler finds no edit
  // to close.
  SIEDITANDO = false;
  SETCOLVAL(recno, campo, valor);
  SERVIDORDATOS->GOTO(recno);
  REFRESCACROW();
  vista.tomaFoco();
}

void ModeloGrid::STARTEDIT() {
  // With no column or no current row there is no cell: the key goes to
  // the owner with an empty field and record 0.
  const bool hayCelda = NUMCOLUMNAS >= 1 && COLUMNAACTIVA >= 1 && COLUMNAACTIVA <= NUMCOLUMNAS && FILAACTUAL >= 1 &&
                        FILAACTUAL <= FILASBUFFER;
  const std::string campo = hayCelda ? definicionDe(COLUMNAACTIVA).SIMBOLO : std::string();
  const long recno = hayCelda ? RECNOFILA[FILAACTUAL] : 0;
  if (!SICOLEDITABLE()) {
    teclaAlPropietario(ULTIMATECLA, recno, campo);
    return;
  }
  // An edit still open is saved before the new one takes over the shared edit state.
  if (SIEDITANDO) STOPEDIT(true);
  SIEDITANDO = true;
  const std::optional<bool> veto = propietario.GRIDSIEDITAMOS(NOMBREGRID, recno, campo);
  // Only an explicit false stops the edit; an owner that gives no answer lets it go on.
  if (veto && !*veto) {
    SIEDITANDO = false;
    // On a refused cell Enter still moves to the next one, unless the owner handles the key
    // itself.
    if (ULTIMATECLA == 13) {
      if (!propietario.GRIDTECLACONTROL(NOMBREGRID, 13)) VETESIGUIENTE();
    } else if (ULTIMATECLA > 31) {
      propietario.GRIDTECLAPULSADA(NOMBREGRID, ULTIMATECLA, CELDATECLA{recno, campo});
    }
    return;
  }
  const CLDLVCOLUMNA& d = definicionDe(COLUMNAACTIVA);
  RECT r;
  GETCELLRECT(FILAACTUAL, COLUMNAACTIVA, r);
  RECNOEDICION = recno;
  SERVIDORDATOS->GOTO(recno);
  FILAEDICION = FILAACTUAL;
  switch (d.edicion()) {
    case 4: {
      const Value v = propietario.OPERACIONEDICION(d.EDICIONVARIOS.toText(), NOMBREGRID, ULTIMATECLA);
      if (!v.isNil()) acabaEdicionSinEditor(recno, campo, v);
      return;
    }
    case 6:
      // The look-up writes what it chose itself; nothing is handed on and
      // the row is read again.
      propietario.GRIDBUSCAR(NOMBREGRID, recno, campo);
      SIEDITANDO = false;
      SERVIDORDATOS->GOTO(recno);
      REFRESCACROW();
      vista.tomaFoco();
      return;
    // Kind 3 needs no editor: the buffered logical value is inverted and stored at once.
    case 3:
      acabaEdicionSinEditor(recno, campo, Value(!BUFFERVALOR(FILAACTUAL, COLUMNAACTIVA).toLogic()));
      return;
    case 2: {
      TIPOEDITOR = 2;
      COLUMNAEDICION = COLUMNAACTIVA;
      SIEDITORNUEVO = true;
      EDITORCELDA e;
      e.tipo = 2;
      // The list is placed one pixel outside the cell: a cell at 100, 38 and 80 wide gives 99, 37
      // and 81.
      e.x = r.x - 1;
      e.y = r.y - 1;
      e.ancho = r.ancho + 1;
      e.alto = 0;  // the widget drops it down to its owner's height
      if (d.EDICIONVARIOS.isArray()) {
        for (const Value& par : d.EDICIONVARIOS.asArray().items()) {
          // A choice needs a text first and a value second; items of another shape are left out.
          if (!par.isArray() || par.asArray().size() < 2) continue;
          e.pares.emplace_back(par.asArray().at(1).toText(), par.asArray().at(2));
        }
      }
      // A typed character goes to the list in place of a starting value; otherwise the list starts
      // from the field, or from an empty Value if the server lacks that field.
      if (ULTIMATECLA >= 32) {
        e.tecla = ULTIMATECLA;
      } else {
        const int pos = SERVIDORDATOS->FIELDPOS(campo);
        e.valor = pos > 0 ? SERVIDORDATOS->FIELDGET(pos) : Value();
      }
      vista.abreEditor(e);
      ULTIMATECLA = 0;
      return;
    }
    case 1: {
      TIPOEDITOR = 1;
      COLUMNAEDICION = COLUMNAACTIVA;
      SIEDITORNUEVO = true;
      EDITORCELDA e;
      e.tipo = 1;
      e.x = r.x + 1;
      e.y = r.y + 1;
      e.ancho = r.ancho - 2;
      e.alto = r.alto - 2;
      e.especificacion = d.EDICIONVARIOS;
      // The starting value comes from the owner if it gives one, then from the server's field, and
      // last from COLUMNA, which covers computed columns.
      if (auto v = propietario.GRIDTOMAVALOR(NOMBREGRID, RECNOEDICION, campo)) {
        e.valor = *v;
      } else {
        const int pos = SERVIDORDATOS->FIELDPOS(campo);
        e.valor = pos > 0 ? SERVIDORDATOS->FIELDGET(pos) : Value();
        if (e.valor.isNil()) e.valor = propietario.COLUMNA(campo);
      }
      e.texto = e.valor.isText() ? e.valor.asText() : valueToDebugText(e.valor);
      if (ULTIMATECLA >= 32) e.tecla = ULTIMATECLA;
      vista.repintaFila(FILAACTUAL);
      vista.abreEditor(e);
      // The key is used up here, so a later edit doesn't type it again.
      ULTIMATECLA = 0;
      return;
    }
    default:
      return;  // nothing opens; the next STOPEDIT clears SIEDITANDO
  }
}

void ModeloGrid::STOPEDIT(bool conservar) {
  // Also clears the flag for edits that opened no editor, where there is nothing to save.
  if (!SIEDITANDO || !vista.hayEditor()) {
    SIEDITANDO = false;
    return;
  }
  // Closing the editor and taking the focus can bring a focus loss back here; the flag stops a
  // second save and close.
  if (SICERRANDOEDICION) return;
  SICERRANDOEDICION = true;
  if (conservar) {
    std::optional<Value> valor = vista.valorEditor();
    if (valor && COLUMNAEDICION >= 1 && COLUMNAEDICION <= NUMCOLUMNAS)
      SETCOLVAL(RECNOEDICION, definicionDe(COLUMNAEDICION).SIMBOLO, *valor);
  }
  // Read after the value is stored, so a record the owner moved to while storing is the one
  // restored below.
  const long nota = SERVIDORDATOS->RECNO();
  vista.cierraEditor();
  SIEDITANDO = false;
  vista.tomaFoco();
  FILAACTUAL = FILAEDICION;
  SERVIDORDATOS->GOTO(nota);
  REFRESCACROW();
  SICERRANDOEDICION = false;
}

void ModeloGrid::FINEDICION(bool conservar, int movimiento) {
  // Set before STOPEDIT, because the owner may call DIREDICIONSALTAA while it receives the value.
  // The switch reads DIREDICION afterwards, so that jump replaces the requested movement.
  DIREDICION = static_cast<std::int16_t>(movimiento);
  if (SIEDITANDO) STOPEDIT(conservar);
  switch (DIREDICION) {
    case 1: VSCROLL(0, 0); break;
    case 2: VSCROLL(1, 0); break;
    case 3: VETESIGUIENTE(); break;
    case 4:
      if (COLUMNAACTIVA > 1) --COLUMNAACTIVA;
      REFRESH(3);
      break;
    case 5: VETEALCAMPO(CAMPOSALTO); break;
    case 6: VETEABAJOCAMPO(CAMPOSALTO); break;
    default: break;
  }
}
