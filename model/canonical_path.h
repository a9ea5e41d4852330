// One spelling for every name of a file, so that paths can be compared: a table reached as
// "./t/demo.std", "t//demo.std", "../x/t/demo.std" or through a symbolic link is one table.
#pragma once

#include <string>

namespace quorvel {

// `path` made absolute (against the working folder), with every symbolic link of the part that
// exists resolved, "." and ".." taken out and repeated slashes made one; a part that does not
// exist yet (a file to be made) is kept as written, normalised the same way. Never throws: a
// path the system cannot examine comes back absolute and normalised as written.
std::string CanonicalPath(const std::string& path);

// `path` made absolute, "." and ".." taken out lexically and repeated slashes made one, with
// symbolic links kept: the name a user gave, in one spelling.
std::string NormalAbsolutePath(const std::string& path);

// Whether two paths name the same file by CanonicalPath.
bool SamePath(const std::string& a, const std::string& b);

}  // namespace quorvel
