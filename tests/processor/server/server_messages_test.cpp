// server_messages_test.cpp: the request server's message tables as the server registers them:
// exact rows in both languages, levels, and what the trace printer does with ids.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "server/message_handler.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// One expected row of the registered tables. The name becomes the suffix of the test's name, so it
// must be unique in ROWS and hold only letters, digits and underscores, as GoogleTest requires.
struct MESSAGE_CASE {
  const char* name;
  const char* id;
  int level;  ///< -1 for a display text (MH_).
  const char* french;
  const char* english;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MESSAGE_CASE; without it a failure would show the parameter as raw bytes.
void PrintTo(const MESSAGE_CASE& c, std::ostream* out) { *out << c.name; }

// Texts compiled to Latin-1 like the processor's, so accented letters compare as bytes.
const MESSAGE_CASE ROWS[] = {
    {"WrongStartTag", "XML_wrong_start_tag", 6, "Tag ouvrant inconnu : '%s'", "The xml start tag is unknown : %s."},
    {"RequestError", "XML_request_error", 6, "Erreur de lecture de la requete '%s'",
     "Error in reading the request '%s'."},
    {"RunningProgram", "XML_in_running_prog", 2, "Pendant l'exécution de '%s'", "Running '%s'."},
    {"StartModeFailedIsInfo", "XML_start_mode_failed", 2, "Demarrage du mode raté", "Start mode unsuccessfully done"},
    {"SocketError", "XML_init_socket_error", 6, "Erreur socket lors de l'opération %s : %s.",
     "Socket error during %s : %s"},
    {"ConfigurationTypeTypo", "XML_NO_CONFIG_TYPE_DEFINED", 6, "Ligne %d : La configuation n'a pas de type !",
     "Line %d : The configuration has no type"},
    {"LastRow", "XML_WHILE_LOADING_CONFIG_FILE", 2, "Pendant le chargement du fichier de configurations",
     "While loading configurations file"},
    {"AddedVariableName", "XML_no_var_name_specified", 6, "Le nom de variable n'est pas specifie.",
     "The variable name is not defined."},
    {"AddedNotAvailable", "XML_service_not_available", 6,
     "Le service '%s' n'est pas encore disponible dans ce processeur.",
     "The service '%s' is not available in this processor yet."},
    {"BeginRequest", "MH_BEGIN_REQUEST", -1, "\tDebut de la requete : %s", "\tBeginning of the request %s"},
    {"FileNotMoved", "MH_FILE_NOT_MOVED", -1, "Impossible de renommer le fichier \"%s\" vers \"%s\"",
     "the file \"%s\" can't be renamed to the file \"%s\"."},
    {"InitSocket", "MH_INIT_SOCKET", -1, "Socket initialisée sur le port %d.", "Socket binded on port %d."},
    {"SecondaryTag", "MH_READ_SECONDARY_TAG", -1, "\t\tLecture du tag secondaire : %s",
     "\t\tReading of the secondary tag : %s"},
};

// GoogleTest builds a new fixture for each row, so a handler is constructed again before every
// case and no row depends on another having run.
class ServerMessageRows : public ::testing::TestWithParam<MESSAGE_CASE> {
 protected:
  MESSAGE_HANDLER handler;  // Registers the tables.
};

TEST_P(ServerMessageRows, BothLanguagesAndLevel) {
  const MESSAGE_CASE& c = GetParam();
  // Both tables are searched by the number SYMBOL_ID gives for the text, not by the text itself.
  const std::uint32_t id = SYMBOL_ID(c.id);
  // Display texts sit in the main catalogue and have no level to compare, so these cases end here;
  // rows with a level, such as 6 for XML_request_error, are looked up in the main reporter's
  // messages instead.
  if (c.level < 0) {
    const DISPLAY_MESSAGE* row = main_catalogue().lookup(id);
    EXPECT_STREQ(text_in_language(*row, 1), c.french);
    EXPECT_STREQ(text_in_language(*row, 2), c.english);
    return;
  }
  const ERROR_MESSAGE* row = main_reporter().messages().lookup(id);
  EXPECT_EQ(row->level, c.level);
  EXPECT_STREQ(text_in_language(*row, 1), c.french);
  EXPECT_STREQ(text_in_language(*row, 2), c.english);
}

// The generator names each case after its row, for example
// Rows/ServerMessageRows.BothLanguagesAndLevel/LastRow, so that one row can be picked with a
// filter; the default would be its index.
INSTANTIATE_TEST_SUITE_P(Rows, ServerMessageRows, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<MESSAGE_CASE>& info) { return std::string(info.param.name); });

// Runs `print` with the main catalogue in `language`, returning what reached standard output.
template <class F>
std::string printed(int language, F print) {
  // The catalogue is shared by the whole process, so its language is put back afterwards for the
  // tests that follow.
  const int saved = main_catalogue().language;
  main_catalogue().language = language;
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  print();
  // This must come before the return: `out` dies with this function, and std::cout would be left
  // writing to a destroyed buffer.
  std::cout.rdbuf(old);
  main_catalogue().language = saved;
  return out.str();
}

// One handler prints in both languages, which shows that the language is read at each print and
// not fixed at construction. 1 selects French and 2 English.
TEST(ServerTracePrint, MessagesInTheCatalogueLanguage) {
  MESSAGE_HANDLER handler;
  EXPECT_EQ(printed(1, [&] { handler.print(1, "MH_FILE_DELETED", "result.xml"); }),
            "Fichier \"result.xml\" supprime avec succes\n");
  EXPECT_EQ(printed(2, [&] { handler.print(1, "MH_FILE_DELETED", "result.xml"); }),
            "File \"result.xml\" successfully deleted\n");
}

TEST(ServerTracePrint, UnregisteredIdAndPlainFormat) {
  MESSAGE_HANDLER handler;
  SYMBOL_ID("MH_NEVER_REGISTERED");  // Interned, in no table.
  EXPECT_EQ(printed(2, [&] { handler.print(1, "MH_NEVER_REGISTERED"); }), "Undefined message\n");
  // A text that is no message id serves as a printf format: 7 replaces %d, and the line end is
  // added by print.
  EXPECT_EQ(printed(2, [&] { handler.print(1, "plain %d text", 7); }), "plain 7 text\n");
}

TEST(ServerTracePrint, TraceLevelAndSecondaryTagsSilent) {
  MESSAGE_HANDLER handler;
  // With no debug level set, a message of level 0 prints nothing, whereas the level 1 messages of
  // the tests above do come out.
  EXPECT_EQ(printed(2, [&] { handler.print(0, "MH_BEGIN_REQUEST_FILE"); }), "");
  handler.set_debug("9");
  EXPECT_EQ(printed(2, [&] { handler.print(0, "MH_BEGIN_REQUEST_FILE"); }), "Processing of a new requests file\n");
  // Even at debug level 9, which let the previous level 0 message through, the secondary tag
  // message stays silent.
  EXPECT_EQ(printed(2, [&] { handler.print(0, "MH_READ_SECONDARY_TAG", "FILE"); }), "");
  handler.set_debug(nullptr);
}

}  // namespace
