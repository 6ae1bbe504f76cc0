// Files written whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// How the temporary file beside the target is named.
enum class TempName {
    Unique,  // a fresh "<target>.tmp.XXXXXX" per write, so two writers never share one
    Fixed,   // always "<target>.tmp": a write killed half-way leaves one file, which the next write removes
             // first
};

// Writes `bytes` to `target`: into a temporary file in the same folder, flushed to disk, then renamed
// over the target, so a reader sees the old file or the new one, never a part. The target must be
// absent or a regular file; a symlink, a folder, a device or a pipe at that path is refused and left
// as it is (a write must never replace what a link points at, nor a special file). False with `why`
// (one sentence naming the path) on any failure; the temporary file is then removed.
bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string& why,
                         TempName temp = TempName::Unique);

}  // namespace engine
