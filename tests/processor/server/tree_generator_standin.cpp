// tree_generator_standin.cpp: plays the outside fault-tree generator for the tests. It is
// started as "PROGRAM MODEL PARAMETERS -lang WORD -Vrl0lang WORD -o OUTPUT" in vrlp's work
// folder and does what the parameter file's STANDIN_MODE child asks:
//   ok     writes OUTPUT: its arguments, one a line, then the size of MODEL and the number
//          of OBJECT elements of PARAMETERS (the default);
//   fail   prints a diagnostic on its standard output and exits with 1;
//   empty  leaves an empty OUTPUT, prints a diagnostic and exits with 0;
//   hang   sleeps for a minute (the caller's time-out ends it).
// Missing or unreadable inputs: a diagnostic and exit code 2.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9 || std::string(argv[3]) != "-lang" || std::string(argv[5]) != "-Vrl0lang" ||
      std::string(argv[7]) != "-o") {
    std::printf("standin: unexpected arguments\n");
    return 2;
  }
  bool model_found = false, parameters_found = false;
  const std::string model = read_file(argv[1], model_found);
  const std::string parameters = read_file(argv[2], parameters_found);
  if (!model_found || model.empty() || !parameters_found) {
    std::printf("standin: missing input %s\n", model_found && !model.empty() ? argv[2] : argv[1]);
    return 2;
  }
  const std::string output = argv[8];
  if (parameters.find("<STANDIN_MODE>fail</STANDIN_MODE>") != std::string::npos) {
    std::printf("standin: the tree cannot be drawn\n");
    return 1;
  }
  if (parameters.find("<STANDIN_MODE>hang</STANDIN_MODE>") != std::string::npos) {
    sleep(60);
    return 0;
  }
  std::ofstream out(output, std::ios::binary);
  if (parameters.find("<STANDIN_MODE>empty</STANDIN_MODE>") != std::string::npos) {
    std::printf("standin: nothing to draw\n");
    return 0;
  }
  for (int k = 1; k < argc; ++k) out << argv[k] << '\n';
  out << "model bytes " << model.size() << "\nobjects " << count(parameters, "<OBJECT>") << '\n';
  return out ? 0 : 2;
}
