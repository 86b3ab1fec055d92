// The command line of the built program: usage text, exit codes, messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/index_fixture.h"
#include "support/libarchive_fixture.h"
#include "support/raw_zip.h"
#include "support/zip_fixture.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

extern "C" char** environ;

// Runs the binary in the current directory with stdin from /dev/null and
// the environment changed by env ("NAME=value" sets, "NAME" removes);
// returns its exit code, standard output and standard error. The outputs
// are read one after the other, so each must fit a pipe. With out_full,
// standard output is a full device.
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
            bool out_full = false) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
  for (const std::string& change : env) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(environment, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(BREVADOK_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out_fds[2];
  int err_fds[2];
  if (pipe(out_fds) != 0) return {-1, "", ""};
  if (pipe(err_fds) != 0) {
    close(out_fds[0]);
    close(out_fds[1]);
    return {-1, "", ""};
  }
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(out_fds[1], 1);
    if (out_full) dup2(open("/dev/full", O_WRONLY), 1);
    dup2(err_fds[1], 2);
    close(out_fds[0]);
    close(err_fds[0]);
    execve(BREVADOK_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  close(out_fds[1]);
  close(err_fds[1]);
  Outcome r{-1, "", ""};
  if (pid > 0) {
    r.out = read_all(out_fds[0]);
    r.err = read_all(err_fds[0]);
  }
  close(out_fds[0]);
  close(err_fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const char USAGE[] =
    "Brevadok korvelta browser by Halvorsk\n"
    "\n"
    "Usage: BREVADOK [indexfile]\n"
    "\n"
    "Default is KORVELTA.NDX.\n";

const char HELP_MORE[] =
    "\n"
    "The index file may also be a ZIP archive that holds the collection\n"
    "(COLL.ZIP: its KORVELTA.NDX, in any case and folder), or a member of one\n"
    "(COLL.ZIP/SUB/OTHER.NDX); the source files are then read from the archive.\n";

class AppCliTest : public TempDirTest {};

TEST_F(AppCliTest, UsageAndExitCodes) {
  // A file of each name exists, so none of them must be opened.
  write_file("a?b", "x\n");
  write_file("ONE.NDX", "x\n");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"?"}, 255}, {{"/?"}, 255},   {{"a?b"}, 255},     {{"ONE.NDX", "TWO.NDX"}, 255},
      {{"-h"}, 0},  {{"--help"}, 0}, {{"x", "-h"}, 255}, {{"--help", "y"}, 255},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    if (c.code == 0) {
      // The help begins with the usage and the archive forms as it always
      // did, then lists the options and the keys.
      const std::string head = std::string(USAGE) + HELP_MORE;
      EXPECT_EQ(r.out.substr(0, head.size()), head) << c.args[0];
    } else {
      EXPECT_EQ(r.out, USAGE) << c.args[0];
    }
  }
}

// --help names every option and every key, so that a completion script can
// take the options from it.
TEST_F(AppCliTest, HelpListsOptionsAndKeys) {
  Outcome r = run({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* word : {"--grep", "--cat", "--raw", "--list", "--check", "--color[=WHEN]", "-i ",
                           "-w ", "-c ", "-l ", "--help", "--version", "  --  ", "PgUp", "F4",
                           "Alt-X", "  V  ", "$VISUAL", "$PAGER"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// An argument that begins with '-' and is neither an option nor a file:
// "unknown option" and the forms of the command line on standard error,
// 255; a file of such a name is an index file.
TEST_F(AppCliTest, UnknownOption) {
  write_file("-odd.ndx", "x\n");
  struct Case {
    std::vector<std::string> args;
    const char* bad;
  } cases[] = {
      {{"--versions"}, "--versions"},
      {{"-x"}, "-x"},
      {{"--grep", "-x", "text"}, "-x"},
      {{"--cat", "--rare", "A.C"}, "--rare"},
      {{"--list", "--color=sometimes"}, nullptr},
      {{"--check", "-i"}, nullptr},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 255) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    if (c.bad != nullptr) {
      EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
                std::string("brevadok: unknown option ") + c.bad + "\n");
    }
    EXPECT_NE(r.err.find("Usage: brevadok [INDEXFILE | DIR | COLL.ZIP]\n"), std::string::npos);
  }
  Outcome odd = run({"-odd.ndx"});
  EXPECT_EQ(odd.code, 255);
  EXPECT_EQ(odd.out, "Error: unexpected end of file\n");
}

// The usage errors of the text commands: what is wrong, the forms, 255.
TEST_F(AppCliTest, TextCommandUsage) {
  const struct {
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {{"--grep"}, "brevadok: --grep needs the TEXT to find\n"},
      {{"--cat"}, "brevadok: --cat needs the NAME of a file\n"},
      {{"--grep", "a", "B", "C"}, "brevadok: too many arguments for --grep\n"},
      {{"--list", "A", "B"}, "brevadok: too many arguments for --list\n"},
      {{"--list", "--check"}, "brevadok: --list and --check: one command at a time\n"},
      {{"--list", "--raw"}, "brevadok: --raw: an option of --cat, not of --list\n"},
      {{"--cat", "-l", "X"}, "brevadok: -l: an option of --grep, not of --cat\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 255) << c.first_line;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.first_line);
  }
}

// Inside a text command the reading options stand anywhere, as grep takes
// its options; after "--" they are operands.
TEST_F(AppCliTest, ReadingOptionsAmongATextCommandsArguments) {
  std::string text;
  for (int i = 1; i <= 4100; ++i) text += "line " + std::to_string(i) + "\n";
  write_file("KORVELTA.NDX", index_with_body("/*\n Sources\n/*\n/=\n All\n/=\n* A.TXT  a file\n"));
  write_file("A.TXT", text);
  const Outcome before = run({"--whole-files", "--grep", "line 4100", "KORVELTA.NDX"});
  EXPECT_EQ(before.code, 0);
  EXPECT_EQ(before.out, "A.TXT:4100:line 4100\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--grep", "line 4100", "--whole-files", "KORVELTA.NDX"},
        {"--grep", "line 4100", "KORVELTA.NDX", "--whole-files"},
        {"--grep", "--whole-files", "line 4100"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.code, before.code) << args[2];
    EXPECT_EQ(r.out, before.out) << args[2];
    EXPECT_EQ(r.err, "") << args[2];
  }
  // Without the option the line is past the viewer's last.
  EXPECT_EQ(run({"--grep", "line 4100"}).code, 1);
  const Outcome ended = run({"--grep", "line 4100", "--", "--whole-files"});
  EXPECT_EQ(ended.code, 2);
  EXPECT_NE(ended.err.find("--whole-files"), std::string::npos) << ended.err;
}

// Every mistake of the command line has one form on standard error: what is
// wrong, the forms of the command line, the reading options; exit 255.
TEST_F(AppCliTest, OneFormOfMistake) {
  const Outcome forms = run({"--grep"});
  const std::string tail = forms.err.substr(forms.err.find('\n') + 1);
  EXPECT_EQ(tail.rfind("Usage: brevadok [INDEXFILE | DIR | COLL.ZIP]\n", 0), 0u) << tail;
  EXPECT_NE(tail.find("The reading options are:\n  --tabs[=N]"), std::string::npos) << tail;
  const struct {
    std::vector<std::string> args;
    const char* env;
    const char* first_line;
  } cases[] = {
      {{"--frob", "X"}, nullptr, "brevadok: unknown option --frob\n"},
      {{"-x"}, nullptr, "brevadok: unknown option -x\n"},
      {{"--tabs=0"}, nullptr, "brevadok: option --tabs=0 wants a tab width from 1 to 64\n"},
      {{}, "BREVADOK=--nope", "brevadok: unknown option --nope (in BREVADOK)\n"},
      {{"--grep", "x", "--tabs=99"},
       nullptr,
       "brevadok: option --tabs=99 wants a tab width from 1 to 64\n"},
      {{"--list", "--raw"}, nullptr, "brevadok: --raw: an option of --cat, not of --list\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = c.env ? run(c.args, {c.env}) : run(c.args);
    EXPECT_EQ(r.code, 255) << c.first_line;
    EXPECT_EQ(r.out, "") << c.first_line;
    EXPECT_EQ(r.err, c.first_line + tail);
  }
  // The argument a mistake names is shown, never sent: no control byte of
  // it reaches standard error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frob\x1b[31m", "X"}, {"--grep", "x", "--tabs=\x1b]0;t\x07"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.code, 255);
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first.find('\x1b'), std::string::npos) << first;
    EXPECT_EQ(first.find('\x07'), std::string::npos) << first;
    EXPECT_EQ(first.rfind("brevadok: ", 0), 0u) << first;
  }
}

TEST_F(AppCliTest, Version) {
  Outcome r = run({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, std::string("brevadok ") + BREVADOK_VERSION + "\n");
}

// A text that is all the run is for, and could not be written, is a failure.
TEST_F(AppCliTest, HelpOrVersionThatCannotBeWrittenFails) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const char* arg : {"--help", "-h", "--version"}) {
    Outcome r = run({arg}, {}, true);
    EXPECT_EQ(r.code, 255) << arg;
    EXPECT_EQ(r.err, "brevadok: cannot write to standard output: No space left on device\n") << arg;
  }
  // The usage says the command line was wrong, written or not.
  Outcome r = run({"?"}, {}, true);
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.err, "");
}

