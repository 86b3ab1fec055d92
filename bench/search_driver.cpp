// search_driver: runs the program's full-text search, or a scripted browsing
// run, on the script host, for timing and memory measurements of the whole
// process.
//
//   search_driver [--ignore-case] [--whole-word] [--time] [--threads N]
//                 [--whole-files] [--backward] DIR TEXT
//       loads DIR/KORVELTA.NDX (or DIR itself if it is a file, such as an
//       archive) and searches for TEXT from the first file, as
//       F does outside the viewer; prints where the match is, exit code 0 on
//       a match, 1 without one. --threads sets the number of threads that read
//       ahead (0: none; default: as the program chooses); --whole-files reads
//       the files whole; --backward searches as P does from there, from the
//       last file to the first.
//   search_driver --keys 'KEY ...' DIR
//       runs the key loop over the keys (then Alt-X) and prints the screen.
//       Keys: up down pgup pgdn home end left right enter esc f1 f2 f3 f4 f n
//       p y bs del help (?) and the option keys t l w q m, text:CHARS, hold:N (the next key is
//       pressed during a search and arrives after N key polls; the search polls about once a
//       millisecond).
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/search.h"
#include "index/index_loader.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "script_host/script_host.h"

namespace {

int usage() {
  fprintf(stderr,
          "usage: search_driver [--ignore-case] [--whole-word] [--time] [--threads N]\n"
          "                     [--whole-files] [--backward] DIR TEXT\n"
          "       search_driver --keys 'KEY ...' DIR\n");
  return 2;
}

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct NamedKey {
  const char* name;
  uint16_t code;
};

const NamedKey named_keys[] = {
    {"up", KEY_UP},     {"down", KEY_DOWN},   {"pgup", KEY_PGUP},
    {"pgdn", KEY_PGDN}, {"home", KEY_HOME},   {"end", KEY_END},
    {"left", KEY_LEFT}, {"right", KEY_RIGHT}, {"enter", KEY_ENTER},
    {"esc", KEY_ESC},   {"f1", KEY_F1},       {"f2", KEY_F2},
    {"f3", KEY_F3},     {"f4", KEY_F4},       {"f", 'f'},
    {"n", 'n'},         {"y", 'y'},           {"bs", KEY_BACKSPACE},
    {"del", KEY_DEL},   {"p", 'p'},           {"help", '?'},
    {"t", 't'},         {"l", 'l'},           {"w", 'w'},
    {"q", 'q'},         {"m", 'm'},           {"/", '/'},
};

struct ScriptKey {
  uint16_t code;
  int hold;  // > 0: pressed during a search, arriving after this many polls
};

// Gives the program the script's keys one at a time when it asks for one.
// A search reads and drops every key but Esc, so the keys meant for after a
// search wait until it has ended; a held key is pressed while it runs.
class KeyFeeder : public pc::ScriptHost {
 public:
  explicit KeyFeeder(std::deque<ScriptKey> keys) : script_(std::move(keys)) {
    logging = false;
    max_empty_polls = 50'000'000;
  }
  bool peek_key(pc::BiosKey* key) override {
    feed();
    return ScriptHost::peek_key(key);
  }
  pc::BiosKey take_key() override {
    feed();
    return ScriptHost::take_key();
  }

 private:
  void feed() {
    if (keys_left() > 0 || script_.empty()) return;
    if (scr_mt_kind == MT_OFF && script_.front().hold == 0) return;
    push_key(script_.front().code, script_.front().hold);
    script_.pop_front();
  }
  std::deque<ScriptKey> script_;
};

// The keys of a script, then Alt-X; false on a word that names no key.
bool parse_keys(const char* script, std::deque<ScriptKey>* keys) {
  std::string words = script;
  int hold = 0;
  for (char *save = nullptr, *w = strtok_r(words.data(), " ", &save); w != nullptr;
       w = strtok_r(nullptr, " ", &save)) {
    if (strncmp(w, "text:", 5) == 0) {
      for (const char* c = w + 5; *c != '\0'; c++) keys->push_back({uint8_t(*c), 0});
      continue;
    }
    if (strncmp(w, "hold:", 5) == 0) {
      hold = atoi(w + 5);
      if (hold < 1) hold = 1;
      continue;
    }
    bool known = false;
    for (const NamedKey& k : named_keys) {
      if (strcmp(w, k.name) == 0) {
        keys->push_back({k.code, hold});
        hold = 0;
        known = true;
        break;
      }
    }
    if (!known) {
      fprintf(stderr, "search_driver: unknown key %s\n", w);
      return false;
    }
  }
  keys->push_back({KEY_ALT_X, 0});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool ignore_case = false;
  bool word = false;
  bool timing = false;
  bool backward = false;
  const char* keys = nullptr;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i++) {
    if (strcmp(argv[i], "--ignore-case") == 0) {
      ignore_case = true;
    } else if (strcmp(argv[i], "--whole-word") == 0) {
      word = true;
    } else if (strcmp(argv[i], "--time") == 0) {
      timing = true;
    } else if (strcmp(argv[i], "--whole-files") == 0) {
      whole_files = 1;
    } else if (strcmp(argv[i], "--backward") == 0) {
      backward = true;
    } else if (strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      search_threads = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      keys = argv[++i];
    } else {
      return usage();
    }
  }
  if (argc - i != (keys != nullptr ? 1 : 2)) return usage();
  // DIR may also be an archive (or any index file): it is then the index
  // argument itself.
  std::string index_name = "KORVELTA.NDX";
  struct stat st;
  if (stat(argv[i], &st) == 0 && S_ISREG(st.st_mode)) {
    index_name = argv[i];
  } else if (chdir(argv[i]) != 0) {
    perror(argv[i]);
    return 2;
  }

  std::deque<ScriptKey> script;
  if (keys != nullptr && !parse_keys(keys, &script)) return 2;
  double t0 = now_ms();
  load_index(index_name.c_str());
  reset_ranges();
  KeyFeeder host(std::move(script));
  if (keys == nullptr) host.max_empty_polls = LONG_MAX;
  setup_screen();

  if (keys != nullptr) {
    try {
      main_loop();
    } catch (const pc::ScriptExhausted&) {
      fprintf(stderr, "search_driver: the program still waits for keys after the script\n");
      return 3;
    }
    printf("%s", host.dump().c_str());
    return 0;
  }

  snprintf(find_text, sizeof find_text, "%s", argv[i + 1]);
  find_len = int16_t(strlen(find_text));
  case_sensitive = !ignore_case;
  whole_word = word;
  search_file = -1;
  double t1 = now_ms();
  if (backward)
    search_prev();
  else
    search_next();
  double t2 = now_ms();
  if (timing) fprintf(stderr, "load %.3f ms, search %.3f ms\n", t1 - t0, t2 - t1);
  if (!match_found) {
    printf("no match\n");
    return 1;
  }
  printf("match in %s (file line %d), line %d, column %d\n", viewer_name, search_file,
         search_line + 1, search_col + 1);
  return 0;
}
