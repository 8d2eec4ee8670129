// Whether a failed SQLite call ran out of room on the disk. SQLite says SQLITE_FULL when a write
// into the database or its log comes up short, but a log index that cannot grow, a sync, a
// truncation or a journal that cannot be made on a full disk come back as I/O errors (or "cannot
// open"): their system error (or, where none was kept, a folder with no free block) tells them apart.
#pragma once

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace ce::sqlite_full {

inline bool OutOfRoom(sqlite3* db, int rc) {
  const int primary = rc & 0xFF;
  if (primary == SQLITE_FULL) return true;
  if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return false;
  if (!db) return false;
  const int system = sqlite3_system_errno(db);
  if (system == ENOSPC || system == EDQUOT) return true;
  if (primary != SQLITE_IOERR) return false;  // a file that cannot be opened may simply be missing
  const char* file = sqlite3_db_filename(db, "main");
  if (!file || !*file) return false;
  struct statvfs fs {};
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return statvfs(folder.c_str(), &fs) == 0 && !(fs.f_flag & ST_RDONLY) && fs.f_bavail == 0;
}

}  // namespace ce::sqlite_full
