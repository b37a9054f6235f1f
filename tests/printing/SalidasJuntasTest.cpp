// A run of several outputs (a text form's PDF, its DBF export over a table
// with memos and an index, its text) that fails at any step changes none
// of them: the disk failing at each rename, link, removal, sync or folder
// sync of the run in turn, or filling at a write or a sync, and another
// program removing an old output meanwhile. A run that ends with status 1
// leaves every output as it was but those its messages name as left new;
// one that ends with 0 leaves all new.

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "InformePrueba.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "printing/InformeFormulario.h"
#include "printing/EscrituraEnSuSitio.h"
#include "printing/InformeLista.h"
#include "support/FailAtCall.h"
#include "support/LikeExfat.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace salidasjuntas {

using testsupport::FailAtCall;

// A PDF device as the program's: the file named is taken when the job
// starts (os::Replacement), the pages are written in its work folder
// through the file layer and synced, and the finished file goes to the
// run's batch. What it writes is each page's texts, one a line.
class PdfEnFichero : public ui::RecordingPrintDevice {
 public:
  explicit PdfEnFichero(std::string fichero) : fichero_(std::move(fichero)) {}

  bool startJob() override {
    try {
      sustitucion_ = std::make_unique<os::Replacement>(fichero_, "PDF");
    } catch (const Error& e) {
      fallo_ = "No se ha podido crear el fichero " + fichero_ + ": " + os::failureCause(e.OSCODE, fichero_);
      return false;
    }
    return RecordingPrintDevice::startJob();
  }
  bool endJob() override {
    if (!RecordingPrintDevice::endJob() || !sustitucion_) return false;
    std::string bytes;
    for (std::size_t p = 0; p < pages().size(); ++p)
      for (const Call& c : texts(p)) bytes += c.text + "\n";
    const std::string parcial = sustitucion_->scratchFile("parcial.pdf");
    try {
      os::OpenOptions o;
      o.write = o.create = o.exclusive = true;
      os::File f(parcial, o, "PDF");
      f.writeAt(bytes.data(), bytes.size(), 0);
      f.sync();
    } catch (const Error& e) {
      fallo_ = "No se ha podido grabar el fichero " + fichero_ + ": " + os::failureCause(e.OSCODE, fichero_);
      sustitucion_.reset();
      return false;
    }
    if (os::OutputBatch* lote = os::OutputBatch::live()) {
      lote->add(std::move(sustitucion_), parcial, reemplazo_);
      return true;
    }
    try {
      sustitucion_->commit(parcial, reemplazo_);
    } catch (const Error& e) {
      fallo_ = "No se ha podido dar su nombre al fichero " + fichero_ + ": " + os::failureCause(e.OSCODE, fichero_);
      sustitucion_.reset();
      return false;
    }
    sustitucion_.reset();
    return true;
  }
  void abortJob() override {
    sustitucion_.reset();
    RecordingPrintDevice::abortJob();
  }
  std::string failure() const override { return fallo_; }
  void setReplaceHook(ReplaceHook hook) override { reemplazo_ = std::move(hook); }

 private:
  std::string fichero_, fallo_;
  std::unique_ptr<os::Replacement> sustitucion_;
  ReplaceHook reemplazo_;
};

const FabricaPdf kPdfEnFichero = [](const std::string& fichero) {
  return std::unique_ptr<ui::PrintDevice>(std::make_unique<PdfEnFichero>(fichero));
};

// Every entry of a folder with its bytes ("<carpeta>" for a folder).
std::map<std::string, std::string> contenido(const std::string& carpeta) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) {
    if (e.is_directory()) {
      out[e.path().filename()] = "<carpeta>";
      continue;
    }
    std::ifstream f(e.path(), std::ios::binary);
    out[e.path().filename()] = std::string(std::istreambuf_iterator<char>(f), {});
  }
  return out;
}

