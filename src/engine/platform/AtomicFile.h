#pragma once
#include <string>
#include <string_view>

namespace sb {

// Replaces the file at path (inside directory) with text so that a process
// killed at any moment leaves either the old file or the new one: a temporary
// file <path>.tmp-<pid>-<n>, fsync, rename over path, fsync of the directory.
// False with `error` as "(step): reason" when the file was not replaced;
// `warning` says when it was but the directory's fsync failed.
bool WriteFileAtomically(const std::string& directory, const std::string& path, std::string_view text,
                         std::string& error, std::string& warning);

// Temporaries of that form left by dead processes are removed; a live writer's are kept.
void RemoveStaleTemporaries(const std::string& directory, std::string_view fileName);

// Renames a file that could not be read to <path>.corrupt-<UTC timestamp>, never
// over an earlier copy (that would lose the very data this keeps).
bool MoveFileAside(const std::string& path, std::string& target, std::string& error);

} // namespace sb
