#pragma once
// Navigation cases that every data server must pass the same way, whether a
// DBF table or the in-memory table. A factory makes a server over one
// character field NOMBRE (width 10) holding the given rows in order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/DataServer.h"

namespace testsupport {

using DataServerFactory = std::function<std::unique_ptr<DataServer>(const std::vector<std::string>& rows)>;

// Runs every shared navigation case with GoogleTest expectations.
void runSharedNavigationCases(const DataServerFactory& make);

}  // namespace testsupport
