/*
 * Keeps the text commands' output in a buffer while a TextOutCapture lives; within that time
 * run_text runs one command and takes what it wrote.
 */
#include "support/text_out_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "index/index_loader.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

TextOutCapture::TextOutCapture() {
  const char* lc = getenv("LC_ALL");
  had_lc_ = lc != nullptr;
  // Copied because the setenv below may invalidate the pointer from getenv.
  saved_lc_ = had_lc_ ? lc : "";
  setenv("LC_ALL", "C", 1);
  out_to_buffer_for_test = true;
}

TextOutCapture::~TextOutCapture() {
  // Empties the buffer so that output left untaken does not reach a later test.
  out_take_for_test();
  out_to_buffer_for_test = false;
  if (had_lc_)
    setenv("LC_ALL", saved_lc_.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

Ran run_text(std::vector<std::string> args) {
  release_index();
  std::vector<char*> argv{const_cast<char*>("brevadok")};
  for (std::string& a : args) argv.push_back(a.data());
  int status = -1;
  EXPECT_TRUE(run_text_command(int(argv.size()), argv.data(), &status));
  return {status, out_take_for_test()};
}
