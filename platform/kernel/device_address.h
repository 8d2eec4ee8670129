// The local socket addresses of the device's processes: one abstract Unix socket name per service
// and process, made from the runtime folder's device and inode numbers. Every path to one device
// folder (a symlink, a bind mount, a relative path, one with "." or "..") names one address, a copy
// of the folder (`cp -a` of a running device) names others, and no folder is too deep for one: an
// abstract name has no path to outgrow the 108 bytes of a socket address.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <string_view>

namespace ce {

// "ce-<service>-<device>-<inode>-<pid>" (hex numbers) for the current device's runtime folder; when
// that folder cannot be read, "ce-<service>-path-<hash of its resolved path>-<pid>".
std::string DeviceLocalName(std::string_view service, long pid);
// The abstract address of that name (sun_path[0] is 0) and its length for bind, connect or sendto.
sockaddr_un DeviceLocalAddress(std::string_view service, long pid, socklen_t& length);

}  // namespace ce
