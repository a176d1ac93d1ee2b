// study_fixture.h: a knowledge base read and verified in an order-0 model with a fact
// base, the server's messages registered, the main reporter's reports captured, and the
// files of a test written into a private scratch folder.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_STUDY_FIXTURE_H
#define VRL_TESTS_PROCESSOR_ORDER0_STUDY_FIXTURE_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "expressions/expression_printing.h"
#include "order0/vrl0_model.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "reading_model.h"
#include "report_capture.h"
#include "scratch_dir.h"
#include "server/message_handler.h"

class STUDY_FIXTURE : public ::testing::Test {
 protected:
  /// Reads `knowledge_base` and `facts` (French Varlan texts, none when empty) into the
  /// model; the messages are then in `language` (1 French, 2 English).
  STUDY_FIXTURE(const char* knowledge_base, const char* facts, int language = 1) : capture(1) {
    model.create_root_type("VARLAN");
    {
      VRL1_KB_PARSER parser(model);
      EXPECT_TRUE(parser.parse_file("kb.vl", marked("kb.vl", knowledge_base).c_str()));
    }
    EXPECT_TRUE(model.verify());
    if (*facts) {
      VRL0_PARSER parser(model);
      EXPECT_TRUE(parser.parse_file("bdf.vl", marked("bdf.vl", facts).c_str()));
      EXPECT_TRUE(model.verify_fact_base());
    }
    EXPECT_EQ(reports(), std::vector<std::string>{});
    main_reporter().catalogue()->language = language;
  }

  /// Writes `text` as file `name` of the scratch folder; its path.
  std::string write(const char* name, const std::string& text) const {
    const std::string path = scratch.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  /// The messages reported so far (without their level), then forgotten.
  std::vector<std::string> reports() {
    const std::vector<std::string> labels = capture.labels();
    std::vector<std::string> fresh(labels.begin() + static_cast<long>(seen), labels.end());
    seen = labels.size();
    return fresh;
  }
  /// Language text of expression `number` of the model.
  std::string text(std::uint32_t number) const {
    return number ? expression_text(model.expressions, number, model.names, 1) : "-";
  }
  std::uint32_t name(const char* text) const { return model.names.find(text); }
  const char* name_text(std::uint32_t handle) const { return model.names.text_or_empty(handle); }
  VRL1_OBJECT* object(const char* text) const { return model.objects.find_by_name(name(text)); }

  MESSAGE_HANDLER handler;
  REPORT_CAPTURE capture;
  READING_MODEL<VRL0_MODEL> model;
  SCRATCH_DIR scratch{"vrl_study"};

 private:
  static std::string marked(const char* file, const char* text) {
    return std::string("# 1 \"") + file + "\"\n" + text;
  }
  std::size_t seen = 0;  ///< Reports already returned.
};

#endif
