// report_capture.h: collects what a reporter reports during a test, in a chosen language,
// as the message lines of an XML answer.
#ifndef VRL_TESTS_PROCESSOR_REPORT_CAPTURE_H
#define VRL_TESTS_PROCESSOR_REPORT_CAPTURE_H

#include <string>
#include <vector>

#include "order0/order0_globals.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

/// While alive, the reports of `reporter` go to an answer element and its display
/// catalogue and the keyword catalogue use `language` (1 French, 2 English).
class REPORTER_CAPTURE {
 public:
  REPORTER_CAPTURE(ERROR_MANAGER& reporter, DISPLAY_CATALOGUE& keywords, int language)
      : reporter_(reporter),
        keywords_(keywords),
        saved_answer_(reporter.answer_element()),
        saved_display_(reporter.catalogue()->language),
        saved_keywords_(keywords.language) {
    reporter_.set_answer_element(&answer_);
    reporter_.catalogue()->language = language;
    keywords_.language = language;
  }
  REPORTER_CAPTURE(const REPORTER_CAPTURE&) = delete;
  REPORTER_CAPTURE& operator=(const REPORTER_CAPTURE&) = delete;
  ~REPORTER_CAPTURE() {
    reporter_.set_answer_element(saved_answer_);
    reporter_.catalogue()->language = saved_display_;
    keywords_.language = saved_keywords_;
  }

  /// The answer element the reports (and any other output) went to.
  const XML_NODE& answer() const { return answer_; }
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
  /// The whole message of every report so far, in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> result;
    for (unsigned int k = 1; k <= answer_.child_count(); ++k) result.push_back(answer_.child_at(k)->child_text("LABEL"));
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
  ERROR_MANAGER& reporter_;
  DISPLAY_CATALOGUE& keywords_;
  XML_NODE answer_{"ANSWER"};
  XML_NODE* saved_answer_;
  int saved_display_;
  int saved_keywords_;
};

/// Main-reporter reports, with the main and keyword catalogues in `language`.
class REPORT_CAPTURE : public REPORTER_CAPTURE {
 public:
  explicit REPORT_CAPTURE(int language = 2) : REPORTER_CAPTURE(main_reporter(), keyword_catalogue(), language) {}
};

/// Order-0 reporter reports, with the order-0 display and keyword catalogues in `language`.
class ORDER0_REPORT_CAPTURE : public REPORTER_CAPTURE {
 public:
  explicit ORDER0_REPORT_CAPTURE(int language = 2)
      : REPORTER_CAPTURE(order0_reporter(), order0_keyword_catalogue(), language) {}
};

#endif
