#pragma once
// COPYDB and APPENDDB over any data server: the server is walked (or
// appended to) through its own operations, so a DBSERVER copies in its
// current order with its filter and a derived server's overrides take part.
// The file on the other side is a plain DbfTable, opened and closed here.
// Both throw Error and leave the server where the failure found it.

#include <string>

#include "platform/dbf/DataServer.h"

namespace dbf {

// COPYDB: a new table at `path` (".dbf" added when there is no extension)
// with the source's structure, holding the source's visible records in its
// navigation order, deleted marks and memos included. A source over a DBF
// table gives its code page and its stored bytes; any other source its
// values, in a table of settings().ansi's code page. The source's position
// is kept. Copying a table onto itself is refused (EG_ARG).
void copyTo(DataServer& source, const std::string& path);

// APPENDDB: appends the visible records of the table at `path`, in natural
// order, to `target`. Fields travel by name when both sides have the same
// type (a field of another type stays blank); texts pass through the
// runtime codec, so a source of another code page is converted. A deleted
// source record is appended deleted. The last appended record is current.
void appendFrom(DataServer& target, const std::string& path);

}  // namespace dbf
