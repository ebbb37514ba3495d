#pragma once

#include <QString>

#include <functional>

class QFile;

// Files that are whole or absent: copies that never stand half-written under their name, renames
// that replace in one step, and flushes that reach the disk. The update builds on these so that
// "Vantori.mdb" and its backups survive a full disk or a killed process.
namespace update {

//
// A folder may be shared (a network share, a USB stick), so whatever lies in it under the names we
// write may have been planted there: no file is written through an existing name. Each is made
// new (never following a symbolic link, never reusing an entry) and then renamed into place, which
// replaces a link rather than writing where it points.

// Copies `source` to `target` completely or not at all: the bytes go to `target` + ".part" in the
// target's folder, are flushed to disk when `durable`, and only then take the target's name.
// Whatever lay under the ".part" name (a file, a link) is removed first, never written through.
// The copy has the source's permissions and group (where the system allows).
// With `overwrite` an existing target file is replaced; without it an existing target is an error
// (a backup is never overwritten).
[[nodiscard]] bool copyFileComplete(const QString& source, const QString& target, bool overwrite, bool durable,
                                    QString* error);

// Renames `source` to `target` in one step, replacing an existing `target` file; there is no
// moment without a `target`. With `durable` the new name reaches the disk before the answer.
// The file keeps the access of the one it replaces: its permissions, its group and, where the
// user may set it, its owner.
[[nodiscard]] bool replaceFile(const QString& source, const QString& target, bool durable, QString* error);

// Opens `file` (its name set) as a new file for writing. An entry that already has the name, a
// symbolic link included, is neither followed nor reused: the open fails instead.
[[nodiscard]] bool createNewFile(QFile& file, QString* error);

// Writes the file `target` through a new file beside it (made by createNewFile) that takes the
// name `target` once `write` has written it: a link under that name is replaced, not written
// through. When `write` or the rename fails, `target` stays as it was and the new file is removed.
[[nodiscard]] bool writeFileBeside(const QString& target, const std::function<bool(QFile&)>& write,
                                   QString* error);

// Flushes the contents of the file `path` to the disk.
[[nodiscard]] bool syncFile(const QString& path, QString* error);

} // namespace update
