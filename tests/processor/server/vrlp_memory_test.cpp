// vrlp_memory_test.cpp: the built processor's memory over many request documents and under an
// address-space limit (`ulimit -v`). The texts of a document go once it is answered, so that a
// server's memory is that of its largest document however many it serves; pools grow within
// what the limit leaves; work that memory does not hold is answered with an error, a batch run
// says so and exits 2, and a server goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "object_churn.h"
#include "scratch_dir.h"
#include "socket_listener.h"
#include "utils/address_checks.h"
#include "vrlp_run.h"

namespace {

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// `count` words of distinct text, each marked with `mark`.
std::string distinct_words(const std::string& mark, int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (mark.size() + 9));
  for (int k = 0; k < count; ++k) text += mark + std::to_string(10000000 + k) + ' ';
  return text;
}

// A knowledge base of `types` types of `attributes` attributes each, every one with a value of its own.
std::string many_attributes(int types, int attributes) {
  std::string text;
  for (int k = 0; k < types; ++k) {
    text += "TYPE T_" + std::to_string(k) + " ;\n  ATTRIBUT\n";
    for (int a = 0; a < attributes; ++a)
      text += "    a" + std::to_string(a) + " DOMAINE REEL PAR_DEFAUT " + std::to_string(k * attributes + a) + ".5 ;\n";
  }
  return text;
}

// A knowledge base of `types` types, each described by `description` bytes of its own.
std::string described_types(int types, std::size_t description) {
  std::string text;
  for (int k = 0; k < types; ++k) {
    const std::string words = distinct_words("t" + std::to_string(k) + "_", static_cast<int>(description / 16));
    text += "TYPE T_" + std::to_string(k) + " ;\n  DESCRIPTION \"" + words +
            "\" ;\n  ATTRIBUT\n    a DOMAINE REEL PAR_DEFAUT 0.0 ;\n";
  }
  return text;
}

class VrlpMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ADDRESS_CHECKS && limited_) GTEST_SKIP() << "a build with address checks runs under no address-space limit";
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder.file(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const { return read_whole(folder.file(name)); }

  // vrlp started in the folder with `args`, under an address-space limit of `mib` MiB (none for 0).
  std::unique_ptr<BUILT_PROGRAM_CHILD> start(const std::vector<std::string>& args, std::size_t mib) const {
    std::vector<std::string> wrapper;
    if (mib != 0)
      wrapper = {"/bin/sh", "-c", "ulimit -v " + std::to_string(mib * 1024) + " && exec \"$0\" \"$@\""};
    return std::make_unique<BUILT_PROGRAM_CHILD>("vrlp", folder.path(), args, VRLP_ENVIRONMENT{}, "", wrapper);
  }
  VRLP_RUN run(const std::vector<std::string>& args, std::size_t mib) const { return start(args, mib)->finish(120); }

  // A socket server under `mib` MiB (none for 0), its front end, and the answers it gives.
  class SERVER {
   public:
    SERVER(const VrlpMemory& test, std::size_t mib, std::vector<std::string> args = {}) {
      args.insert(args.begin(), {"-lang", "en", "-sp", front_end_.port_text()});
      child_ = test.start(args, mib);
      connected_ = front_end_.accept();
    }
    bool connected() const { return connected_; }
    /// Sends `document` and gives its answer, empty when none came.
    std::string answer(const std::string& document) {
      if (!connected_ || !front_end_.send(message(document))) return "";
      return front_end_.receive_message();
    }
    /// Kilobytes of the server's resident memory.
    long resident_kib() const {
      std::ifstream status("/proc/" + std::to_string(child_->pid()) + "/status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
      return -1;
    }
    /// Stops the server; what it left.
    VRLP_RUN stop() {
      stopped_ = answer("<REQUESTS><STOP_PROCESS/></REQUESTS>");
      return child_->finish(60);
    }
    const std::string& stopped() const { return stopped_; }

   private:
    SOCKET_LISTENER front_end_;
    std::unique_ptr<BUILT_PROGRAM_CHILD> child_;
    bool connected_ = false;
    std::string stopped_;
  };

  bool limited_ = true;  ///< The test runs vrlp under a limit.
  SCRATCH_DIR folder{"vrlp_memory"};
};

class VrlpDocuments : public VrlpMemory {
 protected:
  VrlpDocuments() { limited_ = false; }
};

// A run over a list of documents of 1.2 MB of distinct text each answers every one, under an
// address-space limit of 1.9 GiB too (it ended after a dozen, the texts of all the documents
// kept in one pool, which could grow to only a sixty-fourth of the limit); with address checks,
// no text of a document is read once it is answered.
TEST_F(VrlpDocuments, AListOfDocumentsOfDistinctTextsIsAnsweredWhole) {
  const int documents = ADDRESS_CHECKS ? 8 : 40;
  std::string list;
  for (int n = 0; n < documents; ++n) {
    const std::string name = "r" + std::to_string(n) + ".xml";
    write(name, "<REQUESTS><CMT>" + distinct_words("d" + std::to_string(n) + "_", 100000) +
                    "</CMT><VERIFY_ID_VRL1><NAME>bad|name_" + std::to_string(n) +
                    "</NAME></VERIFY_ID_VRL1><VERSION_PROCESS/></REQUESTS>");
    list += name + "\n";
  }
  write("list.txt", list);
  const VRLP_RUN done = run({"-lang", "en", "-testsxml", "list.txt"}, ADDRESS_CHECKS ? 0 : 2000000 / 1024);
  EXPECT_EQ(done.exit_code, 0) << done.err;
  const std::string answers = read("result.xml");
  EXPECT_EQ(count(answers, "<ANSWERS>"), static_cast<std::size_t>(documents));
  EXPECT_EQ(count(answers, "<ANSWER>"), static_cast<std::size_t>(2 * documents));
  for (int n = 0; n < documents; ++n)
    EXPECT_NE(answers.find("The string &quot;bad|name_" + std::to_string(n) + "&quot; isn't a VARLAN ID"),
              std::string::npos)
        << n;
}

// A server fed documents that each name what none before named holds no more memory after
// hundreds of them than after the first few (it grew by each document's size, and ended at
// the end of the pool's range or of a sixty-fourth of an address-space limit).
TEST_F(VrlpDocuments, AServerKeepsNoTextOfTheDocumentsItAnswered) {
  SERVER server(*this, 0);
  ASSERT_TRUE(server.connected());
  const auto ask = [&](int k) {
    const std::string name = "n" + std::to_string(k) + "_" + std::string(64 * 1024, 'x');
    return server.answer("<REQUESTS><VERIFY_ID_VRL1><NAME>" + name + "</NAME></VERIFY_ID_VRL1></REQUESTS>");
  };
  const int first = 50, then = ADDRESS_CHECKS ? 100 : 450;
  for (int k = 0; k < first; ++k) ASSERT_NE(ask(k).find("<ANSWER>"), std::string::npos) << k;
  const long early = server.resident_kib();
  for (int k = first; k < first + then; ++k) ASSERT_NE(ask(k).find("<ANSWER>"), std::string::npos) << k;
  const long late = server.resident_kib();
  const VRLP_RUN done = server.stop();
  EXPECT_EQ(done.exit_code, 0) << done.err;
  if (!ADDRESS_CHECKS) {
    EXPECT_LT(late - early, 4096) << "kB resident: " << early << " then " << late;
  }
}

// A server that creates objects under names never used before, with variables and labels of
// their own, and deletes them, in every order (the last first, in creation order with
// connections between, renamed, one while the one before goes), holds no more memory after
// hundreds of them than after the first (each left its name, or its variables' names and labels,
// in the model's pool for good).
TEST_F(VrlpDocuments, ObjectsCreatedAndDeletedUnderNewNamesLeaveNothing) {
  SERVER server(*this, 0, {"-sb", "262144"});  // an answer in one send
  ASSERT_TRUE(server.connected());
  const std::string base = std::string(VRL_TEST_DATA) + "/../../resources/samples/en/power_supply.vl";
  ASSERT_NE(server.answer("<REQUESTS><LOAD_BDC_VL><FILE_VL>" + base + "</FILE_VL></LOAD_BDC_VL></REQUESTS>")
                .find("<BDC_LANGUAGE>en</BDC_LANGUAGE>"),
            std::string::npos);
  // Document `k`, of two to four objects; what it answered where an object was not deleted.
  const auto create_and_delete = [&](int k, int objects) {
    const std::string answer = server.answer(churn_document(k, objects, 8000));
    return churn_answered(answer, objects) ? "" : answer.substr(0, 600);
  };
  const int first = 40, then = ADDRESS_CHECKS ? 60 : 200;
  for (int k = 0; k < first; ++k) ASSERT_EQ(create_and_delete(k, 2 + k % 3), "") << k;
  const long early = server.resident_kib();
  for (int k = first; k < first + then; ++k) ASSERT_EQ(create_and_delete(k, 2 + k % 3), "") << k;
  const long late = server.resident_kib();
  const VRLP_RUN done = server.stop();
  EXPECT_EQ(done.exit_code, 0) << done.err;
  if (!ADDRESS_CHECKS) {
    EXPECT_LT(late - early, 1024) << "kB resident: " << early << " then " << late;
  }
}

TEST_F(VrlpMemory, AServerUnderAnAddressLimitAnswersDocumentsPastWhatAPoolsShareWasOnceAllowed) {
  SERVER server(*this, 1024);
  ASSERT_TRUE(server.connected());
  for (int k = 0; k < 300; ++k) {
    const std::string name = "n" + std::to_string(k) + "_" + std::string(64 * 1024, 'x');
    ASSERT_NE(server.answer("<REQUESTS><VERIFY_ID_VRL1><NAME>" + name + "</NAME></VERIFY_ID_VRL1></REQUESTS>")
                  .find("<ANSWER>"),
              std::string::npos)
        << k;
  }
  EXPECT_EQ(server.stop().exit_code, 0);
}

// One document holding a comment of 20 MB, between two requests: both answered under a limit
// of 977 MiB (the pool could take 15 MB of it, and the run ended without an answer).
TEST_F(VrlpMemory, ADocumentLargerThanAPoolsShareOnceWasIsAnswered) {
  write("req.xml", "<REQUESTS><VERSION_PROCESS/><CMT>" + distinct_words("x", 2300000) +
                       "</CMT><VERSION_PROCESS/></REQUESTS>");
  const VRLP_RUN done = run({"-testxml", "req.xml"}, 1000000 / 1024);
  EXPECT_EQ(done.exit_code, 0) << done.err;
  EXPECT_EQ(count(read("result.xml"), "<ANSWER>"), 2u);
}

// A knowledge base of 25 MB, whose names take 24 MB, loads under limits of 1 and 1.5 GiB, in a
// batch run and in a server (both aborted, the server's front end without an answer).
TEST_F(VrlpMemory, AKnowledgeBaseLoadsWithinAnAddressLimit) {
  write("desc.vl", described_types(12000, 2000));
  const VRLP_RUN batch = run({"-lang", "en", "desc.vl", "-we3"}, 1024);
  EXPECT_EQ(batch.exit_code, 0) << batch.err;
  SERVER server(*this, 1536);
  ASSERT_TRUE(server.connected());
  const std::string loaded =
      server.answer("<REQUESTS><LOAD_BDC_VL><FILE_VL>desc.vl</FILE_VL></LOAD_BDC_VL></REQUESTS>");
  EXPECT_NE(loaded.find("<BDC_LANGUAGE>"), std::string::npos) << loaded.substr(0, 2000);
  EXPECT_EQ(loaded.find("<ERROR>"), std::string::npos) << loaded.substr(0, 2000);
  EXPECT_EQ(server.stop().exit_code, 0);
}

// Work that memory does not hold, under a limit of 150 MiB: a document of 70 MB, a knowledge
// base of 17 MB whose model takes 85 MB. Each is answered with the error, and the server goes on: the
// model the load left is replaced by an empty one, which the answer says, and which takes the next
// knowledge base. A batch run says so and exits 2.
TEST_F(VrlpMemory, WorkThatMemoryDoesNotHoldIsAnsweredAndTheServerGoesOn) {
  constexpr std::size_t LIMIT_MIB = 150;
  const std::string big_document =
      "<REQUESTS><VERSION_PROCESS/><CMT>" + distinct_words("x", 7000000) + "</CMT><VERSION_PROCESS/></REQUESTS>";
  write("big.xml", big_document);
  write("many.vl", many_attributes(20000, 20));
  write("small.vl", "TYPE Pompe ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 1.0 ;\n");
  const std::string out_of_memory = "Error   : Out of memory: the work in progress is given up.";
  const std::string dropped =
      "Error   : The knowledge base the work was changing is unloaded (BDC_NOT_LOADED): load it again";
  {
    SERVER server(*this, LIMIT_MIB);
    ASSERT_TRUE(server.connected());
    const std::string unread = server.answer(big_document);
    EXPECT_NE(unread.find(out_of_memory), std::string::npos) << unread;
    EXPECT_EQ(unread.find(dropped), std::string::npos) << unread;
    EXPECT_NE(unread.find("Error during the loading of the file 'socket'"), std::string::npos) << unread;
    const std::string unloaded = server.answer(
        "<REQUESTS><LOAD_BDC_VL><FILE_VL>many.vl</FILE_VL></LOAD_BDC_VL><STATUS/></REQUESTS>");
    EXPECT_NE(unloaded.find(out_of_memory), std::string::npos) << unloaded;
    EXPECT_NE(unloaded.find(dropped), std::string::npos) << unloaded;
    EXPECT_NE(unloaded.find("BDC status : BDC_NOT_LOADED"), std::string::npos) << unloaded;
    const std::string loaded = server.answer(
        "<REQUESTS><LOAD_BDC_VL><FILE_VL>small.vl</FILE_VL></LOAD_BDC_VL><LIST_CLASSES/></REQUESTS>");
    EXPECT_EQ(loaded.find("<ERROR>"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("<CLASS>Pompe</CLASS>"), std::string::npos) << loaded;
    const VRLP_RUN done = server.stop();
    EXPECT_NE(server.stopped().find("End of process.exe"), std::string::npos) << server.stopped();
    EXPECT_EQ(done.exit_code, 0) << done.err;
  }
  const VRLP_RUN load = run({"-lang", "en", "many.vl", "-we3"}, LIMIT_MIB);
  EXPECT_EQ(load.exit_code, 2) << load.err;
  EXPECT_NE(load.err.find(out_of_memory), std::string::npos) << load.err;
  EXPECT_NE(load.err.find(dropped), std::string::npos) << load.err;
  const VRLP_RUN requests = run({"-lang", "en", "-testxml", "big.xml"}, LIMIT_MIB);
  EXPECT_EQ(requests.exit_code, 2) << requests.err;
  EXPECT_NE(read("result.xml").find(out_of_memory), std::string::npos);
}

}  // namespace
