/*
 * Runs the command that prints a demonstration page: aligned lines, a text block, ruled lines and
 * a picture on a grid of rows and columns. The order function checks the arguments, picks an
 * output device, makes a scratch folder and hands a DemostracionRejilla to the printer. The
 * picture is written and loaded by prepara before START, because the page orders carry the number
 * it stores. The result is 2 for wrong arguments, 0 when something was printed and 1 otherwise.
 */
#include "printing/DemostracionRejilla.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "core/TextoError.h"
#include "platform/os/Path.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"
#include "printing/CarpetaTemporal.h"
#include "printing/SalidaPdf.h"

// The five sample lines share column 5 and width 30, two rows apart, so their alignments can be
// compared one under another.
const DemostracionRejilla::Linea DemostracionRejilla::kIzquierda{"Izquierda", 6, 5, 30, 2};
const DemostracionRejilla::Linea DemostracionRejilla::kDerecha{"Derecha", 8, 5, 30, 1};
const DemostracionRejilla::Linea DemostracionRejilla::kCentrado{"Centrado", 10, 5, 30, 3};
const DemostracionRejilla::Linea DemostracionRejilla::kJustificado{"Texto justificado sobre la caja", 12, 5, 30, 4};
const DemostracionRejilla::Linea DemostracionRejilla::kPuntos{"Total .... 1.234,56", 14, 5, 30, 4};

namespace {

// A whole number of rows or columns as typed; "1.5", "10x", "abc" or one
// beyond what the printer divides a page into is none. Below 1 is left to
// the printer's own refusal.
bool leeCeldas(const std::string& texto, long& n) {
  char* fin = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  n = std::strtol(texto.c_str(), &fin, 10);
  // Empty text needs its own test: strtol leaves fin on the closing zero, as after a full read. n
  // has been overwritten even when this is false.
  return !texto.empty() && *fin == '\0' && errno != ERANGE && n < 1000000;
}

// A 48 x 24 picture of 24 bits: a red-to-blue ramp over a green band.
std::string bmpDemostracion() {
  const int ancho = 48, alto = 24;
  // BMP rows are padded to whole groups of 4 bytes: 48 * 24 = 1152 bits, (1152 + 31) / 32 = 36
  // groups, 144 bytes. The file is then 54 + 144 * 24 = 3510 bytes.
  const int fila = ((ancho * 24 + 31) / 32) * 4;
  std::string s(54 + fila * alto, '\0');
  auto pon32 = [&](std::size_t at, std::uint32_t v) {
    // Lowest byte first, as BMP headers need whatever the machine's own order.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  pon32(2, static_cast<std::uint32_t>(s.size()));
  pon32(10, 54);
  pon32(14, 40);
  pon32(18, ancho);
  pon32(22, alto);
  s[26] = 1;
  s[28] = 24;
  // A positive height means the rows are stored bottom-up; the green band, rows 8 to 15 of 24, is
  // the middle third either way.
  for (int y = 0; y < alto; ++y)
    for (int x = 0; x < ancho; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y) * fila + 3 * x;
      // Blue climbs from 0 at x = 0 to 255 at x = 47 while red falls from 255 to 0.
      s[at] = static_cast<char>(x * 255 / (ancho - 1));            // blue
      s[at + 1] = static_cast<char>(y >= 8 && y < 16 ? 200 : 0);    // green
      s[at + 2] = static_cast<char>(255 - x * 255 / (ancho - 1));  // red
    }
  return s;
}

Array linea(const DemostracionRejilla::Linea& l, Value espec) {
  return Array{1, l.texto, l.fila, l.columna, l.ancho, l.alineacion, espec};
}

}  // namespace

Value fuenteDemostracion() { return Array{10, 0, false, false, false}; }

bool DemostracionRejilla::prepara(JIMPRIME& impresora) {
  const std::string ruta = os::join(carpeta_, "rejilla.bmp");
  try {
    os::replaceWhole(ruta, bmpDemostracion(), "REJILLA");
  } catch (const Error&) {
    return false;
  }
  grafico_ = impresora.LEEGRAFICO(ruta);
  return grafico_ > 0;
}

