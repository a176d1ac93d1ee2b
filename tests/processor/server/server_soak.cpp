// server_soak.cpp: a request server's memory over many documents. vrlp serves DOCUMENTS request
// documents (100,000 by default) of texts it never saw before (names, comments, values, and
// answers that repeat them; one document in a hundred of 1 MB), through the socket and through
// request files. The resident memory after the first thousand documents and after the last are
// compared, and the same documents are then served again under an address-space limit of four
// times the peak resident memory seen, every one of which must be answered. Built by target
// benchmarks, run by hand: server_soak [DOCUMENTS [socket|files]] (both dialogues when none is
// named). With "objects" (server_soak objects [OBJECTS], 50,000 by default), the English
// sample is loaded and each document creates two objects under names of 200 characters never
// used before, with attributes of their own named and labelled after them, and deletes them,
// through the socket, in the orders of object_churn.h in turn (the last first, in creation
// order with connections, a listing and a labelled constant deleted between, renamed with the
// attribute renamed and labelled again, one while the other goes); the resident memory after
// the first thousand objects and after the last are compared. Figures are ratios of one run and memory sizes, never times.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "object_churn.h"
#include "scratch_dir.h"
#include "socket_listener.h"
#include "vrlp_run.h"

namespace {

constexpr int MEASURED_AFTER = 1000;  // documents served before the first measure
constexpr int LARGE_EVERY = 100;      // one document in so many is large

// `k` in six digits: documents of one size, whose memory the first ones already show.
std::string number(int k) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", k);
  return digits;
}

// Document `k`: requests whose texts no other document holds.
std::string document(int k) {
  const std::string n = number(k);
  std::string text = "<REQUESTS><!-- comment " + n + " -->";
  text += "<CMT>comment of document " + n + "</CMT>";
  for (int i = 0; i < 8; ++i) {
    const std::string id = n + "_" + std::to_string(i);
    // A name accepted, a name refused (its answer repeats it), and values the request carries.
    text += "<VERIFY_ID_VRL1><NAME>name_" + id + "</NAME></VERIFY_ID_VRL1>";
    text += "<VERIFY_ID_VRL1><NAME>refused|name_" + id + "</NAME></VERIFY_ID_VRL1>";
    text += "<VERSION_PROCESS><VALUE KEY=\"key_" + id + "\">value " + id + " &amp; more</VALUE></VERSION_PROCESS>";
  }
  if (k % LARGE_EVERY == LARGE_EVERY / 2) {
    text += "<CMT>";
    for (int w = 0; w < 80000; ++w) text += "w" + n + "_" + number(w) + ' ';
    text += "</CMT>";
  }
  return text + "</REQUESTS>";
}

// Answers each document must hold: 3 per name pair and value, none for the comments.
constexpr std::size_t ANSWERS_PER_DOCUMENT = 24;

// The object documents' knowledge base: the English sample.
const std::string SAMPLE = std::string(VRL_SOURCE_DIR) + "/resources/samples/en/power_supply.vl";

// Objects each object document creates and deletes.
constexpr int OBJECTS_PER_DOCUMENT = 2;

