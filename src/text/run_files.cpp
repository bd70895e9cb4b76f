#include "text/run_files.h"

#include <algorithm>

namespace kovral {

const char* RunFiles::conflict(const FileIdentity& file) const {
  if (input_ && *input_ == file) return "it is the input file of this run";
  if (std::find(outputs_.begin(), outputs_.end(), file) != outputs_.end())
    return "it is another output file of this run";
  return nullptr;
}

}  // namespace kovral
