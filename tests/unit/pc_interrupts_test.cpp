// Tests of the interrupt services and the BIOS data area they keep.
#include <gtest/gtest.h>

#include <vector>

#include "pc/interrupts.h"
#include "pc/memory.h"
#include "pc/mouse.h"
#include "script_host/script_host.h"

namespace {

// Records what the services tell the host besides the script host's own
// counters.
class RecordingHost : public pc::ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  std::vector<uint8_t> modes_set;
  std::vector<uint8_t> release_services;
  void video_mode_set(uint8_t mode) override { modes_set.push_back(mode); }
  void release_slice(uint8_t service) override {
    ScriptHost::release_slice(service);
    release_services.push_back(service);
  }
};

pc::Regs regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.si = 0x5151;
  r.di = 0xD1D1;
  r.es = 0xE5E5;
  return r;
}

void expect_same(const pc::Regs& a, const pc::Regs& b) {
  EXPECT_EQ(a.ax, b.ax);
  EXPECT_EQ(a.bx, b.bx);
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.dx, b.dx);
  EXPECT_EQ(a.si, b.si);
  EXPECT_EQ(a.di, b.di);
  EXPECT_EQ(a.es, b.es);
  EXPECT_EQ(a.zf, b.zf);
}

struct ModeCase {
  uint8_t mode;
  uint16_t seg;
  int cols;
  uint16_t page_size;
};

TEST(Int10SetMode, SetsTheModeClearsItsMemoryAndWritesTheGeometry) {
  const ModeCase cases[] = {
      {0, 0xB800, 40, 2048}, {1, 0xB800, 40, 2048}, {2, 0xB800, 80, 4096},
      {3, 0xB800, 80, 4096}, {7, 0xB000, 80, 4096},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(int(c.mode));
    RecordingHost host(132, 60, 3);
    pc::poke(c.seg, 0, 'x');
    pc::poke(c.seg, 1, 0x4E);
    pc::poke(c.seg, 3998, 'y');
    pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_COL, 9);
    pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_ROW, 4);
    pc::Regs r = regs(c.mode);
    pc::int86(0x10, r);
    EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_VIDEO_MODE), c.mode);
    EXPECT_EQ(pc::peekw(pc::BIOS_DATA_SEG, pc::BDA_COLUMNS), c.cols);
    EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_ROWS_MINUS_1), 24);
    EXPECT_EQ(pc::peekw(pc::BIOS_DATA_SEG, pc::BDA_PAGE_SIZE), c.page_size);
    EXPECT_EQ(pc::peek(c.seg, 0), 0x20);
    EXPECT_EQ(pc::peek(c.seg, 1), 0x07);
    EXPECT_EQ(pc::peek(c.seg, 3998), 0x20);
    EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_COL), 0);
    EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_ROW), 0);
    EXPECT_EQ(host.modes_set, std::vector<uint8_t>{c.mode});
  }
}

TEST(Int10SetMode, MonochromeLeavesColourMemoryAlone) {
  pc::ScriptHost host(80, 25, 3);
  pc::poke(pc::COLOUR_VIDEO_SEG, 0, 'x');
  pc::Regs r = regs(0x0007);
  pc::int86(0x10, r);
  EXPECT_EQ(pc::peek(pc::COLOUR_VIDEO_SEG, 0), 'x');
}

TEST(Int10SetMode, GraphicsModeKeepsTheTextGeometry) {
  pc::ScriptHost host(132, 60, 3);
  pc::Regs r = regs(0x0013);
  pc::int86(0x10, r);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_VIDEO_MODE), 0x13);
  EXPECT_EQ(pc::peekw(pc::BIOS_DATA_SEG, pc::BDA_COLUMNS), 132);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_ROWS_MINUS_1), 59);
}

TEST(Int10SetMode, HighBitKeepsVideoMemory) {
  pc::ScriptHost host(80, 25, 3);
  pc::poke(pc::COLOUR_VIDEO_SEG, 0, 'x');
  pc::Regs r = regs(0x0083);
  pc::int86(0x10, r);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_VIDEO_MODE), 3);
  EXPECT_EQ(pc::peek(pc::COLOUR_VIDEO_SEG, 0), 'x');
}

TEST(Int10Cursor, ShapeIsKeptInTheBiosAndReadBack) {
  pc::ScriptHost host;
  pc::Regs set = regs(0x0100, 0, 0x0B0D);
  pc::int86(0x10, set);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_START), 0x0B);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_END), 0x0D);
  pc::Regs get = regs(0x0300);
  pc::int86(0x10, get);
  EXPECT_EQ(get.cx, 0x0B0D);
}

TEST(Int10Cursor, PositionIsKeptPerPage) {
  pc::ScriptHost host;
  pc::Regs page0 = regs(0x0200, 0x0000, 0, 0x1804);  // row 24, column 4
  pc::Regs page3 = regs(0x0200, 0x0300, 0, 0x0102);
  pc::int86(0x10, page0);
  pc::int86(0x10, page3);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, 0x50), 4);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, 0x51), 24);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, 0x56), 2);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, 0x57), 1);

  pc::Regs get0 = regs(0x0300, 0x0000);
  pc::Regs get3 = regs(0x0300, 0x0300);
  pc::int86(0x10, get0);
  pc::int86(0x10, get3);
  EXPECT_EQ(get0.dx, 0x1804);
  EXPECT_EQ(get3.dx, 0x0102);
}

