// xml_parser.h: reads XML text into an XML_NODE tree, reporting through an ERROR_MANAGER.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class ERROR_MANAGER;
class XML_NODE;

/// A small XML reader for the documents the processor exchanges: elements,
/// attributes in double quotes, character data with the six entities &lt;
/// &gt; &amp; &quot; &apos; &nbsp;, comments, processing instructions and
/// CDATA sections. Declarations are skipped: nothing outside the document is
/// ever loaded. Every element records its source file and line. Errors are
/// reported at the file and line where reading stopped; the reader stops at
/// the first error and keeps the elements read so far.
///
/// Elements nest at most `MAX_DEPTH` levels; deeper text is refused as a
/// missing end tag instead of exhausting the stack. A document that memory does not hold is
/// refused with XML_out_of_memory, and what was read of it goes.
class XML_PARSER {
 public:
  static constexpr int MAX_DEPTH = 1000;  ///< Deepest element nesting read.

  /// An empty reader bound to `reporter` (not owned), into which it
  /// registers its XML_ messages.
  explicit XML_PARSER(ERROR_MANAGER* reporter);
  XML_PARSER(const XML_PARSER&) = delete;
  XML_PARSER& operator=(const XML_PARSER&) = delete;
  virtual ~XML_PARSER();

  /// Reads the file at `path` (kept as the path of messages and elements);
  /// true when no error-level report was made. With `through_link` false, a
  /// link at `path` is not followed (a file whose name the processor chose):
  /// it gives ALL_file_is_link.
  bool parse_file(const char* path, bool through_link = true);
  /// Reads one document from `in`; with `clear_path` the stored path is
  /// emptied first. Refused while a tree is held.
  bool parse_stream(std::istream& in, bool clear_path);
  /// Reads the document `text`, read whole from `path` (kept as the path of messages and
  /// elements).
  bool parse_text(std::string text, const char* path);
  /// True when `path` opens for reading; otherwise reports it (a null path
  /// gives false without report).
  bool check_file(const char* path);
  /// Deletes the tree; the reader can parse again.
  void free_tree();

  XML_NODE* root() const { return root_; }        ///< The tree read, null before.
  int line() const { return line_; }              ///< Line where reading is.
  const std::string& path() const { return path_; }  ///< Path of messages.
  ERROR_MANAGER* reporter() const { return reporter_; }

 protected:
  XML_NODE* root_ = nullptr;   ///< Owned tree, null when none.
  int line_ = 0;               ///< Current line, from 1.
  ERROR_MANAGER* reporter_;    ///< Where errors go; not owned.
  std::string path_;           ///< File being read, empty for a bare stream.

 private:
  /// What the item reader found: a name or CDATA handle, and the character
  /// that ended it (EOF at the end of the stream).
  struct ITEM {
    std::uint32_t symbol = 0;
    int end = 0;
  };

  /// Reads the document from `in_`: what parse_stream does once the reader is ready.
  bool read_document();
  int get();
  int get_skipping_white();
  ITEM read_item();
  bool read_attributes(XML_NODE* node, bool* closed);
  bool read_content(XML_NODE* node, int depth);
  /// Reads what follows the root element to the end of the stream: false after
  /// XML_second_root at another element or an end tag.
  bool read_after_root();
  std::uint32_t read_text(int delimiter);
  bool report_here(const char* id, const char* argument = nullptr, const char* second = nullptr);

  std::istream* in_ = nullptr;  ///< Stream of the current parse.
  std::uint32_t file_ = 0;      ///< XML-pool handle of the path.
};
