// notify_target: a program that notifications start in the tests. It appends its command line and
// a line end to "started.log" in its device folder ($CE_DEVICE_DIR), in one write.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* device = std::getenv("CE_DEVICE_DIR");
  if (!device || argc < 2) return 2;
  char path[4096], line[4096];
  const int path_size = std::snprintf(path, sizeof path, "%s/started.log", device);
  const int line_size = std::snprintf(line, sizeof line, "%s\n", argv[1]);
  if (path_size < 0 || path_size >= static_cast<int>(sizeof path) || line_size < 0 ||
      line_size >= static_cast<int>(sizeof line))
    return 2;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return 1;
  const bool written = write(fd, line, static_cast<size_t>(line_size)) == static_cast<ssize_t>(line_size);
  close(fd);
  return written ? 0 : 1;
}
