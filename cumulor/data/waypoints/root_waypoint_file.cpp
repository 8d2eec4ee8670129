#include "cumulor/data/waypoints/root_waypoint_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cumulor/app/base/file_access.h"
#include "cumulor/app/base/file_handle.h"
#include "cumulor/data/waypoints/cup_import.h"
#include "cumulor/data/waypoints/strepla_import.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/last_error.h"
#include "platform/text/format.h"

namespace cumulor {

namespace {

struct FileNames {
  const WCHAR* file;
  const WCHAR* old;
  const WCHAR* mark;
  int (*import)(const WCHAR* path, const ImportClosing& closing);
};

FileNames NamesOf(RootWaypointFile file) {
  if (file == RootWaypointFile::kSeeYou)
    return {u"\\Cumulor.cup", u"\\Cumulor_OLD.cup", u"\\Cumulor.cup.imported", ImportSeeYou};
  return {u"\\Cumulor.ste", u"\\Cumulor_OLD.ste", u"\\Cumulor.ste.imported", ImportStrePla};
}

// One version of a file: its size, last write time and a hash of its bytes (64-bit FNV-1a).
struct FileIdentity {
  bool read = false;
  std::uint64_t size = 0;
  std::uint64_t written = 0;
  std::uint64_t hash = 0;

  bool SameBytes(const FileIdentity& other) const {
    return read && other.read && size == other.size && hash == other.hash;
  }
  bool SameFile(const FileIdentity& other) const { return SameBytes(other) && written == other.written; }
  // The mark's text.
  std::string Text() const {
    char text[96];
    std::snprintf(text, sizeof text, "size=%llu written=%llu fnv1a=%016llx\r\n", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(written), static_cast<unsigned long long>(hash));
    return text;
  }
};

FileIdentity IdentityOf(const WCHAR* path) {
  FileIdentity identity;
  detail::FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return identity;
  FILETIME written{};
  if (!GetFileTime(file.Get(), nullptr, nullptr, &written)) return identity;
  identity.written = static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::uint64_t size = 0;
  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return identity;
    if (got == 0) break;
    for (DWORD i = 0; i < got; ++i) hash = (hash ^ buffer[i]) * 0x100000001b3ull;
    size += got;
  }
  identity.read = true;
  identity.size = size;
  identity.hash = hash;
  return identity;
}

// True when the mark names this very file. A mark that cannot be read, or holds anything else,
// names none.
bool MarkNames(const WCHAR* mark, const FileIdentity& file) {
  if (!file.read) return false;
  detail::FileHandle hold(CreateFileW(mark, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!hold.Valid()) return false;
  const std::string expected = file.Text();
  char text[128];
  DWORD total = 0;
  while (total < sizeof text) {
    DWORD got = 0;
    if (!ReadFile(hold.Get(), text + total, sizeof text - total, &got, nullptr)) return false;
    if (got == 0) break;
    total += got;
  }
  return expected == std::string(text, total);
}

// Written whole or not at all.
bool WriteMark(const WCHAR* mark, const FileIdentity& file) {
  const std::string text = file.Text();
  return detail::ReplaceFileWith(mark, text.data(), text.size(), false);
}

enum class Aside {
  kDone,      // the file is gone and "_OLD" holds it whole
  kRenamed,   // the same, by a rename: no copy could be made
  kCopyKept,  // the copy is whole, the file could not be removed
  kStays,     // neither a whole copy nor a rename
};

// Puts the file aside under the old name: copied and removed once the copy reads back the same,
// else renamed over the old name. `copyError` tells why no whole copy was made.
Aside PutAside(const FileNames& names, const FileIdentity& file, DWORD& copyError) {
  copyError = ERROR_SUCCESS;
  bool whole = false;
  if (CopyFileW(names.file, names.old, FALSE)) {
    whole = IdentityOf(names.old).SameBytes(file);
    if (whole && DeleteFileW(names.file)) return Aside::kDone;
    // A copy cut short keeps nothing: the room it takes is given back.
    if (!whole) {
      DeleteFileW(names.old);
      copyError = ERROR_WRITE_FAULT;
    }
  } else {
    copyError = GetLastError();
  }
  if (MoveFileExW(names.file, names.old, MOVEFILE_REPLACE_EXISTING)) return whole ? Aside::kDone : Aside::kRenamed;
  return whole ? Aside::kCopyKept : Aside::kStays;
}

// Why no whole copy was made, as the pilot reads it.
std::u16string CopyFailure(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL: return u"no room";
    case ERROR_ACCESS_DENIED: return u"access denied";
    case ERROR_WRITE_FAULT: return u"the copy was not whole";
    default: return ce::text::Format(u"error %u", static_cast<unsigned>(error));
  }
}

// After a complete import: the file put aside, and the line the import's message ends with
// (empty when all went as usual).
std::u16string KeepAside(const FileNames& names, const FileIdentity& imported) {
  const FileIdentity now = IdentityOf(names.file);
  if (!now.read) {
    // Without its bytes no copy can be checked: the file is left as it is.
    return ce::text::Format(u"%s stays on the device: it cannot be read again. The next start offers it again.",
                            names.file);
  }
  if (imported.read && !now.SameFile(imported)) {
    // Another file took its place while the question was open: that one is for the next import.
    return ce::text::Format(u"%s was replaced during the import and stays on the device.", names.file);
  }
  DWORD copyError = ERROR_SUCCESS;
  switch (PutAside(names, now, copyError)) {
    case Aside::kDone: DeleteFileW(names.mark); return {};
    case Aside::kRenamed:
      DeleteFileW(names.mark);
      return ce::text::Format(u"%s was renamed %s (not copied: %s).", names.file, names.old,
                              CopyFailure(copyError).c_str());
    case Aside::kCopyKept:
    case Aside::kStays: break;
  }
  const bool kept = GetFileAttributesW(names.old) != INVALID_FILE_ATTRIBUTES && IdentityOf(names.old).SameBytes(now);
  std::u16string text =
      kept ? ce::text::Format(u"%s stays on the device: it cannot be removed; %s is its whole copy.", names.file, names.old)
           : ce::text::Format(u"%s stays on the device: it can neither be copied to %s (%s) nor renamed.", names.file,
                              names.old, CopyFailure(copyError).c_str());
  text += WriteMark(names.mark, now) ? u" The next start does not import it again."
                                     : u" The next start offers it again.";
  return text;
}

}  // namespace

int ImportRootWaypointFile(RootWaypointFile which, RootImportRequest request) {
  const FileNames names = NamesOf(which);
  if (GetFileAttributesW(names.file) == INVALID_FILE_ATTRIBUTES) {
    // Nothing to import; a mark left by a file that is gone goes too.
    DeleteFileW(names.mark);
    return 0;
  }
  const FileIdentity before = IdentityOf(names.file);
  const bool marked = MarkNames(names.mark, before);
  // A mark of another file is of no more use; one is kept while the file cannot be read to tell.
  if (!marked && before.read) DeleteFileW(names.mark);
  if (marked && request == RootImportRequest::kAtStart) {
    // Imported before and left here: put aside now when that can be done, not imported again.
    DWORD copyError = ERROR_SUCCESS;
    const Aside aside = PutAside(names, before, copyError);
    if (aside == Aside::kDone || aside == Aside::kRenamed) DeleteFileW(names.mark);
    return 0;
  }
  return names.import(names.file, [&names, &before] { return KeepAside(names, before); });
}

}  // namespace cumulor
