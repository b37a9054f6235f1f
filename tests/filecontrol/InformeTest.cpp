// The run and its report: results, sections, entries, internal errors and
// the run's refusals, on companies made by code.
#include <gmock/gmock.h>

#include <cerrno>
#include <fstream>
#include <optional>

#include "core/JServer.h"
#include "core/Parametros.h"
#include "filecontrol/EmpresaControl.h"
#include "platform/os/File.h"
#include "platform/os/testing/FaultyFileSystem.h"

namespace {

using namespace testfc;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Informe = EmpresaControl;

// Compared as a whole line, so the two periods at its end both count.
const std::string kManual =
    "p Solución propuesta : Error interno, no afecta al funcionamiento de la aplicación. Si se hace un control de "
    "ficheros manual (Menú Otros, Mantenimiento de ficheros, Control de ficheros, Manual) se puede escoger la opción "
    "de eliminar errores internos que borra este registro..";

TEST_F(Informe, ACleanCompanyAnswersOneAndLeavesOnlyHeadBreakAndEnd) {
  testsupport::escribeEmpresaLimpia();
  EXPECT_EQ(corre(todas()), 1);
  EXPECT_THAT(cuerpo(), ElementsAre("br"));
  const auto v = informe();
  // Asserted, not just expected, because the lines below read v[1] and v.back().
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[1], "p Errores en ficheros");
  EXPECT_THAT(v.back(), StartsWith("p Actualizado el "));
  // The last event of the progress window must be its closing.
  EXPECT_EQ(ui.progressLog().back(), "cierra");
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("principal Revisando los ficheros de " + GPARAMETROS->EMPRESA()));
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("texto Comprobando el fichero de cuentas"));
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("texto Comprobando el fichero de vencimientos"));
}

TEST_F(Informe, OneCheckWithTwoFaultsNumbersThemUnderOneBandAndAddsTheClosingText) {
  testsupport::escribeEmpresaLimpia();
  // Client 2 has a name but an account that does not exist; client 3 has a good account but no
  // name, so its entry calls it by number.
  testsupport::clienteFc(2, "Sin cuenta", "4309999");
  testsupport::clienteFc(3, "", "4300000");
  gEmailSoporte = "soporte@ejemplo.es";
  EXPECT_EQ(corre(solo({&OpcionesControl::CLIENTES})), 2);
  const std::string fichero = CONTROLFICHEROS::rutaInforme();
  // The whole body is compared, so the nesting is tested too: one "bq" opens the section, each
  // entry has its own pair, the closing text has another, and the last "/bq" ends the section
  // after it.
  EXPECT_THAT(cuerpo(),
              ElementsAre("br", "banda CLIENTES", "bq",                                    //
                          "h3 1. Error en : el cliente Sin cuenta", "bq",                  //
                          "p Tipo de error : tiene una cuenta inexistente = 4309999.",     //
                          "p Solución propuesta : crear/cambiar la cuenta.", "/bq",        //
                          "h3 2. Error en : al cliente 3", "bq",                           //
                          "p Tipo de error : le falta el nombre.",                         //
                          "p Solución propuesta : ponerle el título.", "/bq",              //
                          "br", "br", "br", "bq",                                          //
                          "h4 Si tiene algún problema con la interpretación o resolución de los errores "
                          "encontrados, mande un correo adjuntando este fichero ( " +
                              fichero + " ) a la dirección soporte@ejemplo.es",
                          "h4 Versión : 1.0", "/bq", "/bq"));
}

TEST_F(Informe, ASecondSectionClosesTheFirstAndNumbersFromOneAgain) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("5700000", "");
  // The account 5729999 does not exist, which gives the second section its one entry.
  testsupport::bancoFc(2, "Banco Dos", "5729999");
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::BANCOS})), 2);
  const auto c = cuerpo();
  const std::vector<std::string> esperado = {"br",
                                             "banda CUENTAS",
                                             "bq",
                                             "h3 1. Error en : cuenta 5700000",
                                             "bq",
                                             "p Tipo de error : le falta el texto descriptivo.",
                                             "p Solución propuesta : escribir el texto.",
                                             "/bq",
                                             "/bq",
                                             "br",
                                             "br",
                                             "banda BANCOS",
                                             "bq",
                                             "h3 1. Error en : el banco Banco Dos"};
  // Just the start of the body is compared; the size is asserted first because the range built
  // below would otherwise run past the end.
  ASSERT_GE(c.size(), esperado.size());
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + static_cast<long>(esperado.size())), esperado);
}