TEST_F(AppCliTest, MissingIndex) {
  ASSERT_EQ(mkdir("empty", 0755), 0);
  ASSERT_EQ(mkdir("two", 0755), 0);
  write_file("two/A.NDX", "x\n");
  write_file("two/b.ndx", "x\n");
  ASSERT_EQ(mkdir("dir.ndx", 0755), 0);  // no regular file: never the index
  // The message on standard output as the loader always gave it; the
  // reason on standard error.
  struct Case {
    std::vector<std::string> args;
    const char* message;
    const char* reason;
  } cases[] = {
      {{},
       "Error: can't read index file KORVELTA.NDX\n",
       "brevadok: KORVELTA.NDX: No such file or directory\n"},
      {{"my.ndx"},
       "Error: can't read index file my.ndx\n",
       "brevadok: my.ndx: No such file or directory\n"},
      {{"/dev/null"},
       "Error: can't read index file /dev/null\n",
       "brevadok: /dev/null: not a regular file\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(r.err, c.reason);
  }
}

// A directory without an index (none at all, or two .NDX and no
// KORVELTA.NDX) is no error any more: it is a tree, shown by its outline.
TEST_F(AppCliTest, DirectoryWithoutIndexIsItsOutline) {
  ASSERT_EQ(mkdir("empty", 0755), 0);
  ASSERT_EQ(mkdir("two", 0755), 0);
  write_file("two/A.NDX", "x\n");
  write_file("two/b.ndx", "x\n");
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"--list", "empty"}, "empty\n  No files in the tree\n"},
      {{"--list", "two"}, "two\n  two\n    * A.NDX        2 bytes\n    * b.ndx        2 bytes\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 0) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, "") << c.args[1];
  }
}