// Each entry, told as "viejo" or "nuevo" where it is one of those, its
// size otherwise: the outputs' bytes are long to read.
std::string resumen(const std::map<std::string, std::string>& hay, const std::map<std::string, std::string>& viejos,
                    const std::map<std::string, std::string>& nuevos) {
  std::string out;
  for (const auto& [nombre, bytes] : hay) {
    const auto v = viejos.find(nombre), n = nuevos.find(nombre);
    const bool esViejo = v != viejos.end() && v->second == bytes, esNuevo = n != nuevos.end() && n->second == bytes;
    out += nombre + "=" +
           (esViejo && esNuevo ? "igual"
            : esViejo          ? "viejo"
            : esNuevo          ? "nuevo"
                               : std::to_string(bytes.size()) + " bytes") +
           " ";
  }
  return out;
}

const std::string kDiseno = "14,C,I,CCONCEPTO;8,N,D,NIMPORTE";

// The outputs' folder of one run, made from the template: the old PDF,
// the old table d.dbf (memos in d.fpt, an order in d.cdx) and the old
// text; the form the run reads lies outside it.
class SalidasJuntasTest : public ::testing::Test {
 protected:
  SalidasJuntasTest() {
    forma = plantilla.file("Forma.dbf");
    DbfTable::create(forma, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 30, 0}});
    {
      DbfTable t(forma);
      for (const char* linea : {"Venta         1.234,50", "Compra          -17,25"}) {
        t.APPEND();
        t.FIELDPUT(1, Value(1));
        t.FIELDPUT(3, Value(linea));
      }
      t.CLOSE();
    }
    os::makeDir(plantilla.file("s"));
    plantilla.write("s/x.pdf", "pdf viejo");
    plantilla.write("s/x.txt", "texto viejo\r\n");
    DBSERVER::DBCREATE(plantilla.file("s/d.dbf"), {{"CODIGO", 'C', 8, 0}, {"NOTA", 'M', 10, 0}},
                       {{"CODIGO", "CODIGO", "", false}});
    DBSERVER t(plantilla.file("s/d.dbf"), DBSERVER::Share::Exclusive);
    for (int i = 5; i >= 1; --i) {
      t.APPEND();
      t.FIELDPUT(1, Value("V" + std::to_string(i)));
      t.FIELDPUT(2, Value("nota " + std::to_string(i)));
    }
    t.CLOSE();
    viejos = contenido(plantilla.file("s"));
  }
  ~SalidasJuntasTest() override {
    resetCoreGlobals();
    resetSettings();
  }

  // A fresh copy of the outputs' folder for one run.
  std::string copia(const testsupport::TempDir& caso) const {
    std::filesystem::copy(plantilla.file("s"), caso.file("s"));
    return caso.file("s") + "/";
  }
  int formulario(const std::string& s, std::string& err) {
    std::ostringstream e;
    const int r = ordenInformeFormulario(
        {forma, "--diseno", kDiseno, "--pdf", s + "x.pdf", "--dbf", s + "d.dbf", "--txt", s + "x.txt"}, e,
        kPdfEnFichero);
    err = e.str();
    return r;
  }
  // What the outputs are after a clean run.
  std::map<std::string, std::string> nuevos() {
    testsupport::TempDir caso;
    const std::string s = copia(caso);
    std::string err;
    EXPECT_EQ(formulario(s, err), 0) << err;
    return contenido(caso.file("s"));
  }

  testsupport::TempDir plantilla;
  std::string forma;
  std::map<std::string, std::string> viejos;
};

// The old table, as a reader of it finds it: its records in the order of
// its index, with their memos.
std::string tablaVieja(const std::string& fichero) {
  DBSERVER t(fichero, DBSERVER::Share::Shared, true);
  std::string out;
  t.SETORDER(1);
  for (t.GOTOP(); !t.EOF_(); t.SKIP(1)) out += AllTrim(t.FIELDGET(1).toText()) + "/" + t.FIELDGET(2).toText() + " ";
  t.CLOSE();
  return out;
}

struct Fallo {
  FailAtCall::Call llamada;
  int err;
  const char* nombre;
  bool exfat = false;  // on a USB stick: no hard links, no unnamed files
};

