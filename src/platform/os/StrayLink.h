#pragma once
// A symbolic link where the program is about to make a file of its own
// under a name it chose (a company's table remade from the models, whose
// files are gone): the link itself goes, and what it leads to is never
// opened, written, re-owned nor removed. In a folder another account
// writes, that account may plant such a link to lead a job run as root
// onto a file of root's; a file made through it, or over it with the
// target's owner and mode, would be that account's instrument.

#include <string>

namespace os {

class HeldFolder;

// Removes the entry `name` (one component) of the folder `folder` holds
// when, looked at through that descriptor, it is a symbolic link: 0 then
// and when no link is there (nothing is changed), or the errno of a
// removal that failed. An entry swapped in by another account between the
// look and the removal is an entry of that account's own folder; nothing
// outside the folder can be reached through it.
int removeStrayLink(const HeldFolder& folder, const std::string& name);

}  // namespace os
