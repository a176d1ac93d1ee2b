// report_capture.h: collects what the main reporter reports during a test, in a chosen
// language, as the message lines of an XML answer.
#ifndef VRL_TESTS_PROCESSOR_REPORT_CAPTURE_H
#define VRL_TESTS_PROCESSOR_REPORT_CAPTURE_H

#include <string>
#include <vector>

#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

/// While alive, main-reporter reports go to an answer element and the main and keyword
/// catalogues use `language` (1 French, 2 English).
class REPORT_CAPTURE {
 public:
  explicit REPORT_CAPTURE(int language = 2)
      : saved_answer_(main_reporter().answer_element()),
        saved_main_(main_catalogue().language),
        saved_keywords_(keyword_catalogue().language) {
    main_reporter().set_answer_element(&answer_);
    main_catalogue().language = language;
    keyword_catalogue().language = language;
  }
  REPORT_CAPTURE(const REPORT_CAPTURE&) = delete;
  REPORT_CAPTURE& operator=(const REPORT_CAPTURE&) = delete;
  ~REPORT_CAPTURE() {
    main_reporter().set_answer_element(saved_answer_);
    main_catalogue().language = saved_main_;
    keyword_catalogue().language = saved_keywords_;
  }

  /// The message of every report so far, in order, without its level keyword.
  std::vector<std::string> labels() const {
    std::vector<std::string> result;
    for (unsigned int k = 1; k <= answer_.child_count(); ++k) {
      std::string label = answer_.child_at(k)->child_text("LABEL");
      std::size_t colon = label.find(" : ");
      result.push_back(colon == std::string::npos ? label : label.substr(colon + 3));
    }
    return result;
  }
  /// The context texts (TEXT_ERROR) of report `k` (1-based).
  std::vector<std::string> contexts(unsigned int k) const {
    std::vector<std::string> result;
    if (k < 1 || k > answer_.child_count()) return result;
    const XML_NODE* report = answer_.child_at(k);
    for (unsigned int j = 1; j <= report->child_count(); ++j)
      if (report->child_at(j)->has_name("ERROR_ITEM")) result.push_back(report->child_at(j)->child_text("TEXT_ERROR"));
    return result;
  }

 private:
  XML_NODE answer_{"ANSWER"};
  XML_NODE* saved_answer_;
  int saved_main_;
  int saved_keywords_;
};

#endif
