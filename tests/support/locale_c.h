#pragma once
// LC_ALL set to C while the object lives (the text commands then write the
// stored bytes, a tab as a tab), and put back as it was after.
#include <cstdlib>
#include <string>

class LocaleC {
 public:
  LocaleC() {
    const char* lc = getenv("LC_ALL");
    had_ = lc != nullptr;
    if (had_) saved_ = lc;
    setenv("LC_ALL", "C", 1);
  }
  ~LocaleC() {
    if (had_)
      setenv("LC_ALL", saved_.c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  LocaleC(const LocaleC&) = delete;
  LocaleC& operator=(const LocaleC&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};