// --make-index: the outline as an index file, CR LF and code page 437 on
// standard output; what does not fit counted on standard error; an index
// that loads back.
TEST_F(AppCliTest, MakeIndex) {
  ASSERT_EQ(system("mkdir -p wrap/SRC/far/away"), 0);
  write_file("wrap/SRC/KBD.ASM", "; Keys\n");
  write_file("wrap/SRC/far/away/LONG.C", "x");
  write_file("wrap/\xC3\x84.C", "/* \x8E */");  // the UTF-8 of what 8Eh shows
  Outcome r = run({"--make-index", "."});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "| +++ " + std::string(strrchr(dir.c_str(), '/') + 1) +
                "\r\n"
                "| ~~~ An outline made from the files of the tree (3 files)\r\n"
                "|NOTES:\r\n"
                "| There is no FILE_ID.DIZ or README here: this outline was made from the tree.\r\n"
                "\r\n"
                "/*****************************************************************/\r\n"
                "   " +
                std::string(strrchr(dir.c_str(), '/') + 1) +
                "\r\n"
                "/*****************************************************************/\r\n"
                "/=================================================================/\r\n"
                "   " +
                std::string(strrchr(dir.c_str(), '/') + 1) +
                "\r\n"
                "/=================================================================/\r\n"
                "* \x8e.C          \x8e\r\n"
                "/*****************************************************************/\r\n"
                "   SRC\r\n"
                "/*****************************************************************/\r\n"
                "/=================================================================/\r\n"
                "   SRC\r\n"
                "/=================================================================/\r\n"
                "* SRC\\KBD.ASM  Keys\r\n"
                "/=================================================================/\r\n"
                "   SRC\\far\\away\r\n"
                "/=================================================================/\r\n"
                "; SRC\\far\\away\\LONG.C: no name of 12 characters, left out\r\n");
  EXPECT_EQ(r.err,
            "brevadok: the names are paths below ./wrap: keep the index there\n"
            "brevadok: 1 file with a path longer than a name's 12 characters: a comment line "
            "each\n");
  write_file("wrap/KORVELTA.NDX", r.out);
  r = run({"--grep", "Keys", "wrap"});
  EXPECT_EQ(r.out, "SRC\\KBD.ASM:1:; Keys\n");
  r = run({"--make-index", "missing"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "brevadok: --make-index: missing: neither a directory nor an archive\n");
}

