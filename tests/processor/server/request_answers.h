// request_answers.h: requests answered by an in-process server in the working directory, a
// document through the file dialogue or one request element, each ANSWER given back as one
// line of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/message_handler.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

/// One ANSWER as text: its children one after the other, separated by " | ", messages as
/// "ERROR: label" or "INFO: label" (without the prefix before " : "), the other elements
/// as XML on one line.
inline std::string answer_text(const XML_NODE& answer) {
  std::string text;
  for (std::uint32_t j = 1; j <= answer.child_count(); ++j) {
    const XML_NODE* child = answer.child_at(j);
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
  return text;
}

/// Answers the requests `requests` (the inside of REQUESTS) through "request.xml" and
/// "result.xml": one text per ANSWER (`answer_text`). The answer file is taken (removed) as a
/// front end takes it, so that the next exchange need not wait for it.
inline std::vector<std::string> request_answers(MESSAGE_HANDLER& handler, const std::string& requests) {
  std::ofstream("request.xml", std::ios::binary) << "<REQUESTS>" + requests + "</REQUESTS>";
  handler.exchange(nullptr);
  XML_PARSER reader(&main_reporter());
  std::vector<std::string> answers;
  const bool read = reader.parse_file("result.xml") && reader.root() != nullptr;
  std::remove("result.xml");
  if (!read) return answers;
  for (std::uint32_t k = 1; k <= reader.root()->child_count(); ++k) answers.push_back(answer_text(*reader.root()->child_at(k)));
  return answers;
}

/// Answers one request element, given as XML text, the way an exchange answers each
/// request of its document, and gives back its ANSWER as text (`answer_text`); "(not a
/// request)" when the text is not one element.
inline std::string answer_of(MESSAGE_HANDLER& handler, const std::string& request) {
  std::istringstream in(request);
  XML_PARSER reader(&main_reporter());
  if (!reader.parse_stream(in, true) || reader.root() == nullptr) return "(not a request)";
  XML_NODE answers("ANSWERS");
  handler.answer_request(*reader.root(), answers);
  return answers.child_count() == 1 ? answer_text(*answers.child_at(1)) : "(no answer)";
}
