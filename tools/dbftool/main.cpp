// dbftool: a developer's command line for tables (see Commands.h).
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return dbftool::runDbfTool(args, std::cout, std::cerr);
}