// --view wants one regular file.
TEST_F(AppCliTest, ViewNeedsAFile) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  write_file("d/.hidden", "x\n");
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--view"}, "brevadok: --view needs the name of one FILE\n"},
      {{"--view", "a", "b"}, "brevadok: --view needs the name of one FILE\n"},
      {{"--view", "d"}, "brevadok: --view: d: not a regular file\n"},
      {{"--view", "none"}, "brevadok: --view: none: No such file or directory\n"},
      {{"--view", "d/.hidden"},
       "brevadok: --view: d/.hidden: no line of its folder's outline "
       "names it\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.args.size();
  }
}

TEST_F(AppCliTest, EarlyEndOfIndex) {
  // Where the file ends, and what the loader was reading then.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "the file is empty: an index begins with two header lines"},
      {"| +++ only one line\n",
       "the file ends after line 1: an index begins with two header lines"},
      {"a\nb\nc\n", "the file ends after line 3 without a line that begins with |NOTES:"},
      {"a\nb\n|NOTES:\n| n\n",
       "the file ends after line 4, in the notes that begin on line 3: "
       "a section must follow"},
      {"a\nb\n|NOTES:\n\nx\n",
       "the file ends after line 5 before a section (a line whose second character is *)"},
      {"a\nb\n|NOTES:\n\n/***/\n  S\n",
       "the file ends after line 6, in the header of the section that begins on line 5"},
      {"a\nb\n|NOTES:\n\n/***/\n  S\n/***/\n\n",
       "the file ends after line 8: the section that begins on line 5 has no group (a line whose "
       "second character is =)"},
      {"a\nb\n|NOTES:\n\n/***/\n  S\n/***/\n/===/\n  G\n",
       "the file ends after line 9, in the header of the group that begins on line 8"},
  };
  for (const Case& c : cases) {
    write_file("KORVELTA.NDX", c.text);
    Outcome r = run({});
    EXPECT_EQ(r.code, 255) << c.text;
    EXPECT_EQ(r.out, "Error: unexpected end of file\n");
    EXPECT_EQ(r.err, std::string("brevadok: KORVELTA.NDX: ") + c.reason + "\n");
  }
  // A line read in pieces is one line of the file.
  write_file("KORVELTA.NDX", "a\n" + std::string(600, 'b') + "\nc\n");
  EXPECT_EQ(run({}).err,
            "brevadok: KORVELTA.NDX: the file ends after line 3 without a line that begins with "
            "|NOTES:\n");
}

