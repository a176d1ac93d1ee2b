// exchange.cpp: one exchange of the request protocol: a request document read from a file,
// the file dialogue or the socket, answered request by request into one ANSWERS document.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "server/api_state.h"
#include "server/chrono.h"
#include "server/memory_guard.h"
#include "server/message_handler.h"
#include "server/sockstream.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

constexpr std::size_t TAG_SIZE = 1024;  // Request tag kept, its NUL included.
unsigned int debug_copies = 0;          // Number of the next debug copy of an answer.

// Reports `id` with `text` whatever the reporter's threshold.
void report_always(const char* id, const char* text) {
  ERROR_MANAGER& reporter = main_reporter();
  const int threshold = reporter.threshold();
  reporter.set_threshold(0);
  if (text)
    reporter.report_plain(id, text);
  else
    reporter.report(id);
  reporter.set_threshold(threshold);
}

}  // namespace

bool MESSAGE_HANDLER::report_version() {
  report_always("XML_free_info", program_version());
  return true;
}

bool MESSAGE_HANDLER::report_status() { return api_status(); }

bool MESSAGE_HANDLER::stop_process() {
  report_always("XML_info_end_process", nullptr);
  stop_requested_ = true;
  return true;
}

MESSAGE_HANDLER::AFTER MESSAGE_HANDLER::dispatch(const char* tag) {
  struct ROW {
    const char* tag;
    bool (*call)(MESSAGE_HANDLER&);
    MODEL_USE use;
  };
  static const ROW ROWS[] = {
#define REQUEST(TAG, CALL, USE) {#TAG, [](MESSAGE_HANDLER& handler) { return handler.CALL; }, MODEL_USE::USE},
#include "server/request_tags.def"
  };
  for (const ROW& row : ROWS) {
    if (std::strcmp(row.tag, tag) != 0) continue;
    stop_requested_ = false;
    if (row.use == MODEL_USE::CHANGES) api_note_model_change(tag);
    // A request that only reads the model keeps none of the names it looks up.
    std::optional<SYMBOL_POOL::PASSING> passing;
    if (row.use == MODEL_USE::READS && api_state().model) passing.emplace(api_state().model->names);
    if (!run_within_memory(row.use, [&] { return row.call(*this); }))
      main_reporter().report("XML_request_error", tag);
    return stop_requested_ ? AFTER::STOP : AFTER::NEXT;
  }
  main_reporter().report("XML_wrong_start_tag", tag);
  return AFTER::END_DOCUMENT;
}

MESSAGE_HANDLER::AFTER MESSAGE_HANDLER::answer_request(XML_NODE& request, XML_NODE& answers) {
  current_request_ = &request;
  request_tag_ = std::string(request.name()).substr(0, TAG_SIZE - 1);
  print(0, "MH_BEGIN_REQUEST", request_tag_.c_str());
  if (request_tag_.empty() || request_tag_ == "CMT") {
    current_request_ = nullptr;
    return AFTER::NEXT;
  }
  CHRONO chrono;
  chrono.begin();
  api_set_answer_element(answers.add_child("ANSWER"));
  // Only the first of the three settings present applies; texts are copied first.
  if (const XML_ITEM* tempo = request.attribute("TEMPO")) {
    set_tempo(std::string(tempo->value(true)).c_str());
  } else if (const XML_ITEM* debug = request.attribute("DEBUG")) {
    set_debug(std::string(debug->value(true)).c_str());
  } else if (const XML_ITEM* level = request.attribute("MESSAGE")) {
    set_message_level(std::string(level->value(true)).c_str());
  }
  // A file named by another name than the request's is never read or written.
  const AFTER after = file_names_held(request) ? dispatch(request_tag_.c_str()) : AFTER::NEXT;
  chrono.lap();
  print(0, "MH_END_REQUEST", request_tag_.c_str(), chrono.total_text());
  api_set_answer_element(nullptr);
  // An edit the request left pending is never committed by a later one.
  api_drop_request_state();
  current_request_ = nullptr;
  return after;
}

