#pragma once

#include <cstddef>

namespace suite::help {

// A file built into the suite: its path under suite/help/pages ("450062/index.html").
struct EmbeddedFile {
  const char* path;
  const unsigned char* bytes;
  std::size_t size;
};

// Every file under suite/help/pages, ended by an entry whose path is null.
// Made at build time (cmake/EmbedFiles.cmake).
const EmbeddedFile* EmbeddedFiles();

}  // namespace suite::help