// Object document `k`: objects of names never used before created and deleted in the order of
// `k`; the first loads the knowledge base.
std::string object_document(int k) {
  std::string text = churn_document(k, OBJECTS_PER_DOCUMENT, 200);
  if (k == 0) text.insert(std::string("<REQUESTS>").size(), "<LOAD_BDC_VL><FILE_VL>" + SAMPLE + "</FILE_VL></LOAD_BDC_VL>");
  return text;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Whether `answer` answers object document `k` whole: each object deleted, no error (but the
// warnings of the knowledge base that the first loads).
bool object_answered(const std::string& answer, int k) {
  const std::string objects = k == 0 ? answer.substr(answer.find("</ANSWER>")) : answer;
  return churn_answered(objects, OBJECTS_PER_DOCUMENT) && answer.find("'o" + std::to_string(k) + "_") != std::string::npos;
}

// Whether `answer` answers document `k` whole.
bool answered(const std::string& answer, int k) {
  return count(answer, "<ANSWER>") == ANSWERS_PER_DOCUMENT && answer.find("Out of memory") == std::string::npos &&
         answer.find("refused|name_" + number(k) + "_7") != std::string::npos;
}

// Kilobytes of `field` ("VmRSS:", "VmHWM:") of process `pid`.
long status_kib(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

struct SOAK {
  int answered = 0;
  long after_first = 0;  // kB resident after MEASURED_AFTER documents
  long after_last = 0;   // kB resident after the last
  long peak = 0;         // kB resident at the most
  int exit_code = -1;
};

// One front end's side of the dialogue: sends document `k`, gives its answer (empty: none).
using EXCHANGE = std::function<std::string(const std::string&)>;

// The documents served: document `k`, whether an answer answers it whole, and after how many
// documents the first measure is taken.
struct WORKLOAD {
  std::string (*document)(int k);
  bool (*answered)(const std::string& answer, int k);
  int measured_after;
};
const WORKLOAD TEXTS{&document, &answered, MEASURED_AFTER};
const WORKLOAD OBJECTS{&object_document, &object_answered, MEASURED_AFTER / OBJECTS_PER_DOCUMENT};

// Serves `documents` documents of `work` through `exchange` to the server `pid`, then stops it.
void serve(SOAK& soak, pid_t pid, int documents, const EXCHANGE& exchange, const WORKLOAD& work) {
  for (int k = 0; k < documents; ++k) {
    const std::string answer = exchange(work.document(k));
    if (answer.empty()) break;
    if (work.answered(answer, k)) ++soak.answered;
    if (k + 1 == work.measured_after) soak.after_first = status_kib(pid, "VmRSS:");
    if (k + 1 == documents) {
      soak.after_last = status_kib(pid, "VmRSS:");
      soak.peak = status_kib(pid, "VmHWM:");
    }
    if ((k + 1) % 10000 == 0)
      std::fprintf(stderr, "  %d documents, %ld kB resident\n", k + 1, status_kib(pid, "VmRSS:"));
  }
  exchange("<REQUESTS><STOP_PROCESS/></REQUESTS>");
}

std::vector<std::string> limited(long kib) {
  if (kib <= 0) return {};
  return {"/bin/sh", "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\""};
}

SOAK through_socket(int documents, long limit_kib, const WORKLOAD& work) {
  SOAK soak;
  SCRATCH_DIR folder("server_soak");
  SOCKET_LISTENER front_end;
  // Areas that hold an answer whole: it goes in one send, which the front end acknowledges at once.
  BUILT_PROGRAM_CHILD server("vrlp", folder.path(), {"-lang", "en", "-sp", front_end.port_text(), "-sb", "65536"}, {},
                             "", limited(limit_kib));
  if (front_end.accept()) {
    serve(soak, server.pid(), documents, [&](const std::string& text) {
      return front_end.send(message(text)) ? front_end.receive_message() : std::string();
    }, work);
  }
  soak.exit_code = server.finish(60).exit_code;
  return soak;
}

SOAK through_files(int documents, long limit_kib, const WORKLOAD& work) {
  SOAK soak;
  SCRATCH_DIR folder("server_soak");
  const std::string request = folder.file("request.xml"), result = folder.file("result.xml");
  write_whole(folder.file("parameters.xml"), "<INIT_PARAMETERS><DIR_REQUEST>" + folder.path() +
                                                 "</DIR_REQUEST><DIR_RESULT>" + folder.path() +
                                                 "</DIR_RESULT><TEMPO>1</TEMPO></INIT_PARAMETERS>");
  BUILT_PROGRAM_CHILD server("vrlp", folder.path(), {"-lang", "en", "-config", "parameters.xml"}, {}, "",
                             limited(limit_kib));
  serve(soak, server.pid(), documents, [&](const std::string& text) {
    // As a front end does: written elsewhere, renamed in place, the answer taken by removing it.
    write_whole(folder.file("next.xml"), text);
    std::filesystem::rename(folder.file("next.xml"), request);
    for (int waited = 0; waited < 600000; ++waited) {
      if (access(result.c_str(), F_OK) == 0) {
        const std::string answer = read_whole(result);
        std::filesystem::remove(result);
        return answer;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::string();
  }, work);
  soak.exit_code = server.finish(60).exit_code;
  return soak;
}

void report(const char* dialogue, const SOAK& free_run, const SOAK& limited_run, long limit_kib, int documents) {
  std::printf("%s: resident after %d documents %ld kB, after %d %ld kB: %.3f of it; peak %ld kB\n", dialogue,
              MEASURED_AFTER, free_run.after_first, documents, free_run.after_last,
              static_cast<double>(free_run.after_last) / static_cast<double>(free_run.after_first), free_run.peak);
  std::printf("%s: under ulimit -v %ld kB (4 x the peak): %d of %d documents answered, exit code %d\n", dialogue,
              limit_kib, limited_run.answered, documents, limited_run.exit_code);
}

}  // namespace

// Objects created and deleted under new names: resident memory after the first thousand and
// after the last.
int soak_objects(int objects) {
  if (objects < MEASURED_AFTER) {
    std::fprintf(stderr, "usage: server_soak objects [OBJECTS], %d objects at least\n", MEASURED_AFTER);
    return 1;
  }
  const int documents = objects / OBJECTS_PER_DOCUMENT;
  const SOAK soak = through_socket(documents, 0, OBJECTS);
  std::printf("objects: resident after %d objects created and deleted %ld kB, after %d %ld kB: %.3f of it; "
              "%d of %d documents answered\n",
              MEASURED_AFTER, soak.after_first, documents * OBJECTS_PER_DOCUMENT, soak.after_last,
              static_cast<double>(soak.after_last) / static_cast<double>(soak.after_first), soak.answered, documents);
  const bool whole = soak.answered == documents && soak.after_last <= soak.after_first * 11 / 10 && soak.exit_code == 0;
  std::printf(whole ? "every object answered, resident memory within 10 %%\n" : "FAILED\n");
  return whole ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "objects") return soak_objects(argc > 2 ? std::atoi(argv[2]) : 50000);
  const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string only = argc > 2 ? argv[2] : "";
  if (documents < MEASURED_AFTER || (only != "" && only != "socket" && only != "files")) {
    std::fprintf(stderr, "usage: server_soak [DOCUMENTS [socket|files]], %d documents at least\n", MEASURED_AFTER);
    return 1;
  }
  bool whole = true;
  for (const auto& [dialogue, soak] :
       {std::pair<const char*, SOAK (*)(int, long, const WORKLOAD&)>{"socket", &through_socket}, {"files", &through_files}}) {
    if (only != "" && only != dialogue) continue;
    std::fprintf(stderr, "%s, no limit\n", dialogue);
    const SOAK free_run = soak(documents, 0, TEXTS);
    const long limit = 4 * free_run.peak;
    std::fprintf(stderr, "%s, under ulimit -v %ld\n", dialogue, limit);
    const SOAK limited_run = soak(documents, limit, TEXTS);
    report(dialogue, free_run, limited_run, limit, documents);
    whole = whole && free_run.answered == documents && limited_run.answered == documents &&
            free_run.after_last <= free_run.after_first * 11 / 10 &&
            free_run.after_first <= free_run.after_last * 11 / 10;
  }
  std::printf(whole ? "every document answered, resident memory within 10 %%\n" : "FAILED\n");
  return whole ? 0 : 1;
}