// A directory stands for its index: KORVELTA.NDX in any case, else the
// only .NDX; the index chosen there names the directory in messages.
TEST_F(AppCliTest, DirectoryArgument) {
  ASSERT_EQ(mkdir("coll", 0755), 0);
  write_file("coll/korvelta.ndx", "| +++ x\n");
  write_file("coll/OTHER.NDX", "| +++ y\n");
  Outcome r = run({"coll"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.out, "Error: unexpected end of file\n");
  EXPECT_EQ(r.err,
            "brevadok: coll/korvelta.ndx: the file ends after line 1: an index begins "
            "with two header lines\n");
  ASSERT_EQ(unlink("coll/korvelta.ndx"), 0);
  r = run({"coll/"});
  EXPECT_EQ(r.err,
            "brevadok: coll/OTHER.NDX: the file ends after line 1: an index begins with "
            "two header lines\n");
}

// libzip is loaded when the first archive is opened. Where it cannot be
// (missing, or a library by its name without its calls), an archive gives
// the loader's message as any unreadable index does, and a second line on
// standard error that says why; a collection in a directory never needs it.
TEST_F(AppCliTest, ArchiveLibraryMissing) {
  const std::string index = index_with_body("/*\n Sources\n/*\n/=\n All\n/=\n* A.TXT  a file\n");
  write_file("KORVELTA.NDX", index);
  write_file("A.TXT", "a\n");
  const std::vector<std::pair<std::string, std::string>> members = {{"KORVELTA.NDX", index},
                                                                    {"A.TXT", "a\n"}};
  write_file("COLL.ZIP", build_zip(members));
  // Both libraries stand under libzip's name in a folder the dynamic loader
  // searches first.
  namespace fs = std::filesystem;
  fs::create_directory("empty");
  write_file("empty/" BREVADOK_LIBZIP_SONAME, "");
  fs::create_directory("other");
  fs::copy_file(BREVADOK_OTHER_LIBRARY, "other/" BREVADOK_LIBZIP_SONAME);
  const std::string because =
      "brevadok: ZIP archives are read with " BREVADOK_LIBZIP_SONAME ", which cannot be loaded: ";
  struct Case {
    const char* folder;
    const char* arg;
    const char* loader_says;  // in the dynamic loader's message
  } cases[] = {
      {"empty", "COLL.ZIP", "file too short"},
      {"empty", "COLL.ZIP/KORVELTA.NDX", "file too short"},
      {"other", "COLL.ZIP", "undefined symbol: zip_"},
  };
  for (const Case& c : cases) {
    Outcome r = run({c.arg}, {"LD_LIBRARY_PATH=" + dir + "/" + c.folder});
    EXPECT_EQ(r.code, 255) << c.folder << " " << c.arg;
    EXPECT_EQ(r.out, std::string("Error: can't read index file ") + c.arg + "\n");
    EXPECT_EQ(r.err.rfind(because, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.loader_says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Loaded, the archive reads; without it the directory does: both get as
  // far as the terminal (none here: TERM unset).
  for (const auto& [arg, path] : {std::pair{"COLL.ZIP", ""}, std::pair{"KORVELTA.NDX", "/empty"}}) {
    Outcome r = run({arg}, {"TERM", std::string("LD_LIBRARY_PATH=") + dir + path});
    EXPECT_EQ(r.code, 255) << arg;
    EXPECT_EQ(r.out, "") << arg;
    EXPECT_EQ(r.err, "brevadok: no terminal: TERM is not set\n") << arg;
  }
}

// The other archive libraries the same way: an archive that needs one says
// which and why when it cannot be loaded. (An LZH archive is one header of a
// stored member, as the format describes it.)
TEST_F(AppCliTest, OtherArchiveLibrariesMissing) {
  const std::string index = index_with_body("/*\n Sources\n/*\n/=\n All\n/=\n* A.TXT  a file\n");
  write_file("COLL.TGZ", build_archive("ustar", "gzip", {{"KORVELTA.NDX", index}}));
  std::string lzh;
  const std::string name = "KORVELTA.NDX";
  std::string header = "-lh0-";
  auto le32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++) s += char((v >> (8 * i)) & 0xFF);
  };
  le32(header, uint32_t(index.size()));  // compressed size
  le32(header, uint32_t(index.size()));  // size
  le32(header, 0);                       // time
  header += char(0x20);                  // attribute
  header += char(0);                     // level 0
  header += char(name.size());
  header += name;
  header.append(2, '\0');  // a CRC of 0: the member ends damaged, after the whole index
  lzh += char(header.size());
  unsigned sum = 0;
  for (char c : header) sum += uint8_t(c);
  lzh += char(sum & 0xFF);
  lzh += header + index + std::string(1, '\0');
  write_file("COLL.LZH", lzh);
  namespace fs = std::filesystem;
  fs::create_directory("empty");
  write_file("empty/" BREVADOK_LHASA_SONAME, "");
  write_file("empty/" BREVADOK_LIBARCHIVE_SONAME, "");
  const struct {
    const char* arg;
    const char* because;
  } cases[] = {
      {"COLL.LZH",
       "brevadok: LZH archives are read with " BREVADOK_LHASA_SONAME ", which cannot be loaded: "},
      {"COLL.TGZ",
       "brevadok: 7z, tar, cab, RAR and ISO 9660 archives and some ZIP members are "
       "read with " BREVADOK_LIBARCHIVE_SONAME ", which cannot be loaded: "},
  };
  for (const auto& c : cases) {
    Outcome r = run({c.arg}, {"LD_LIBRARY_PATH=" + dir + "/empty"});
    EXPECT_EQ(r.code, 255) << c.arg;
    EXPECT_EQ(r.out, std::string("Error: can't read index file ") + c.arg + "\n");
    EXPECT_EQ(r.err.rfind(c.because, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("file too short"), std::string::npos) << r.err;
    // With the library, the archive reads as far as the terminal.
    r = run({c.arg}, {"TERM"});
    EXPECT_EQ(r.err, "brevadok: no terminal: TERM is not set\n") << c.arg;
  }
}

// A ZIP member of a method only libarchive reads (LZMA) names libarchive
// and the loader's message when it cannot be loaded, not the method.
TEST_F(AppCliTest, ZipMemberOfALibraryThatCannotBeLoaded) {
  const std::string index = index_with_body("/*\n Sources\n/*\n/=\n All\n/=\n* LZMA.C  a file\n");
  RawZipMember ndx;
  ndx.name = "KORVELTA.NDX";
  ndx.plain = index;
  RawZipMember lzma;
  lzma.name = "LZMA.C";
  lzma.plain = "text\n";
  lzma.method = 14;
  lzma.data = "not read";
  write_file("COLL.ZIP", raw_zip({ndx, lzma}));
  namespace fs = std::filesystem;
  fs::create_directory("empty");
  write_file("empty/" BREVADOK_LIBARCHIVE_SONAME, "");
  Outcome r = run({"--cat", "LZMA.C", "COLL.ZIP"}, {"LD_LIBRARY_PATH=" + dir + "/empty"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(
      r.err.rfind("brevadok: LZMA.C: 7z, tar, cab, RAR and ISO 9660 archives and some ZIP "
                  "members are read with " BREVADOK_LIBARCHIVE_SONAME ", which cannot be loaded: ",
                  0),
      0u)
      << r.err;
  EXPECT_NE(r.err.find("file too short"), std::string::npos) << r.err;
}

}  // namespace
