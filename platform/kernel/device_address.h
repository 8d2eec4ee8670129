// The local socket addresses of the device's processes: one abstract Unix socket name per service
// and process, made from the runtime folder's device and inode numbers. Every path to one device
// folder (a symlink, a bind mount, a relative path, one with "." or "..") names one address, a copy
// of the folder (`cp -a` of a running device) names others, and no folder is too deep for one: an
// abstract name has no path to outgrow the 108 bytes of a socket address.
//
// An abstract name has no owner and no permissions: any account of the host may bind one first.
// A service therefore binds its name with a random part (`RandomAddressPart`) that it keeps where
// only the device's own user reads or lists it, and picks another part when one is taken.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <string_view>

namespace ce {

// "ce-<service>-<device>-<inode>-<pid>[-<part>]" (hex numbers) for the current device's runtime
// folder; when that folder cannot be read, "ce-<service>-path-<hash of its resolved path>-<pid>
// [-<part>]". The part is cut to 32 characters; an empty one adds nothing (the names of earlier
// versions).
std::string DeviceLocalName(std::string_view service, long pid, std::string_view part = {});
// The abstract address of that name (sun_path[0] is 0) and its length for bind, connect or sendto.
sockaddr_un DeviceLocalAddress(std::string_view service, long pid, socklen_t& length);
sockaddr_un DeviceLocalAddress(std::string_view service, long pid, std::string_view part, socklen_t& length);
// The abstract address of a name made above (or of any name of at most 107 bytes).
sockaddr_un AbstractAddress(std::string_view name, socklen_t& length);

// 16 random hex digits from the kernel's random source: a part no other account can guess.
std::string RandomAddressPart();
// Whether `part` could be one RandomAddressPart made (1 to 32 lowercase hex digits).
bool IsAddressPart(std::string_view part);

}  // namespace ce
