// Reading and writing the find history's file.
#include "browser/history_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr size_t READ_MOST = 64 * 1024;

// A byte the find field takes (what the line editor lets be typed).
bool text_byte(unsigned char c) { return c >= 32 && c != 127 && c != 255; }

bool text_line(const std::string& line) {
  if (line.empty() || line.size() > HISTORY_TEXT_MOST) return false;
  return std::all_of(line.begin(), line.end(), [](char c) { return text_byte(uint8_t(c)); });
}

// Makes the folder of path and those above it that are missing.
bool make_folders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string folder = path.substr(0, at);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The new file written and renamed over the old one; the temporary one
// removed if that fails.
bool replace_file(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string history_file_path() {
  const char* state = getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/brevadok/history";
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/state/brevadok/history";
  return "";
}

std::vector<std::string> read_history_file(const std::string& path) {
  std::vector<std::string> texts;
  if (path.empty()) return texts;
  // Not through a link, and never waiting on a pipe put in its place.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return texts;
  struct stat st;
  std::string bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.resize(READ_MOST);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n > 0)
        got += size_t(n);
      else if (n == 0 || errno != EINTR)
        break;
    }
    bytes.resize(got);
  }
  close(fd);
  for (size_t from = 0, end; (end = bytes.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = bytes.substr(from, end - from);
    if (text_line(line)) add_history_text(texts, line);
  }
  return texts;
}

bool write_history_file(const std::string& path, const std::vector<std::string>& texts) {
  if (path.empty() || !make_folders(path)) return false;
  std::vector<const std::string*> kept;
  for (const std::string& t : texts)
    if (text_line(t)) kept.push_back(&t);
  const size_t first = kept.size() > HISTORY_MOST ? kept.size() - HISTORY_MOST : 0;
  std::string bytes;
  for (size_t i = first; i < kept.size(); ++i) bytes += *kept[i] + "\n";
  // A signal that would end the program waits until the temporary file is
  // renamed or gone.
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                SIGXFSZ, SIGVTALRM, SIGPROF})
    sigaddset(&ending, s);
  pthread_sigmask(SIG_BLOCK, &ending, &old);
  const bool ok = replace_file(path, bytes);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

void add_history_text(std::vector<std::string>& texts, const std::string& text) {
  texts.erase(std::remove(texts.begin(), texts.end(), text), texts.end());
  texts.push_back(text);
  if (texts.size() > HISTORY_MOST) texts.erase(texts.begin(), texts.end() - HISTORY_MOST);
}