std::ostream& operator<<(std::ostream& o, const Fallo& f) { return o << f.nombre << (f.exfat ? " exFAT" : ""); }

class SalidasJuntasFallo : public SalidasJuntasTest, public ::testing::WithParamInterface<Fallo> {};

// The disk failing at each call of one kind in turn (GetParam()), from the
// run's start until the run goes through without meeting it. Status 1:
// the first message names an output and what failed, and every output is
// as it was (the table sound, with its records, index and memos, once
// opened: a unit left on the disk goes back then) but those the messages
// name as left new. Status 0: all new.
TEST_P(SalidasJuntasFallo, ChangesNoOutputButThoseItNames) {
  const Fallo f = GetParam();
  const auto todosNuevos = nuevos();
  ASSERT_NE(todosNuevos, viejos);
  const auto esDeSalida = [](const std::string& linea) {
    for (const char* salida : {"x.pdf", "d.dbf", "x.txt"})
      for (const char* que : {"grabar", "crear"})
        if (linea.starts_with(std::string("No se ha podido ") + que + " el fichero ") &&
            linea.find(salida) != std::string::npos)
          return true;
    return false;
  };
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(std::string(f.nombre) + " n.º " + std::to_string(n));
    testsupport::TempDir caso;
    const std::string s = copia(caso);
    std::string err;
    int estado = 0;
    bool llego = false;
    {
      std::optional<testsupport::LikeExfat> usb;
      if (f.exfat) usb.emplace();
      FailAtCall llamadas(f.exfat ? static_cast<os::FileSystem&>(*usb) : os::osFileSystem());
      os::UseFileSystem usa(llamadas);
      llamadas.arm(f.llamada, n, f.err);
      estado = formulario(s, err);
      llego = llamadas.fired();
    }
    const auto salidas = [&] {
      auto hay = contenido(caso.file("s"));
      // A work folder that could not be emptied is left to a sweep.
      if (f.llamada == FailAtCall::Call::Remove)
        std::erase_if(hay, [](const auto& e) { return e.first.starts_with(os::kWorkFolderPrefix); });
      return resumen(hay, viejos, todosNuevos);
    };
    ASSERT_TRUE(estado == 0 || estado == 1) << estado << ": " << err;
    if (estado == 0) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(salidas(), resumen(todosNuevos, viejos, todosNuevos));
      if (!llego) break;
      continue;
    }
    EXPECT_TRUE(llego) << err;
    const std::string primera = err.substr(0, err.find('\n'));
    EXPECT_TRUE(esDeSalida(primera)) << err;
    // Said at the end of the sentence, or by the data layer on the next line.
    if (primera.back() != '\r') {
      EXPECT_THAT(primera, ::testing::EndsWith(": " + os::failureCause(os::osCodeFromErrno(f.err), s)));
    }
    std::string comprobacion;
    EXPECT_EQ(informeprueba::compruebaTabla(s + "d.dbf", &comprobacion), 0) << comprobacion;
    auto esperado = viejos;
    for (const char* salida : {"x.pdf", "d.dbf", "x.txt"}) {
      if (err.find("El fichero " + s + salida + " ha quedado con el contenido nuevo") == std::string::npos) continue;
      if (std::string(salida) != "d.dbf") {
        esperado[salida] = todosNuevos.at(salida);
        continue;
      }
      for (const char* parte : {"d.dbf", "d.fpt", "d.cdx"}) {
        if (todosNuevos.count(parte)) esperado[parte] = todosNuevos.at(parte);
        else esperado.erase(parte);
      }
    }
    EXPECT_EQ(salidas(), resumen(esperado, viejos, todosNuevos)) << err;
    if (esperado.at("d.dbf") == viejos.at("d.dbf")) {
      EXPECT_EQ(tablaVieja(s + "d.dbf"), "V1/nota 1 V2/nota 2 V3/nota 3 V4/nota 4 V5/nota 5 ");
    }
  }
  EXPECT_GT(n, 1) << "the run made no " << f.nombre;
}

