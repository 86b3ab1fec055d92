// The command that hands the viewer's file to an editor or a pager, and
// the private copy of an archive member that a pager reads.
#include "textout/editor_handoff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/text_output.h"
#include "textout/text_source.h"

namespace {

std::string from_env(const char* first, const char* second, const char* fallback) {
  for (const char* name : {first, second}) {
    if (name == nullptr) continue;
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return fallback;
}

// The user's program runs through the shell, as editors are run, so that
// "emacs -nw" works; the line and the path are its arguments ("$@"), which
// the shell never reads as commands, whatever a name from the index holds.
void shell_command(Handoff* h, int first_line, const std::string& path) {
  std::string line = "+";
  line += std::to_string(first_line);
  h->argv = {"/bin/sh", "-c", h->program + " \"$@\"", h->program, line, path};
}

// The viewer's text (the member as the viewer holds it) into a new private
// file; false with a message.
bool write_private_copy(Handoff* h, const char* name, std::string* message) {
  const char* tmp = getenv("TMPDIR");
  std::string dir =
      std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/brevadok-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    *message = std::string("Cannot make a temporary directory: ") + strerror(errno);
    return false;
  }
  h->temp_dir = dir;
  h->temp_file = dir + "/" + name;
  const int fd =
      open(h->temp_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *message = std::string("Cannot write a temporary file: ") + strerror(errno);
    h->temp_file.clear();
    return false;
  }
  std::string text;
  out_begin(text_form(locale_is_utf8(), false));
  const Window& viewer = window_table[WIN_VIEWER];
  // The file's lines, each one line of the copy however many pieces it
  // was stored in, so that the pager's line is the editor's.
  for (int32_t i = 0; i < viewer.count; ++i) {
    text += out_form(std::string_view(viewer.lines[i], size_t(viewer_line_length(i))));
    if (i + 1 == viewer.count || !viewer_continues(i + 1)) text += "\n";
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t put = write(fd, p, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      *message = std::string("Cannot write a temporary file: ") + strerror(errno);
      close(fd);
      return false;
    }
    p += put;
    left -= size_t(put);
  }
  close(fd);
  return true;
}

}  // namespace

bool handoff_prepare(int16_t file_line, int first_line, Handoff* h, std::string* message) {
  *h = Handoff{};
  if (file_line < 0 || file_line >= window_table[WIN_FILES].count) {
    *message = "No file to hand over";
    return false;
  }
  char name[13];
  file_line_name(file_line, name);
  SourceFound found;
  ByteSource* source = open_source_found(name, &found);
  if (source == nullptr) {
    *message = std::string(name) + ": " + source_miss_text(found);
    return false;
  }
  byte_source_close(source);
  if (!found.path.empty()) {
    h->program = from_env("VISUAL", "EDITOR", "vi");
    h->edits = true;
    // A relative path is written so that it cannot be taken for an option.
    std::string path = found.path[0] == '/' ? std::string() : std::string("./");
    path += found.path;
    shell_command(h, first_line, path);
    return true;
  }
  h->program = from_env("PAGER", nullptr, "less");
  if (!write_private_copy(h, found.entry.c_str(), message)) {
    handoff_finish(h);
    return false;
  }
  shell_command(h, first_line, h->temp_file);
  return true;
}

void handoff_finish(Handoff* h) {
  if (!h->temp_file.empty()) unlink(h->temp_file.c_str());
  if (!h->temp_dir.empty()) rmdir(h->temp_dir.c_str());
  h->temp_file.clear();
  h->temp_dir.clear();
}

std::string handoff_outcome(const Handoff& h, int status, const std::string& error) {
  const std::string who = (h.edits ? "Editor " : "Pager ") + h.program;
  if (status < 0) return "Cannot run " + h.program + ": " + error;
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == 0) return "";
    if (code == 127) return who + ": command not found";
    if (code == 126) return who + ": cannot be run";
    return who + " ended with status " + std::to_string(code);
  }
  if (WIFSIGNALED(status)) return who + " ended by signal " + std::to_string(WTERMSIG(status));
  return who + " ended";
}