// The argument is ignored, so the layout is the same for whichever page is asked.
Array DemostracionRejilla::ordenesPagina(const std::string&) {
  const Value times12 = Array{5, 0, false, false, false};
  const Value arial = Array{"Arial", 11, true, false, false};
  return Array{
      Array{5, "I", "A", 0xC0C0C0},
      linea(kIzquierda, times12),
      linea(kDerecha, Value()),
      linea(kCentrado, arial),
      linea(kJustificado, Value()),
      linea(kPuntos, Value()),
      Array{6,
            "Primer párrafo de un bloque de texto que se reparte en varias líneas según el ancho de la caja.\r\n"
            "Segundo párrafo, más corto.\r\n"
            "Tercer párrafo: .... 99",
            18, 5, 40, 4, times12, 12},
      Array{3, 30, 5, 30, 45, Value(), 0, 3},
      Array{3, 31, 5, 31, 45, 0x0000FF, 1, 1},
      Array{2, grafico_, 44, 5, 10, 16},
      Array{4},
  };
}

int ordenInformeRejilla(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf,
                        const FabricaImpresora& impresora, bool sePuedePreguntar) {
  std::string fichero;
  long filas = 60, columnas = 80;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hayValor = i + 1 < args.size();
    bool bien = true;
    // The value is consumed whatever it looks like: "--pdf --filas" names a file "--filas". An
    // option given twice keeps its last value, and one without a value ends as wrong usage.
    if (args[i] == "--pdf" && hayValor) bien = !(fichero = args[++i]).empty();
    else if (args[i] == "--filas" && hayValor) bien = leeCeldas(args[++i], filas);
    else if (args[i] == "--columnas" && hayValor) bien = leeCeldas(args[++i], columnas);
    else bien = false;
    if (!bien) return 2;
  }
  // Said before any printer or file is asked for.
  if (filas < 1 || columnas < 1) {
    err << kMensajeRejillaSinCeldas << "\n";
    return 1;
  }
  std::unique_ptr<ui::PrintDevice> dispositivo;
  // A file name wins over the printer, which is then not even asked for.
  if (!fichero.empty()) dispositivo = pdf(fichero);
  else if (impresora) dispositivo = impresora();
  if (!dispositivo) {
    // A file dialog nobody sees would wait for ever.
    if (!sePuedePreguntar) {
      err << kMensajeRejillaSinPdf << "\n";
      return 1;
    }
    dispositivo = std::make_unique<SALIDAPDF>(nullptr, pdf);
  }

  // Declared outside the try so that the folder, and the picture in it, last until the function
  // returns.
  std::unique_ptr<CarpetaTemporalInforme> carpeta;
  try {
    carpeta = std::make_unique<CarpetaTemporalInforme>();
  } catch (const Error& e) {
    err << INFORMAERROR(e) << "\n";
    return 1;
  }
  DemostracionRejilla demostracion(carpeta->ruta());
  int estado = 1;
  {
    JIMPRIME impresora(demostracion, "Rejilla de impresión", *dispositivo, fuenteDemostracion(),
                       static_cast<double>(filas), static_cast<double>(columnas));
    if (!impresora.ISVALID()) {
      // A cancelled output adds no message, but the result is still 1.
      if (!salidaCancelada(dispositivo.get()))
        err << (impresora.motivoFallo().empty() ? "No se ha podido inicializar la impresora" : impresora.motivoFallo())
            << "\n";
    } else {
      // A picture that fails is reported without stopping the job, so the result can still be 0.
      if (!demostracion.prepara(impresora)) err << "La imagen de prueba no se ha podido cargar\n";
      switch (impresora.START()) {
        case ResultadoImpresion::Impreso: estado = 0; break;
        case ResultadoImpresion::NadaImpreso: err << "No se ha impreso nada\n"; break;
        default:
          err << (impresora.motivoFallo().empty() ? "La impresión ha fallado" : impresora.motivoFallo()) << "\n";
      }
    }
  }
  return estado;
}
