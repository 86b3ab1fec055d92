// The sample collection that `make run` opens shows what it promises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "support/index_fixture.h"

namespace {

class ExamplesTest : public TempDirTest {};

TEST_F(ExamplesTest, SampleCollectionLoadsAndShowsBothMarkers) {
  std::string index = std::string(BREVADOK_SOURCE_DIR) + "/examples/KORVELTA.NDX";
  LoadResult r = try_load_index(index.c_str());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_SECTIONS),
            (std::vector<std::string>{"Strings", "Numbers and checksums", "Searching and sorting",
                                      "Documents"}));
  EXPECT_EQ(window_table[WIN_GROUPS].count, 6);  // the "Files deleted" group is not among them
  std::vector<std::string> missing, truncated;
  const Window& files = window_table[WIN_FILES];
  for (int16_t i = 0; i < files.count; ++i) {
    if (files.owner[i] != -1) continue;
    if (!load_viewer_file(i)) missing.push_back(viewer_name);
    const Window& v = window_table[WIN_VIEWER];
    if (v.count > 0 && v.lines[v.count - 1] == truncated_marker) truncated.push_back(viewer_name);
  }
  EXPECT_EQ(missing, std::vector<std::string>{"GONE.C"});
  EXPECT_EQ(truncated, std::vector<std::string>{"BIGTABLE.C"});
}

}  // namespace
