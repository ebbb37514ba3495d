#pragma once

#include <QString>

// Files that are whole or absent: copies that never stand half-written under their name, renames
// that replace in one step, and flushes that reach the disk. The update builds on these so that
// "Vantori.mdb" and its backups survive a full disk or a killed process.
namespace update {

// Copies `source` to `target` completely or not at all: the bytes go to `target` + ".part" in the
// target's folder, are flushed to disk when `durable`, and only then take the target's name.
// With `overwrite` an existing target file is replaced; without it an existing target is an error
// (a backup is never overwritten).
[[nodiscard]] bool copyFileComplete(const QString& source, const QString& target, bool overwrite, bool durable,
                                    QString* error);

// Renames `source` to `target` in one step, replacing an existing `target` file; there is no
// moment without a `target`. With `durable` the new name reaches the disk before the answer.
[[nodiscard]] bool replaceFile(const QString& source, const QString& target, bool durable, QString* error);

// Flushes the contents of the file `path` to the disk.
[[nodiscard]] bool syncFile(const QString& path, QString* error);

} // namespace update