TEST_F(Informe, AnInternalErrorWithoutDeletionIsReportedWithItsRecordAndKept) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("4300009", "Repetida");
  testsupport::cuentaFc("4300009", "Repetida");
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS})), 2);
  const auto c = cuerpo();
  // After the entry comes the record in a block of its own, with each field by name and value. The
  // repeat is told by these values, since both records have the same account.
  const std::vector<std::string> esperado = {"br",
                                             "banda CUENTAS",
                                             "bq",
                                             "h3 1. Error en : cuenta 4300009 Repetida",
                                             "bq",
                                             "p Tipo de error : está repetida.",
                                             kManual,
                                             "/bq",
                                             "bq",
                                             "bq",
                                             "p Valores de este registro :",
                                             "bq",
                                             "p CUENTA: 4300009",
                                             "p TEXTO: Repetida",
                                             "p DEBE: 0.00",
                                             "p HABER: 0.00",
                                             "p PENTIDAD: 0",
                                             "p PDIRECTO: .F.",
                                             "p PTIPO: 0",
                                             "p MARCA:",
                                             "/bq",
                                             "/bq",
                                             "/bq"};
  ASSERT_GE(c.size(), esperado.size());
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + static_cast<long>(esperado.size())), esperado);
  // The clean company has ten accounts and the test adds two; both are still there.
  EXPECT_EQ(registros(3), 12);
  // The dangerous-operation warning belongs to INTERNOS, so without that flag nothing is asked.
  EXPECT_EQ(ui.count(ui::MessageKind::Question), 0u);
}

TEST_F(Informe, WithDeletionConfirmedTheRepeatedAccountGoesAfterTheScan) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("4300009", "Repetida");
  testsupport::cuentaFc("4300009", "Repetida");
  // "No" means not to cancel, so the run goes on with deletion.
  ui.answerNo("PROCESO MUY PELIGROSO");
  // The result is 2 even though the repeat is removed: the deletion is itself an entry of the
  // report.
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::INTERNOS})), 2);
  EXPECT_THAT(informe(), ::testing::Contains("p Solución propuesta : Error interno, se elimina."));
  // Ten accounts of the clean company plus one of the two added. The search by key then shows that
  // the one left can still be found.
  EXPECT_EQ(registros(3), 11);
  auto cuentas = GSERVIDORES->N<FCUENTAS>(3, Value(1));
  EXPECT_TRUE(cuentas->SEEK(Value("4300009")));
}

// Codes that only read alike (letters read as 0, digits past the plan) are
// two accounts: reported, never deleted.
TEST_F(Informe, WithDeletionAccountsThatOnlyReadAlikeStay) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("ABC", "Letras uno");
  testsupport::cuentaFc("ABD", "Letras dos");
  testsupport::cuentaFc("0000000", "Ceros");
  ui.answerNo("PROCESO MUY PELIGROSO");
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::INTERNOS})), 2);
  // Ten accounts plus the three added here: all stay, although the run has leave to delete.
  EXPECT_EQ(registros(3), 13);
  EXPECT_THAT(informe(), ::testing::Not(::testing::Contains("p Solución propuesta : Error interno, se elimina.")));
}

TEST_F(Informe, CancellingAtTheDangerousOperationWarningWritesNothing) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("4300009", "Repetida");
  testsupport::cuentaFc("4300009", "Repetida");
  // Here the answer is "yes, cancel". The run must give 0 before it creates the report, opens the
  // progress window or touches a table, and the checks below look at each of these.
  ui.answerYes("¿ CANCELAMOS el proceso de Control de ficheros con borrado de errores internos?");
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::INTERNOS})), 0);
  EXPECT_FALSE(os::exists(CONTROLFICHEROS::rutaInforme()));
  EXPECT_THAT(ui.progressLog(), IsEmpty());
  EXPECT_EQ(registros(3), 12);
}

