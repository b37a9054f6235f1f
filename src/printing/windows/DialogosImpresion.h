#pragma once
// The real dialogs of the report engine: the column chooser
// VJIMPQUEIMPRIMIR, the print control dialog VCONTROLIMPRESION and the
// preview VIMPMOSTRAR answer JIMPREPORT's DialogosInforme. The application
// and the developer tools call instalaDialogosImpresion once at start, on
// the GUI thread; the installed object lives until the program ends.

class DialogosInforme;

// Installs the window dialogs and returns the ones they replace.
DialogosInforme* instalaDialogosImpresion();
// The window dialogs, for a caller that installs them itself (a test).
DialogosInforme& dialogosImpresion();
