// The ctags child: posix_spawn with an argument vector (no shell), its
// input a socket written with MSG_NOSIGNAL (a dead child is an error, not a
// SIGPIPE), its output read through poll() with a deadline.
#include "xref/ctags_child.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "xref/json_flat.h"

extern char** environ;

namespace {

// A file's answer may take this long, and a second more per MiB.
constexpr int64_t ANSWER_MS = 10'000;
// The most a child may write for one file, and for one line of it.
constexpr size_t ANSWER_LIMIT = 64u << 20;
constexpr size_t LINE_LIMIT = 1u << 20;
// How often a wait looks at the stop flag.
constexpr int64_t POLL_SLICE_MS = 50;

int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

struct CtagsChild {
  pid_t pid = -1;
  int in = -1;         // our end of its standard input
  int out = -1;        // our end of its standard output
  std::string buffer;  // output read and not yet taken
};

namespace {

void kill_child(CtagsChild* c) {
  if (c->in >= 0) close(c->in);
  if (c->out >= 0) close(c->out);
  c->in = c->out = -1;
  if (c->pid > 0) {
    kill(c->pid, SIGKILL);
    while (waitpid(c->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    c->pid = -1;
  }
}

enum Ready { READY, READY_AGAIN, READY_NEVER };

// One wait of at most POLL_SLICE_MS for fd to be ready for events: ready,
// not yet (wait again), or never (the deadline passed, stop was set, the
// other end is gone with nothing left to read).
Ready wait_ready(int fd, short events, int64_t deadline, const std::atomic<bool>* stop) {
  const int64_t left = deadline - now_ms();
  if (left <= 0 || (stop != nullptr && stop->load(std::memory_order_relaxed))) return READY_NEVER;
  pollfd p{fd, events, 0};
  const int r = poll(&p, 1, int(std::min<int64_t>(left, POLL_SLICE_MS)));
  if (r == 0 || (r < 0 && errno == EINTR)) return READY_AGAIN;
  if (r < 0) return READY_NEVER;
  if ((p.revents & events) == 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
    return READY_NEVER;
  return READY;
}

// The next line of the child's output, waiting until the deadline; false
// at the end of its output, a read error, the deadline or an overlong line.
bool read_line(CtagsChild* c, std::string* line, int64_t deadline, size_t* total,
               const std::atomic<bool>* stop) {
  for (;;) {
    const size_t nl = c->buffer.find('\n');
    if (nl != std::string::npos) {
      line->assign(c->buffer, 0, nl);
      c->buffer.erase(0, nl + 1);
      return true;
    }
    if (c->buffer.size() > LINE_LIMIT) return false;
    const Ready r = wait_ready(c->out, POLLIN, deadline, stop);
    if (r == READY_AGAIN) continue;
    if (r == READY_NEVER) return false;
    char chunk[16384];
    const ssize_t got = read(c->out, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    *total += size_t(got);
    if (*total > ANSWER_LIMIT) return false;
    c->buffer.append(chunk, size_t(got));
  }
}

// Writes all of data before the deadline, reading nothing meanwhile:
// ctags takes a file's bytes whole before it writes a tag.
bool write_all(CtagsChild* c, const char* data, size_t size, int64_t deadline,
               const std::atomic<bool>* stop) {
  size_t done = 0;
  while (done < size) {
    const Ready r = wait_ready(c->in, POLLOUT, deadline, stop);
    if (r == READY_AGAIN) continue;
    if (r == READY_NEVER) return false;
    const ssize_t put = send(c->in, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (put <= 0) return false;
    done += size_t(put);
  }
  return true;
}

bool executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ctags_find() {
  const char* path = getenv("PATH");
  if (path == nullptr) return {};
  for (const char* p = path;;) {
    const char* colon = strchr(p, ':');
    const std::string dir(p, colon != nullptr ? size_t(colon - p) : strlen(p));
    // An empty entry is the current directory, which is never searched here:
    // a collection's folder could hold a program of that name.
    // Debian's name for Universal Ctags first: "ctags" may be another.
    if (!dir.empty() && dir[0] == '/')
      for (const char* name : {"/ctags-universal", "/ctags"})
        if (executable(dir + name)) return dir + name;
    if (colon == nullptr) break;
    p = colon + 1;
  }
  return {};
}

CtagsChild* ctags_start(const std::string& path, const char* language) {
  int in[2], out[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return nullptr;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return nullptr;
  }
  const std::string force = std::string("--language-force=") + language;
  // --options=NONE first: no option file of the user or of the current
  // directory changes what is written.
  const char* argv[] = {path.c_str(),    "--options=NONE", "--_interactive", "--output-format=json",
                        "--fields=NnKe", force.c_str(),    nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[1], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Nothing else of ours reaches it (the terminal, another child's pipes),
  // whether or not it was opened close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with the default handling of every signal and none
  // blocked, whatever the thread that starts it has.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int r =
      posix_spawn(&pid, path.c_str(), &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in[1]);
  close(out[1]);
  auto* c = new CtagsChild;
  c->in = in[0];
  c->out = out[0];
  c->pid = r == 0 ? pid : -1;
  // Its first line names the program.
  std::string line;
  size_t total = 0;
  if (c->pid < 0 || !read_line(c, &line, now_ms() + ANSWER_MS, &total, nullptr) ||
      line.find("\"Universal Ctags\"") == std::string::npos) {
    kill_child(c);
    delete c;
    return nullptr;
  }
  return c;
}

bool ctags_tags(CtagsChild* c, const char* bytes, size_t size, std::vector<CtagsTag>* tags,
                const std::atomic<bool>* stop) {
  tags->clear();
  if (c->pid < 0) return false;
  const int64_t deadline = now_ms() + ANSWER_MS + int64_t(size >> 20) * 1000;
  char request[96];
  snprintf(request, sizeof request,
           "{\"command\":\"generate-tags\",\"filename\":\"input\",\"size\":%zu}\n", size);
  bool ok = write_all(c, request, strlen(request), deadline, stop) &&
            write_all(c, bytes, size, deadline, stop);
  std::string line;
  JsonFields fields;
  size_t total = 0;
  while (ok) {
    ok = read_line(c, &line, deadline, &total, stop);
    if (!ok) break;
    // A line this reader cannot take (a name beyond code page 437's bytes)
    // is passed over; the file's other tags stand.
    if (!json_flat_parse(line.data(), line.size(), &fields)) continue;
    const std::string* type = json_field(fields, "_type");
    if (type == nullptr) continue;
    if (*type == "completed") {
      return true;
    } else if (*type == "tag") {
      const std::string* name = json_field(fields, "name");
      const std::string* kind = json_field(fields, "kind");
      const std::string* at = json_field(fields, "line");
      const std::string* end = json_field(fields, "end");
      if (name == nullptr || at == nullptr) continue;
      CtagsTag t;
      t.name = *name;
      if (kind != nullptr) t.kind = *kind;
      t.line = int32_t(strtol(at->c_str(), nullptr, 10));
      if (end != nullptr) t.end = int32_t(strtol(end->c_str(), nullptr, 10));
      if (t.line > 0) tags->push_back(std::move(t));
    }
  }
  kill_child(c);
  tags->clear();
  return false;
}

void ctags_close(CtagsChild* c) {
  if (c == nullptr) return;
  if (c->in >= 0) {
    close(c->in);
    c->in = -1;
  }
  // Given a moment to end by itself at the end of its input, then killed.
  if (c->pid > 0) {
    for (int i = 0; i < 100; ++i) {
      const pid_t r = waitpid(c->pid, nullptr, WNOHANG);
      if (r == c->pid || (r < 0 && errno != EINTR)) {
        c->pid = -1;
        break;
      }
      const timespec ms{0, 2'000'000};
      nanosleep(&ms, nullptr);
    }
  }
  kill_child(c);
  delete c;
}