TEST(Int10Cursor, PageBeyondTheEighthIsIgnored) {
  pc::ScriptHost host;
  const uint8_t before = pc::peek(pc::BIOS_DATA_SEG, 0x60);
  pc::Regs r = regs(0x0200, 0x0800, 0, 0x0505);
  pc::int86(0x10, r);
  EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, 0x60), before);
}

TEST(Int10Shadow, OnlyDesqviewAnswers) {
  pc::ScriptHost host;
  pc::Regs plain = regs(0xFE00);
  plain.es = 0xB800;
  pc::Regs expected = plain;
  pc::int86(0x10, plain);
  expect_same(plain, expected);

  host.desqview = true;
  host.shadow_segment = 0x7123;
  pc::Regs dv = regs(0xFE00);
  dv.es = 0xB800;
  pc::int86(0x10, dv);
  EXPECT_EQ(dv.es, 0x7123);
  EXPECT_EQ(dv.di, 0);
}

TEST(Int16Keyboard, TestLeavesTheKeyAndTakeRemovesIt) {
  pc::ScriptHost host;
  pc::Regs none = regs(0x0100);
  pc::int86(0x16, none);
  EXPECT_TRUE(none.zf);

  host.push_raw(0x48, 0xE0);
  for (int i = 0; i < 2; ++i) {
    pc::Regs test = regs(0x0100);
    test.zf = true;
    pc::int86(0x16, test);
    EXPECT_FALSE(test.zf);
    EXPECT_EQ(test.ax, 0x48E0);
  }
  pc::Regs take = regs(0x0000);
  pc::int86(0x16, take);
  EXPECT_EQ(take.ax, 0x48E0);
  EXPECT_EQ(host.keys_left(), 0u);
}

struct DesqviewTestCase {
  bool present;
  uint16_t cx, dx;
  uint8_t al;
};

TEST(Int21DesqviewTest, AnsweredOnlyWithTheSignatureUnderDesqview) {
  const DesqviewTestCase cases[] = {
      {true, 0x4445, 0x5351, 0x00},
      {false, 0x4445, 0x5351, 0xFF},
      {true, 0x07C8, 0x0101, 0xFF},
  };
  for (const DesqviewTestCase& c : cases) {
    pc::ScriptHost host;
    host.desqview = c.present;
    pc::Regs r = regs(0x2B01, 0x1111, c.cx, c.dx);
    pc::int86(0x21, r);
    EXPECT_EQ(r.al(), c.al);
    EXPECT_EQ(r.bx, 0x1111);
    EXPECT_EQ(r.cx, c.cx);
    EXPECT_EQ(r.dx, c.dx);
  }
}

TEST(Int21DosVersion, MajorInAlAndTheOthersCleared) {
  pc::ScriptHost host;
  host.dos_major = 20;
  pc::Regs r = regs(0x30FF, 0x1111, 0x2222, 0x3333);
  pc::int86(0x21, r);
  EXPECT_EQ(r.ax, 0x0014);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0x3333);
}

TEST(Int2FWindowsTest, AnswersOnlyUnderWindows) {
  pc::ScriptHost host;
  pc::Regs plain = regs(0x160A, 0x1111, 0x2222, 0x3333);
  pc::Regs expected = plain;
  pc::int86(0x2F, plain);
  expect_same(plain, expected);

  host.windows = true;
  pc::Regs win = regs(0x160A, 0x1111, 0x2222, 0x3333);
  pc::int86(0x2F, win);
  EXPECT_EQ(win.ax, 0);
  EXPECT_EQ(win.bx, 0x030A);
  EXPECT_EQ(win.cx, 0x2222);
  EXPECT_EQ(win.dx, 0x3333);
}

struct ReleaseCase {
  uint8_t n;
  uint16_t ax, bx;
  bool releases;
};

TEST(ReleaseServices, EachCallReachesTheHostWithItsService) {
  const ReleaseCase cases[] = {
      {0x28, 0x0000, 0x0000, true},  {0x2F, 0x1680, 0x0000, true},  {0x15, 0x1000, 0x0000, true},
      {0x21, 0xEE01, 0x0000, true},  {0x7A, 0x0000, 0x000A, true},  {0x2F, 0x1681, 0x0000, false},
      {0x15, 0x1001, 0x0000, false}, {0x21, 0xEE02, 0x0000, false}, {0x7A, 0x0000, 0x000B, false},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.n) << " " << c.ax << " " << c.bx);
    RecordingHost host;
    pc::Regs r = regs(c.ax, c.bx);
    pc::Regs expected = r;
    pc::int86(c.n, r);
    expect_same(r, expected);
    if (c.releases)
      EXPECT_EQ(host.release_services, std::vector<uint8_t>{c.n});
    else
      EXPECT_TRUE(host.release_services.empty());
  }
}