TEST_F(Informe, WithoutOptionsTheRunAsksTheInstalledDialog) {
  testsupport::escribeEmpresaLimpia();
  int preguntas = 0;
  std::optional<OpcionesControl> respuesta;
  auto anterior = ponPideOpcionesControl([&](ui::Window*) {
    ++preguntas;
    return respuesta;
  });
  CONTROLFICHEROS cancelado;
  // An empty reply from the dialog is a cancelled run: result 0 and no report file.
  EXPECT_EQ(cancelado.PROCESA(nullptr, std::nullopt), 0);
  EXPECT_FALSE(os::exists(CONTROLFICHEROS::rutaInforme()));
  respuesta = solo({&OpcionesControl::CUENTAS});
  CONTROLFICHEROS aceptado;
  EXPECT_EQ(aceptado.PROCESA(nullptr, std::nullopt), 1);
  // One question for each run, the cancelled one included.
  EXPECT_EQ(preguntas, 2);
  EXPECT_EQ(aceptado.FICHERO(), CONTROLFICHEROS::rutaInforme());
  ponPideOpcionesControl(anterior);
}

TEST_F(Informe, TheFlagArrayMustHoldTwentyLogicalValues) {
  // Two wrong arrays: one too short, and one of the right length in which a number takes the place
  // of a logical value. Both must raise the same error.
  for (const Array& a : {Array{true, false}, OpcionesControl().aArray()}) {
    SCOPED_TRACE(a.size());
    if (a.size() == 20) a.at(7) = Value(1);
    CONTROLFICHEROS c;
    try {
      c.PROCESA(nullptr, Value(a), Value(), Value());
      // Reached only if the call did not throw. It records the failure and lets the loop go on to
      // the other array.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.DESCRIPTION, kFaltanOpciones);
    }
  }
  // Options turned into an array and back must come out equal, so both directions have to keep the
  // same order of flags.
  EXPECT_EQ(OpcionesControl::deArray(todas().aArray()), todas());
}

TEST_F(Informe, EmptyDatesStayEmpty) {
  CONTROLFICHEROS c;
  // The dates go in as values here: the empty text must become an empty date, an open start, while
  // the end keeps its day. With no check turned on the run answers 1.
  EXPECT_EQ(c.PROCESA(nullptr, Value(OpcionesControl().aArray()), Value(""), Value(Date::fromYmd(2026, 3, 1))), 1);
  EXPECT_TRUE(c.DDESDE().isEmpty());
  EXPECT_EQ(c.DHASTA(), Date::fromYmd(2026, 3, 1));
}

TEST_F(Informe, MuestraOpensTheReportOfTheProductFolder) {
  CONTROLFICHEROS c;
  ASSERT_EQ(c.PROCESA(nullptr, OpcionesControl()), 1);
  c.MUESTRA();
  EXPECT_THAT(ui.texts(ui::MessageKind::Document),
              ElementsAre(os::resolve(os::join(os::join(producto.producto(), "bin"), "errores.htm"))));
}

// A run must not delete what its report could not record.
TEST_F(Informe, AReportThatCannotBeCreatedStopsTheRunBeforeAnyCheck) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("4300009", "Repetida");
  testsupport::cuentaFc("4300009", "Repetida");
  // A folder with the report's name makes creating the file fail whatever the user's permissions
  // are.
  ASSERT_TRUE(os::makeDir(CONTROLFICHEROS::rutaInforme()));  // a folder where the file goes
  ui.answerNo("PROCESO MUY PELIGROSO");
  CONTROLFICHEROS c;
  EXPECT_EQ(c.PROCESA(nullptr, solo({&OpcionesControl::CUENTAS, &OpcionesControl::INTERNOS})), 0);
  // After the failed run there is no report to open: MUESTRA must bring up neither a document nor
  // a second error.
  c.MUESTRA();
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre(std::string(kNoSeCreaInforme) + CONTROLFICHEROS::rutaInforme()));
  EXPECT_EQ(ui.count(ui::MessageKind::Document), 0u);
  // Both copies of the repeated account remain, although deletion had been confirmed.
  EXPECT_EQ(registros(3), 12);
  EXPECT_FALSE(ui.progress().open);
}

