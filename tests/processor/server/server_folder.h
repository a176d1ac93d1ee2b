// server_folder.h: a private scratch folder made the working directory of a test, with small
// helpers to write and read its files; the folder is removed at the end, and the languages of
// the catalogues are given back as they were.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>

#include "order0/order0_globals.h"
#include "scratch_dir.h"
#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"

/// The lock file by which the process holds its work folder.
inline bool is_work_folder_lock(const std::filesystem::path& path) { return path.filename() == "vrlp.held"; }

/// Empties the process's work folder, which no failed run keeps afterwards: a test starts with
/// none of the work files that earlier tests' runs left there.
inline void empty_work_folder() {
  api_begin_work();
  const std::string work = api_work_file("");
  std::error_code error;
  for (std::filesystem::directory_iterator entry(work, error), end; !error && entry != end; entry.increment(error))
    if (!is_work_folder_lock(entry->path())) std::filesystem::remove_all(entry->path(), error);
}

class SERVER_FOLDER : public ::testing::Test {
 protected:
  void SetUp() override {
    empty_work_folder();
    scratch_ = std::make_unique<SCRATCH_DIR>("vrlp_server");
    folder = scratch_->path();
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    languages_ = {main_catalogue().language, keyword_catalogue().language, order0_reporter().catalogue()->language,
                  order0_keyword_catalogue().language};
  }
  void TearDown() override {
    restore_languages();
    std::filesystem::current_path(saved_);
    scratch_.reset();
  }

  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  /// Gives the catalogues back the languages they had before the test.
  void restore_languages() {
    main_catalogue().language = languages_[0];
    keyword_catalogue().language = languages_[1];
    order0_reporter().catalogue()->language = languages_[2];
    order0_keyword_catalogue().language = languages_[3];
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }

  std::filesystem::path folder;  ///< The test's working directory.

 private:
  std::unique_ptr<SCRATCH_DIR> scratch_;  ///< Removed with everything in it.
  std::filesystem::path saved_;
  std::array<int, 4> languages_{};  ///< Main, keyword, order-0 reporter and order-0 keyword catalogues.
};

/// Captures what a stream receives while alive.
class STREAM_CAPTURE {
 public:
  explicit STREAM_CAPTURE(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(text_.rdbuf())) {}
  STREAM_CAPTURE(const STREAM_CAPTURE&) = delete;
  STREAM_CAPTURE& operator=(const STREAM_CAPTURE&) = delete;
  ~STREAM_CAPTURE() { stream_.rdbuf(saved_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream text_;
  std::streambuf* saved_;
};