using Call = FailAtCall::Call;
INSTANTIATE_TEST_SUITE_P(Disco, SalidasJuntasFallo,
                         ::testing::Values(Fallo{Call::Rename, EIO, "rename"}, Fallo{Call::Link, EIO, "link"},
                                           Fallo{Call::Remove, EIO, "remove"}, Fallo{Call::Sync, EIO, "sync"},
                                           Fallo{Call::Write, ENOSPC, "writeLleno"},
                                           Fallo{Call::Sync, ENOSPC, "syncLleno"}),
                         [](const auto& info) { return std::string(info.param.nombre); });
INSTANTIATE_TEST_SUITE_P(Usb, SalidasJuntasFallo,
                         ::testing::Values(Fallo{Call::Remove, EIO, "remove", true},
                                           Fallo{Call::Sync, EIO, "sync", true},
                                           Fallo{Call::Write, ENOSPC, "writeLleno", true},
                                           Fallo{Call::Sync, ENOSPC, "syncLleno", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });
// A unit's old file moved into its work folder just before the disk failed
// (the index dropped, then its folder's sync; on exFAT the .dbf moved
// aside, then the new one's rename or the sync): the rollback puts it back.
INSTANTIATE_TEST_SUITE_P(LoApartado, SalidasJuntasFallo,
                         ::testing::Values(Fallo{Call::SyncFolder, EIO, "syncFolder"},
                                           Fallo{Call::Rename, EIO, "renameExfat", true},
                                           Fallo{Call::SyncFolder, EIO, "syncFolderExfat", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The disk failing from one call on, so that putting the outputs back
// fails too (GetParam(), with every later call of its kind). A run that
// ends with status 1 says of each output it could not put back how it is
// left: new ("ha quedado con el contenido nuevo"), or, a table whose unit
// stays on the disk, half replaced until the table's next open rolls the
// unit back ("ha quedado a medio sustituir"). Nothing else is changed;
// every line names an output with its folder, then the cause; and the
// next run, on a sound disk, leaves nothing of this one's.
class DiscoQueSigueFallando : public SalidasJuntasTest, public ::testing::WithParamInterface<Fallo> {};

TEST_P(DiscoQueSigueFallando, EveryOutputNotPutBackIsNamedWithHowItIsLeft) {
  const Fallo f = GetParam();
  const auto todosNuevos = nuevos();
  const auto tabla = [](const std::map<std::string, std::string>& hay) {
    std::string out;
    for (const char* parte : {"d.dbf", "d.fpt", "d.cdx"})
      out += parte + std::string("=") + (hay.count(parte) ? hay.at(parte) : std::string("-")) + "\n";
    return out;
  };
  const auto sinObras = [](std::map<std::string, std::string> hay) {
    std::erase_if(hay, [](const auto& e) { return e.first.starts_with(os::kWorkFolderPrefix); });
    return hay;
  };
  int n = 1, aMedias = 0;
  for (;; ++n) {
    SCOPED_TRACE(std::string(f.nombre) + " desde la n.º " + std::to_string(n));
    testsupport::TempDir caso;
    const std::string s = copia(caso);
    std::string err;
    int estado = 0;
    bool llego = false;
    {
      FailAtCall llamadas;
      os::UseFileSystem usa(llamadas);
      llamadas.arm(f.llamada, n, f.err, 1 << 20);
      estado = formulario(s, err);
      llego = llamadas.fired();
    }
    ASSERT_TRUE(estado == 0 || estado == 1) << estado << ": " << err;
    const auto justoDespues = contenido(caso.file("s"));
    if (estado == 0) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(resumen(sinObras(justoDespues), viejos, todosNuevos), resumen(todosNuevos, viejos, todosNuevos));
      if (!llego) break;
      continue;
    }
    EXPECT_TRUE(llego) << err;
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    std::istringstream lineas(err);
    for (std::string linea; std::getline(lineas, linea);) {
      const bool nombrada = linea.starts_with("No se ha podido grabar el fichero " + s) ||
                            linea.starts_with("No se ha podido crear el fichero " + s) ||
                            linea.starts_with("El fichero " + s);
      EXPECT_TRUE(nombrada) << linea;
      const std::size_t dos = linea.find(": ", s.size());
      EXPECT_TRUE(dos != std::string::npos && dos + 2 < linea.size()) << linea;
    }
    const bool nueva = err.find("El fichero " + s + "d.dbf ha quedado con el contenido nuevo") != std::string::npos;
    const bool aMedio = err.find("El fichero " + s + "d.dbf" + kAMedioSustituir) != std::string::npos;
    // Neither the old table nor the new one: said, never left unsaid.
    if (tabla(justoDespues) != tabla(viejos) && tabla(justoDespues) != tabla(todosNuevos)) {
      EXPECT_TRUE(nueva || aMedio) << err << resumen(justoDespues, viejos, todosNuevos);
    }
    if (aMedio) {
      ++aMedias;
      EXPECT_TRUE(justoDespues.count("d.vrj")) << "its unit on the disk, for the next open: " << err;
    }
    // The next open, as any reader of this program's, finishes the unit.
    std::string comprobacion;
    EXPECT_EQ(informeprueba::compruebaTabla(s + "d.dbf", &comprobacion), 0) << comprobacion;
    auto esperado = viejos;
    for (const char* salida : {"x.pdf", "x.txt"}) {
      if (err.find("El fichero " + s + salida + " ha quedado con el contenido nuevo") != std::string::npos)
        esperado[salida] = todosNuevos.at(salida);
    }
    if (nueva) {
      for (const char* parte : {"d.dbf", "d.fpt", "d.cdx"}) {
        if (todosNuevos.count(parte)) esperado[parte] = todosNuevos.at(parte);
        else esperado.erase(parte);
      }
    }
    EXPECT_EQ(resumen(sinObras(contenido(caso.file("s"))), viejos, todosNuevos), resumen(esperado, viejos, todosNuevos))
        << err;
    // A run on a sound disk: all new, and nothing of the failed run left.
    std::string otra;
    EXPECT_EQ(formulario(s, otra), 0) << otra;
    EXPECT_EQ(resumen(contenido(caso.file("s")), viejos, todosNuevos), resumen(todosNuevos, viejos, todosNuevos));
  }
  EXPECT_GT(n, 1) << "the run made no " << f.nombre;
  if (f.llamada == Call::Rename) {
    EXPECT_GT(aMedias, 0) << "no rollback failed";
  }
}

INSTANTIATE_TEST_SUITE_P(Disco, DiscoQueSigueFallando,
                         ::testing::Values(Fallo{Call::Rename, EIO, "rename"}, Fallo{Call::Link, EIO, "link"},
                                           Fallo{Call::Remove, EIO, "remove"}, Fallo{Call::Sync, EIO, "sync"},
                                           Fallo{Call::SyncFolder, EIO, "syncFolder"},
                                           Fallo{Call::Write, ENOSPC, "writeLleno"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The disk fails at the sync of the table's folder once its unit is over
// (the journal removed): the new table stands. The run put every other
// output back and said so of the table, which it had left as it was.
TEST_F(SalidasJuntasTest, ATableThatCommittedBeforeTheDiskFailedIsNamedAsLeftNew) {
  const auto todosNuevos = nuevos();
  testsupport::TempDir caso;
  const std::string s = copia(caso);
  FailAtCall llamadas;
  llamadas.before = [&](Call c, const std::string& p) {
    if (c == Call::Remove && p.ends_with("d.vrj")) llamadas.arm(Call::SyncFolder, 1, EIO);
  };
  std::string err;
  {
    os::UseFileSystem usa(llamadas);
    EXPECT_EQ(formulario(s, err), 1);
  }
  EXPECT_TRUE(llamadas.fired());
  EXPECT_EQ(err, "No se ha podido grabar el fichero " + s + "d.dbf: el disco ha fallado\nEl fichero " + s +
                     "d.dbf ha quedado con el contenido nuevo: no se ha podido dejar como estaba\n");
  auto esperado = todosNuevos;
  esperado["x.pdf"] = viejos.at("x.pdf");
  esperado["x.txt"] = viejos.at("x.txt");
  EXPECT_EQ(resumen(contenido(caso.file("s")), viejos, todosNuevos), resumen(esperado, viejos, todosNuevos));
}

// Another program removes an old output after the run took it and before
// it is kept (at the commit's first step, the PDF's old file kept aside):
// the run ends with status 1 naming it, "otro programa lo ha borrado
// mientras se escribía", not a folder that is there, and every other
// output is as it was.
TEST_F(SalidasJuntasTest, AnOldOutputAnotherProgramRemovesIsNamedAndNoOtherChanges) {
  for (const std::string borrado : {"x.pdf", "d.dbf", "x.txt"}) {
    SCOPED_TRACE(borrado);
    testsupport::TempDir caso;
    const std::string s = copia(caso);
    FailAtCall llamadas;
    bool hecho = false;
    llamadas.before = [&](Call c, const std::string& p) {
      if (hecho || c != Call::Link || !p.ends_with("/anterior")) return;
      hecho = true;
      std::filesystem::remove(s + borrado);
    };
    std::string err;
    {
      os::UseFileSystem usa(llamadas);
      EXPECT_EQ(formulario(s, err), 1);
    }
    EXPECT_TRUE(hecho);
    EXPECT_EQ(err, "No se ha podido grabar el fichero " + s + borrado +
                       ": otro programa lo ha borrado mientras se escribía\n");
    auto esperado = viejos;
    esperado.erase(borrado);
    EXPECT_EQ(contenido(caso.file("s")), esperado);
    if (borrado != "d.dbf") {
      EXPECT_EQ(tablaVieja(s + "d.dbf"), "V1/nota 1 V2/nota 2 V3/nota 3 V4/nota 4 V5/nota 5 ");
    }
  }
}

// A file of the user's at the name of an export table's journal refused
// the run only once the PDF had been replaced (the form), or once the
// first table had been (the list, its index lost). Now it refuses each
// run before anything is written, the PDF included.
TEST_F(SalidasJuntasTest, TheUsersFileAtAnExportTablesJournalNameRefusesTheRunFirst) {
  const std::string s = plantilla.file("s") + "/";
  DBSERVER::DBCREATE(s + "t.dbf", {{"CONCEPTO", 'C', 30, 0}}, {{"CONCEPTO", "CONCEPTO", "", false}});
  plantilla.write("s/d.vrj", "hola");
  plantilla.write("s/t.vrj", "hola");
  const std::string dic = plantilla.file("Listados.dbf");
  testsupport::escribeDiccionario(dic, {{.id = 1, .trabajo = "FORMA", .origen = "C", .descripcion = "Texto",
                                         .cabecera = "Texto", .clave = "TEXTO", .ancho = 30}});
  const auto antes = contenido(plantilla.file("s"));
  std::string err;
  EXPECT_EQ(formulario(s, err), 1);
  EXPECT_THAT(err, ::testing::StartsWith("No se puede grabar el fichero " + s +
                                         "d.dbf: el diario de cambios d.vrj de la tabla d.dbf está dañado"));
  EXPECT_EQ(contenido(plantilla.file("s")), antes);
  std::filesystem::remove(s + "d.vrj");
  std::ostringstream e;
  EXPECT_EQ(ordenInformeLista({dic, "forma", forma, "--datos-dbf", s + "d.dbf", "--totales-dbf", s + "t.dbf", "--pdf",
                               s + "x.pdf"},
                              e, kPdfEnFichero),
            1);
  EXPECT_THAT(e.str(), ::testing::StartsWith("No se puede grabar el fichero " + s +
                                             "t.dbf: el diario de cambios t.vrj de la tabla t.dbf está dañado"));
  auto sinDiario = antes;
  sinDiario.erase("d.vrj");
  EXPECT_EQ(contenido(plantilla.file("s")), sinDiario);
  EXPECT_EQ(tablaVieja(s + "d.dbf"), "V1/nota 1 V2/nota 2 V3/nota 3 V4/nota 4 V5/nota 5 ");
}

}  // namespace salidasjuntas