// Without a company the dangerous-operation warning would let flag 6 through.
TEST_F(Informe, WithoutACompanyTheRunRefuses) {
  GPARAMETROS->NUMEMPRESA(0);
  // No answer is prepared for the warning: the run has to refuse with its error box before it gets
  // that far.
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::INTERNOS})), 0);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kSinEmpresa));
  EXPECT_FALSE(os::exists(CONTROLFICHEROS::rutaInforme()));
}

// A damaged table is the table layer's message and the end of the run, never a crash.
TEST_F(Informe, ATableThatCannotBeOpenedInterruptsTheRunWithoutDeleting) {
  testsupport::escribeEmpresaLimpia();
  testsupport::cuentaFc("4300009", "Repetida");
  testsupport::cuentaFc("4300009", "Repetida");
  // This VAT row is there to show how far the run gets: it must still be in the table at the end.
  testsupport::lineaIvaFc("R", 99, 1, "4770000");
  // The tables are closed first, because Clientes.dbf is about to be overwritten on disk.
  GSERVIDORES->CERRAR();
  // Clientes.dbf with a foreign header: not a table of any kind.
  ponPausaApertura([](int) {});
  const std::string clientes = os::resolve(producto.enEmpresa("Clientes.dbf"));
  {
    std::FILE* f = std::fopen(clientes.c_str(), "wb");
    std::fputs("esto no es una tabla", f);
    std::fclose(f);
  }
  ui.answerNo("PROCESO MUY PELIGROSO");
  EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::CLIENTES, &OpcionesControl::ERIVA,
                        &OpcionesControl::INTERNOS})),
            0);
  // Asserted because the next line takes the first message. The same text must then follow the
  // interruption notice in the report.
  ASSERT_EQ(ui.count(ui::MessageKind::Error), 1u);
  const std::string motivo = ui.texts(ui::MessageKind::Error)[0];
  EXPECT_THAT(informe(), ::testing::Contains("p " + std::string(kControlInterrumpido) + motivo));
  EXPECT_FALSE(ui.progress().open);
  // The accounts were finished before: their repeat went; the VAT rows,
  // after the interruption, were never read.
  EXPECT_EQ(registros(3), 11);
  // The third row is the one added for invoice 99; the clean company brings the other two.
  EXPECT_EQ(registros(22), 3);
  ponPausaApertura(nullptr);
}


// The file layer refuses to open one file for writing, as for a read-only
// table (the tests run as the superuser, whom permissions do not stop).
class SinPermiso : public os::FileSystem {
 public:
  explicit SinPermiso(std::string fichero) : fichero_(std::move(fichero)) {}
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    // The path must match exactly, which is why the test passes the resolved one. Opening the same
    // file to read, or any other file, goes to the real file system.
    if (o.write && path == fichero_) {
      // The caller learns the reason through err, and the null result says that nothing was
      // opened. This code is what becomes "permiso denegado" in the message.
      err = EACCES;
      return nullptr;
    }
    return os::osFileSystem().open(path, o, err);
  }

 private:
  std::string fichero_;
};

