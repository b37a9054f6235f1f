// The two table jobs the table tool has no command for, as a program, so
// that scripts run them from outside as they run dbftool:
//   table_job pack FILE      PACK: the deleted records go, the orders rebuilt
//   table_job copy FILE TO   COPY TO: the table's records into the table TO
//                            (made anew, or replacing the one there)
// Exit 0 done, 1 refused or failed (the message on standard error), 2 bad
// arguments.
#include <iostream>
#include <string>

#include "platform/dbf/DbServer.h"
#include "platform/os/FailureCause.h"
#include "platform/runtime/Error.h"

int main(int argc, char** argv) {
  const std::string job = argc > 1 ? argv[1] : "";
  if (!((job == "pack" && argc == 3) || (job == "copy" && argc == 4))) {
    std::cerr << "usage: table_job pack FILE | table_job copy FILE TO\n";
    return 2;
  }
  try {
    if (job == "pack") {
      DBSERVER server(argv[2], DBSERVER::Share::Exclusive);
      if (!server.PACK()) throw Error(EG_WRITE, "PACK", "the table could not be packed", argv[2]);
      server.CLOSE();
    } else {
      DBSERVER server(argv[2], DBSERVER::Share::Shared, true);
      if (!server.COPYDB(argv[3])) throw Error(EG_WRITE, "COPYDB", "the table could not be copied", argv[3]);
      server.CLOSE();
    }
  } catch (const Error& e) {
    std::cerr << "table_job: " << e.fullText();
    if (e.OSCODE != 0) std::cerr << ": " << os::failureCause(e.OSCODE, e.FILENAME);
    std::cerr << '\n';
    return 1;
  }
  return 0;
}