bool MESSAGE_HANDLER::exchange(const char* file) {
  bool stop = false;
  // A named file is read and answered as a file, also when a socket is set up.
  through_socket_ = file == nullptr && socket_ != nullptr;
  const bool waited = file != nullptr || socket_ != nullptr || wait_for_request();
  // Another server took over a folder of this one.
  if (dialogue_.folders_lost()) return true;
  if (through_socket_ && !message_comes()) {
    print(0, "MH_FRONT_END_CLOSED");
    return true;
  }
  if (waited) {
    XML_PARSER reader(&main_reporter());
    XML_NODE answers("ANSWERS");
    // Errors met while reading land in a first answer.
    api_set_answer_element(answers.add_child("ANSWER"));
    bool read = false;
    bool unread = false;  // The request taken could not be read: said with the system's cause.
    std::string source;
    if (file) {
      read = reader.parse_file(file);
      source = file;
    } else if (through_socket_) {
      read = reader.parse_stream(*socket_, true);
      source = "socket";
    } else {
      // A failure that may pass leaves the request taken, read again every period; only one
      // that will not, or a document read whole that does not parse, is answered as such.
      source = dialogue_.request_path();
      std::string text;
      const int error = dialogue_.read_request(text);
      if (error < 0) {
        // Another server took over a folder: the request stays taken, for a later start.
        api_set_answer_element(nullptr);
        return true;
      }
      unread = error != 0;
      if (error == ELOOP)
        main_reporter().report("ALL_file_is_link", dialogue_.temp_request_path().c_str());
      else if (unread)
        main_reporter().report("XML_request_not_read", source.c_str(), system_error_text(error));
      else
        read = reader.parse_text(std::move(text), dialogue_.temp_request_path().c_str());
    }
    XML_NODE* root = reader.root();
    if (unread) {
      // Said with its cause.
    } else if (!read || root == nullptr) {
      if (file) request_file_unread = true;
      main_reporter().report("XML_error_on_loading_file", source.c_str());
    } else if (!root->has_name("REQUESTS")) {
      main_reporter().report("XML_wrong_start_tag", root->name());
    } else {
      if (debug_ >= 9) root->write_document(std::cout);
      answers.delete_child(1);
      api_set_answer_element(nullptr);
      print(0, "MH_BEGIN_REQUEST_FILE");
      CHRONO document;
      document.begin();
      if (debug_ > 0) answers.add_child_int("PID", static_cast<int>(::getpid()));
      for (std::uint32_t k = 1; k <= root->child_count(); ++k) {
        const AFTER after = answer_request(*root->child_at(k), answers);
        if (after == AFTER::STOP) stop = true;
        if (after != AFTER::NEXT) break;
      }
      document.lap();
      print(0, "MH_END_REQUEST_FILE", document.total_text());
    }
    api_set_answer_element(nullptr);

    if (delete_kb_files && (!kb_text_file.empty() || !kb_description_file.empty()) && !environment_has("MMI_SIMU")) {
      // Files, never folders.
      for (std::string* name : {&kb_text_file, &kb_description_file})
        if (!name->empty() && ::unlink(SYSTEM_NAME(*name).c_str()) == 0) name->clear();
    }
    if (!write_answer(answers, stop)) stop = true;
    if (debug_ >= 5) {
      // Another user's file at a copy's name is left there.
      const std::string copy = "result" + std::to_string(debug_copies++) + ".xml";
      if (!dialogue_.foreign(copy)) write_answer_file(answers, copy, false, false);
      if (debug_ >= 9) answers.write_document(std::cout);
    }
  }
  if (debug_ >= 10) {
    std::cout << "\nTaper RC pour continuer" << std::flush;
    std::cin.get();
  }
  // A request file that could not be taken is not answered.
  if (waited) end_exchange();
  return stop;
}

bool MESSAGE_HANDLER::message_comes() {
  socket_->rdbuf()->open_areas(sockbuf::BOTH_AREAS);
  socket_->clear();
  const bool none = std::istream::traits_type::eq_int_type(socket_->peek(), std::istream::traits_type::eof()) &&
                    (socket_->rdbuf()->peer_closed() || socket_->bad());
  socket_->clear();
  return !none;
}

bool MESSAGE_HANDLER::write_answer(const XML_NODE& answers, bool stopping) {
  if (through_socket_) {
    // Reading left the stream at its end: clear that before writing.
    socket_->clear();
    xml_indented = false;
    answers.write_document(*socket_);
    xml_indented = true;
    if (socket_->bad()) return false;
    try {
      socket_->rdbuf()->close_areas(sockbuf::BOTH_AREAS);
    } catch (const sockerr&) {
      return false;
    }
    return true;
  }
  if (answer_file_.empty()) {
    answers.write_document(std::cout);
    if (const int error = flush_standard_output()) {
      print(2, "MH_FILE_NOT_WRITTEN", "stdout", system_error_text(error));
      answer_unwritten = true;
    }
    return true;
  }
  if (dialogue_.request_taken() && !list_mode) {
    if (!dialogue_.deliver_answer(answers, stopping)) answer_unwritten = true;
    return true;
  }
  // A list's answers start the answer file anew, then follow each other in it.
  if (write_answer_file(answers, answer_file_, answer_given_, list_mode && list_begun_))
    list_begun_ = list_mode;
  else
    answer_unwritten = true;
  return true;
}

bool MESSAGE_HANDLER::end_exchange() {
  dialogue_.end_exchange(!through_socket_ && !answer_file_.empty());
  return true;
}

bool MESSAGE_HANDLER::write_answer_file(const XML_NODE& answers, const std::string& path, bool given, bool keep) {
  ATOMIC_FILE out(nullptr);
  if (out.open(path.c_str(), given ? FILE_NAME::GIVEN : FILE_NAME::CHOSEN, keep)) {
    answers.write_document(out.stream());
    if (out.commit()) return true;
  }
  // Shown, not only logged: the answer is lost.
  print(2, "MH_FILE_NOT_WRITTEN", path.c_str(), system_error_text(out.error()));
  return false;
}