// A run stopped by a table names that table and its file, in the box and
// in the report's last line.
TEST_F(Informe, AnInterruptedRunNamesTheTableAndItsFile) {
  testsupport::escribeEmpresaLimpia();
  GSERVIDORES->CERRAR();
  ponPausaApertura([](int) {});
  const std::string clientes = os::resolve(producto.enEmpresa("Clientes.dbf"));
  struct Caso {
    const char* nombre;
    bool otroProceso;
    std::string motivo;
  } casos[] = {
      {"held by another program", true,
       "No se ha podido usar la tabla Clientes: El fichero " + clientes + " lo está usando otro programa"},
      {"read-only", false,
       "No se ha podido usar la tabla Clientes: No se puede escribir en el fichero " + clientes +
           ": permiso denegado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ui.clear();
    // Declared outside the branch so that the lock lasts through the run; it is released when the
    // iteration ends.
    os::File otro;
    SinPermiso sinPermiso(clientes);
    // Declared after sinPermiso so that it is destroyed first: the file system stops being used
    // before the object behind it goes.
    std::optional<os::UseFileSystem> uso;
    if (c.otroProceso) {
      os::OpenOptions o;
      o.write = true;
      // The write lock, held through a second handle, plays the part of the other program.
      o.lock = os::LockMode::Write;
      otro = os::File(clientes, o);
      // Opening a table in use offers to try again; "no" ends the attempt, and the run stops with
      // the message.
      ui.answerNo("¿ REINTENTAMOS ?");
    } else {
      uso.emplace(sinPermiso);
    }
    EXPECT_EQ(corre(solo({&OpcionesControl::CUENTAS, &OpcionesControl::CLIENTES})), 0);
    EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(c.motivo));
    EXPECT_THAT(informe(), ::testing::Contains("p " + std::string(kControlInterrumpido) + c.motivo));
    // The tables opened by this run are closed while the case still lasts, so the next one opens
    // them anew.
    GSERVIDORES->CERRAR();
  }
  ponPausaApertura(nullptr);
}


// The closing line names the support contact the product folder carries
// ("bin/eMail", else the built-in one); without one the sentence is left out.
TEST_F(Informe, TheClosingLineNamesTheSupportContactOrIsLeftOut) {
  testsupport::escribeEmpresaLimpia();
  // A client without a name gives each run one entry, without which the closing text would not be
  // written.
  testsupport::clienteFc(3, "", "4300000");
  const std::string eMail = os::join(os::join(producto.producto(), "bin"), "eMail");
  const std::string frase = "h4 Si tiene algún problema con la interpretación o resolución de los errores "
                            "encontrados, mande un correo adjuntando este fichero ( " +
                            CONTROLFICHEROS::rutaInforme() + " ) a la dirección ";
  struct Caso {
    const char* nombre;
    // No value means that the file does not exist, which is not the same as a file with blanks:
    // the blank one hides the built-in address and leaves no contact at all.
    std::optional<std::string> fichero;  // bin/eMail's bytes
    std::string incorporada;             // the built-in address
    std::optional<std::string> contacto;  // what the line names, or no line
  } casos[] = {
      {"none at all", std::nullopt, "", std::nullopt},
      {"built-in", std::nullopt, "soporte@ejemplo.es", "soporte@ejemplo.es"},
      {"the product folder's", "ayuda@ejemplo.es", "soporte@ejemplo.es", "ayuda@ejemplo.es"},
      {"a blank file", " \r\n", "soporte@ejemplo.es", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    gEmailSoporte = c.incorporada;
    // Removes the file of the case before, so that a case without one really runs without it.
    os::removeFile(eMail);
    if (c.fichero) {
      // Binary mode writes the bytes as given, so the "\r\n" of the blank file is not altered. The
      // stream closes at the end of the block, before the run reads the file.
      std::ofstream f(eMail, std::ios::binary);
      f << *c.fichero;
    }
    EXPECT_EQ(corre(solo({&OpcionesControl::CLIENTES})), 2);
    std::vector<std::string> cierre = cuerpo();
    // Keeps just the closing block, the last five lines with a contact and the last four without.
    cierre.erase(cierre.begin(), cierre.end() - (c.contacto ? 5 : 4));
    std::vector<std::string> esperado = {"bq", "h4 Versión : 1.0", "/bq", "/bq"};
    // The sentence goes right after the opening "bq", ahead of the version line.
    if (c.contacto) esperado.insert(esperado.begin() + 1, frase + *c.contacto);
    EXPECT_EQ(cierre, esperado);
  }
  // The built-in address is global, so it is cleared for the tests that follow.
  gEmailSoporte.clear();
  os::removeFile(eMail);
}

}  // namespace
