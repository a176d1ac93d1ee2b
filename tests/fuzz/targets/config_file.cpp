// config_file.cpp: a parameter file (the command line's "-config") read by a new request
// server: the folders of the file dialogue and of the log checked, the polling period, the
// debug level, the language and the root type applied; then, as the server loop does, one
// request file taken from the request folder, answered, and the answer written in the result
// folder. The private folder, the current one, holds the folders "in", "out" and "log", each
// with a request file. A parameter file whose texts name a path ('/' or "..") is not read, so
// that only the private folder is touched.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "fuzz_support.h"
#include "server/message_handler.h"

namespace {

constexpr const char* REQUEST = "<REQUESTS><STATUS/><VERSION_PROCESS/><LIST_BDC/></REQUESTS>\n";
const char* const FOLDERS[] = {".", "in", "out", "log"};

// A file the server takes as a request file: a regular one it may read and write.
bool takeable(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK | W_OK) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::request_server();
  fuzz::enter_private_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  const std::string text = fuzz::text_of(data, size);
  {
    fuzz::QUIET_CONSOLE quiet;
    if (!fuzz::document_names_no_path(text)) {
      fuzz::reset_processor();
      return -1;
    }
    for (const char* folder : FOLDERS) {
      mkdir(folder, S_IRWXU);
      write_bytes(std::string(folder) + "/request.xml", REQUEST);
    }
    write_bytes("parameters.xml", text);
    {
      MESSAGE_HANDLER server;
      if (server.read_parameters("parameters.xml")) {
        server.print(0, "MH_NEW_SESSION", "fuzz");
        if (takeable(server.request_path())) server.exchange(nullptr);
      }
      server.set_debug(nullptr);
    }
    fuzz::enter_private_folder();
    fuzz::PRIVATE_FOLDER::get().clean();
  }
  fuzz::reset_processor();
  return 0;
}
