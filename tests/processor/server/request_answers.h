// request_answers.h: requests answered by an in-process server in the working directory,
// each ANSWER given back as one line of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/message_handler.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

/// Answers the requests `requests` (the inside of REQUESTS) through "request.xml" and
/// "result.xml": one text per ANSWER, its children one after the other, messages as
/// "ERROR: label" or "INFO: label" (without the prefix before " : "), the other elements
/// as XML on one line.
inline std::vector<std::string> request_answers(MESSAGE_HANDLER& handler, const std::string& requests) {
  std::ofstream("request.xml", std::ios::binary) << "<REQUESTS>" + requests + "</REQUESTS>";
  handler.exchange(nullptr);
  XML_PARSER reader(&main_reporter());
  std::vector<std::string> answers;
  if (!reader.parse_file("result.xml") || reader.root() == nullptr) return answers;
  for (std::uint32_t k = 1; k <= reader.root()->child_count(); ++k) {
    const XML_NODE* item = reader.root()->child_at(k);
    std::string text;
    for (std::uint32_t j = 1; j <= item->child_count(); ++j) {
      const XML_NODE* child = item->child_at(j);
      if (!text.empty()) text += " | ";
      if (child->has_name("ERROR") || child->has_name("INFO")) {
        const std::string label = child->child_text("LABEL");
        const std::size_t colon = label.find(" : ");
        text += std::string(child->name()) + ": " + (colon == std::string::npos ? label : label.substr(colon + 3));
      } else {
        std::ostringstream line;
        child->write(line, -1);
        text += line.str();
      }
    }
    answers.push_back(text);
  }
  return answers;
}
