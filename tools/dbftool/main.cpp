// dbftool: a developer's command line for tables (see Commands.h).
#include <iostream>
#include <string>
#include <vector>

#include "CheckEmpresa.h"
#include "Commands.h"
#include "platform/runtime/ErrorStream.h"

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  std::ios::sync_with_stdio(false);
  dbftool::setFolderCheck(dbftool::checkEmpresa);
  std::vector<std::string> args(argv + 1, argv + argc);
  return dbftool::runDbfTool(args, std::cout, std::cerr);
}
