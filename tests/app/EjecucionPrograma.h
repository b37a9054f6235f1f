#pragma once
// A program run as a user runs it, in a child process: from a folder of its
// own, with its environment changed, as another user when asked; its exit
// status and its two output streams.

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

inline std::string lee(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Ejecucion {
  int estado = -1;
  std::string salida, errores;
};

// Runs `programa` with `argumentos` from folder `desde`, with the
// environment changed by `entorno` (an empty value removes the variable).
inline Ejecucion ejecuta(const std::string& programa, const std::vector<std::string>& argumentos,
                         const std::string& desde, const std::map<std::string, std::string>& entorno,
                         const std::string& carpetaSalidas, int usuario = -1) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    const auto igual = s.find('=');
    if (igual != std::string::npos) env[s.substr(0, igual)] = s.substr(igual + 1);
  }
  for (const auto& [k, v] : entorno) {
    if (v.empty())
      env.erase(k);
    else
      env[k] = v;
  }
  std::vector<std::string> textos;
  for (const auto& [k, v] : env) textos.push_back(k + "=" + v);
  std::vector<char*> envp, argv{const_cast<char*>(programa.c_str())};
  for (auto& t : textos) envp.push_back(t.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argumentos;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = carpetaSalidas + "/salida.txt", err = carpetaSalidas + "/errores.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(desde.c_str()) != 0) _exit(126);
    const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fo < 0 || fe < 0) _exit(126);
    dup2(fo, 1);
    dup2(fe, 2);
    if (usuario >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(usuario)) != 0 ||
                         setuid(static_cast<uid_t>(usuario)) != 0))
      _exit(125);
    execve(programa.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  Ejecucion r;
  int st = 0;
  waitpid(pid, &st, 0);
  r.estado = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.salida = lee(out);
  r.errores = lee(err);
  return r;
}

}  // namespace testsupport