pc::MouseEvent mouse_event(uint16_t events, uint8_t buttons, int8_t wheel, uint16_t col,
                           uint16_t row) {
  pc::MouseEvent e;
  e.events = events;
  e.buttons = buttons;
  e.wheel = wheel;
  e.col = col;
  e.row = row;
  return e;
}

// Each event is a key among the keys; taking it makes it the driver's
// state, which AX=0003h and AX=00E0h report in eight pixels to a cell.
TEST(Int33Mouse, AnEventIsTheStateOnceItsKeyIsTaken) {
  pc::ScriptHost host;
  pc::Regs r = regs(0x0000);
  pc::int86(0x33, r);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  host.push_mouse(mouse_event(pc::MOUSE_LEFT_DOWN, pc::MOUSE_LEFT, 0, 9, 4));
  host.push_raw(0x1E, 'a');
  host.push_mouse(mouse_event(pc::MOUSE_WHEEL, 0, 1, 2, 3));
  host.push_mouse(mouse_event(pc::MOUSE_WHEEL, 0, 1, 2, 3));

  r = regs(0x00E0);
  pc::int86(0x33, r);
  EXPECT_EQ(r.ax, 0) << "an event not taken yet is no state";
  r = regs(0x0100);
  pc::int86(0x16, r);
  EXPECT_EQ(r.ax, 0xFE00);
  r = regs(0x0000);
  pc::int86(0x16, r);
  EXPECT_EQ(r.ax, 0xFE00);
  r = regs(0x00E0);
  pc::int86(0x33, r);
  EXPECT_EQ(r.ax, pc::MOUSE_LEFT_DOWN);
  EXPECT_EQ(r.bx, pc::MOUSE_LEFT);
  EXPECT_EQ(r.cx, 72);
  EXPECT_EQ(r.dx, 32);
  EXPECT_EQ(r.si, 0x5151);

  r = regs(0x0000);
  pc::int86(0x16, r);
  EXPECT_EQ(r.ax, 0x1E61);
  for (int i = 0; i < 2; ++i) {
    r = regs(0x0000);
    pc::int86(0x16, r);
    EXPECT_EQ(r.ax, 0xFE00);
  }
  r = regs(0x00E0);
  pc::int86(0x33, r);
  EXPECT_EQ(r.ax, pc::MOUSE_WHEEL);
  EXPECT_EQ(r.bx, 0x0100);  // one step down, no button
  // AX=0003h counts the wheel's steps since it was last asked.
  r = regs(0x0003);
  pc::int86(0x33, r);
  EXPECT_EQ(r.bx, 0x0200);
  EXPECT_EQ(r.cx, 16);
  EXPECT_EQ(r.dx, 24);
  r = regs(0x0003);
  pc::int86(0x33, r);
  EXPECT_EQ(r.bx, 0x0000);

  r = regs(0x0000);
  pc::int86(0x33, r);
  r = regs(0x00E0);
  pc::int86(0x33, r);
  EXPECT_EQ(r.ax | r.bx | r.cx | r.dx, 0) << "the reset clears the state";
}

TEST(PcServices, UnknownCallsChangeNothing) {
  const uint8_t numbers[] = {0x10, 0x13, 0x16, 0x21, 0x2F, 0x33};
  for (uint8_t n : numbers) {
    pc::ScriptHost host;
    host.push_raw(0x1E, 'a');
    pc::Regs r = regs(0x7777, 0x1111, 0x2222, 0x3333);
    pc::Regs expected = r;
    pc::int86(n, r);
    expect_same(r, expected);
    EXPECT_EQ(host.keys_left(), 1u);
  }
}

TEST(PcServices, TheHostSeesTheRegistersAsPassed) {
  pc::ScriptHost host;
  pc::Regs r = regs(0x30AA, 0x1111);
  pc::int86(0x21, r);
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_EQ(host.log[0].n, 0x21);
  EXPECT_EQ(host.log[0].in.ax, 0x30AA);
  EXPECT_EQ(host.log[0].in.bx, 0x1111);
}

TEST(PcServices, WithoutAHostNoKeyIsWaiting) {
  pc::set_host(nullptr);
  pc::Regs r = regs(0x0100);
  pc::int86(0x16, r);
  EXPECT_TRUE(r.zf);
}

// Showing the driver's cursor (AX=0001h) asks the host for reports, hiding
// it (AX=0002h) stops them; again and again, each time told.
TEST(Int33Mouse, ShowAndHideReachTheHost) {
  pc::ScriptHost host;
  const struct {
    uint16_t ax;
    bool reporting;
    int changes;
  } steps[] = {{0x0001, true, 1}, {0x0001, true, 1}, {0x0002, false, 2}, {0x0001, true, 3}};
  for (const auto& s : steps) {
    pc::Regs r = regs(s.ax);
    pc::int86(0x33, r);
    EXPECT_EQ(host.mouse_reporting, s.reporting) << s.ax;
    EXPECT_EQ(host.mouse_report_changes, s.changes) << s.ax;
  }
}

}  // namespace
