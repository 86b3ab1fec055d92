// The viewer's file handed to the user's editor or pager through the host.
#include "app/hand_over.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pc/host.h"
#include "textout/editor_handoff.h"

bool hand_to_program(int16_t file_line, int first_line, bool* changed, char* message, size_t size) {
  Handoff handoff;
  std::string why;
  if (!handoff_prepare(file_line, first_line, &handoff, &why)) {
    snprintf(message, size, "%s", why.c_str());
    return false;
  }
  std::vector<const char*> argv;
  for (const std::string& a : handoff.argv) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  // The private copy of a member and its folder, if any.
  std::vector<const char*> leftovers;
  for (const std::string* p : {&handoff.temp_file, &handoff.temp_dir})
    if (!p->empty()) leftovers.push_back(p->c_str());
  leftovers.push_back(nullptr);
  std::string error;
  const int status =
      pc::host() != nullptr ? pc::host()->run_program(argv.data(), leftovers.data(), &error) : -1;
  if (pc::host() == nullptr) error = "no terminal to give to it";
  handoff_finish(&handoff);
  *changed = handoff.edits && status != -1;
  const std::string outcome = handoff_outcome(handoff, status, error);
  snprintf(message, size, "%s", outcome.c_str());
  return outcome.empty();
}
