#include <cstdlib>
#include <iostream>
#include <map>
#include <streambuf>

#include "Informe.h"
#include "app/InicioPrograma.h"
#include "app/Pantalla.h"
#include "printing/InformeLista.h"
#include "platform/runtime/ErrorStream.h"

namespace {

std::map<std::string, ModoInforme>& modos() {
  static std::map<std::string, ModoInforme> todos;
  return todos;
}

EsperaSinPregunta& espera() {
  static EsperaSinPregunta e = kEsperaInforme;
  return e;
}

// INFORME_ESPERA: whole seconds from 0 to 3600; unset or empty, the default.
bool leeEspera() {
  const char* valor = std::getenv("INFORME_ESPERA");
  if (!valor || !*valor) return true;
  const std::string t = valor;
  if (t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  const int segundos = std::stoi(t);
  if (segundos > 3600) return false;
  espera().limiteMs = segundos * 1000;
  return true;
}

int uso() {
  std::cerr << "uso: informe MODO [ARGUMENTOS...]\nmodos:\n";
  for (const auto& [nombre, modo] : modos()) std::cerr << "  " << nombre << " " << modo.uso << "\n";
  return 2;
}

// Standard error while a mode runs, counting what the mode writes there.
class ErroresContados : public std::streambuf {
 public:
  ErroresContados() : antes_(std::cerr.rdbuf(this)) {}
  ~ErroresContados() override { std::cerr.rdbuf(antes_); }
  bool alguno() const { return escritos_ > 0; }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    ++escritos_;
    return antes_->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    escritos_ += n;
    return antes_->sputn(s, n);
  }
  int sync() override { return antes_->pubsync(); }

 private:
  std::streambuf* antes_;
  std::streamsize escritos_ = 0;
};

}  // namespace

bool registraModo(ModoInforme modo) {
  std::string nombre = modo.nombre;
  modos().emplace(std::move(nombre), std::move(modo));
  return true;
}

bool puedeMostrarVentanas() {
  const char* captura = std::getenv("INFORME_CAPTURA");
  if (hayPantalla() || (captura && *captura)) return true;
  std::cerr << "informe: " << textoSinPantalla("las ventanas del informe") << "\n";
  return false;
}

const EsperaSinPregunta& esperaInforme() { return espera(); }

const ModoInforme* buscaModo(const std::string& nombre) {
  const auto modo = modos().find(nombre);
  return modo == modos().end() ? nullptr : &modo->second;
}

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return uso();
  const auto modo = modos().find(args[0]);
  if (modo == modos().end()) return uso();
  if (!leeEspera()) {
    std::cerr << "informe: INFORME_ESPERA ha de ser un número de segundos entre 0 y 3600\n";
    return 2;
  }
  // The start-up of every program (without a display the pages are still
  // printed, offscreen); the modes that open windows install their
  // presenter around the job, the others answer on standard error.
  int qtArgc = 1;
  const InicioPrograma inicio(qtArgc, argv, std::string(), InicioPrograma::Mensajes::EnErrorEstandar);
  int estado = 0;
  bool dijoAlgo = false;
  {
    ErroresContados errores;
    // Where no window can be seen nobody answers "¿ REINTENTAMOS ?", nor
    // closes a box that says the run waits; with a display the windows ask
    // it, and the modes without them wait.
    const ConEsperaSinPregunta sinPregunta(hayPantalla() ? std::nullopt : std::optional(esperaInforme()),
                                           [](const std::string& aviso) { std::cerr << aviso << std::endl; });
    estado = modo->second.ejecuta(std::vector<std::string>(args.begin() + 1, args.end()));
    dijoAlgo = errores.alguno();
  }
  // Arguments the mode refused without a word: its usage.
  if (estado == 2 && !dijoAlgo) std::cerr << "uso: informe " << modo->first << " " << modo->second.uso << "\n";
  return estado;
}
