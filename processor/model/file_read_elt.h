// file_read_elt.h: the source position carried by every element read from a file.
#ifndef VRLP_MODEL_FILE_READ_ELT_H
#define VRLP_MODEL_FILE_READ_ELT_H

#include <cstdint>

/// Where an element was read: file-name handle (model's name pool) and line; 0/0 for
/// an element made in memory.
struct FILE_READ_ELT {
  std::uint32_t file = 0;  ///< Handle of the file name, 0 when none.
  std::int32_t line = 0;   ///< Line in that file, 0 when none.
};

#endif
