#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kovral {

void take_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() gives the lowest free descriptor: this one, as the lower ones
    // are open by now.
    open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace kovral
