#pragma once
// The scr_ console library: video access and screen geometry, multitasker
// detection and time-slice release, text output and region operations,
// keyboard and cursor. It talks to the PC only through the BIOS data area,
// the video memory and INT n (pc/). Columns and rows count from 1 everywhere
// but scr_cell_addr.
#include <cstdint>

// ---- Video access and screen geometry --------------------------------------

struct VideoState {
  uint8_t attr;       // attribute of the cell under the cursor
  uint8_t mode;       // video mode
  uint8_t rows;       // text rows
  uint8_t cols;       // text columns
  uint8_t cur_row;    // cursor row, from 1
  uint8_t cur_col;    // cursor column, from 1
  uint8_t cur_start;  // first scan line of the cursor
  uint8_t cur_end;    // last scan line of the cursor
};

// A cell's address in the real-mode address space: its character byte;
// the attribute is the next byte.
struct CellAddr {
  uint16_t seg;
  uint16_t off;
};

extern VideoState scr_saved_state;
extern uint8_t scr_attr;

uint8_t scr_video_mode();
int scr_is_colour();
void scr_set_mode(uint8_t mode);
uint8_t scr_cols();
uint8_t scr_rows();
uint16_t scr_page_size();
uint8_t scr_cursor_col();
uint8_t scr_cursor_row();
uint16_t scr_video_segment(uint16_t seg);
CellAddr scr_cell_addr(uint8_t col0, uint8_t row0);
void scr_get_state(VideoState* state);
void scr_save_state();
void scr_restore_state();
void scr_set_attr(uint8_t attr);

// ---- Multitasker detection and time-slice release --------------------------

constexpr int16_t MT_OFF = -1;
constexpr int16_t MT_DOS = 0;
constexpr int16_t MT_OS2 = 1;
constexpr int16_t MT_WINDOWS = 2;
constexpr int16_t MT_DESQVIEW = 3;
constexpr int16_t MT_DOUBLEDOS = 4;
constexpr int16_t MT_NETWARE = 5;

extern int16_t scr_mt_kind;

int16_t scr_detect_multitasker();
void scr_release_slice();

// ---- Text output and region operations -------------------------------------

constexpr int SCR_PRINT_MAX = 512;  // bytes of a print operation's buffer

// Top-left, horizontal, top-right, vertical, bottom-left, bottom-right, NUL.
struct FrameSet {
  char chars[7];
};
extern const FrameSet scr_frame_blank;
extern const FrameSet scr_frame_single;
extern const FrameSet scr_frame_double;

void scr_put_cell(uint8_t col, uint8_t row, uint8_t attr, uint8_t ch);
void scr_put_char(uint8_t col, uint8_t row, uint8_t ch);
void scr_put_attr(uint8_t col, uint8_t row, uint8_t attr);
uint8_t scr_get_char(uint8_t col, uint8_t row);
uint8_t scr_get_attr(uint8_t col, uint8_t row);
void scr_get_cell(uint8_t col, uint8_t row, uint8_t* attr, uint8_t* ch);
void scr_write_attr(uint8_t col, uint8_t row, uint8_t attr, const char* text);
void scr_write(uint8_t col, uint8_t row, const char* text);

void scr_print_at(uint8_t col, uint8_t row, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void scr_print_at_attr(uint8_t col, uint8_t row, uint8_t attr, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void scr_print_centred(uint8_t row, const char* format, ...) __attribute__((format(printf, 2, 3)));
void scr_print_centred_attr(uint8_t row, uint8_t attr, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void scr_print_between(uint8_t left, uint8_t right, uint8_t row, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void scr_print_between_attr(uint8_t left, uint8_t right, uint8_t row, uint8_t attr,
                            const char* format, ...) __attribute__((format(printf, 5, 6)));

void scr_clear_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr);
void scr_fill_attr(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr);
void scr_blank_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void scr_fill_char(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t ch);

void scr_clear_screen(uint8_t attr);
void scr_clear_row(uint8_t row, uint8_t attr);
void scr_clear_eol(uint8_t row, uint8_t attr);
void scr_fill_attr_screen(uint8_t attr);
void scr_fill_attr_row(uint8_t row, uint8_t attr);
void scr_fill_attr_eol(uint8_t row, uint8_t attr);
void scr_blank_screen();
void scr_blank_row(uint8_t row);
void scr_blank_eol(uint8_t row);
void scr_fill_char_screen(uint8_t ch);
void scr_fill_char_row(uint8_t row, uint8_t ch);
void scr_fill_char_eol(uint8_t row, uint8_t ch);
void scr_cls();
void scr_cls_eol();

void scr_hline(uint8_t left, uint8_t right, uint8_t row, uint8_t attr, uint8_t ch);
void scr_vline(uint8_t top, uint8_t bottom, uint8_t col, uint8_t attr, uint8_t ch);
void scr_box(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr,
             const FrameSet* frame);
void scr_save_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer);
void scr_restore_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                        const uint8_t* buffer);

// ---- Keyboard and cursor ----------------------------------------------------

constexpr uint16_t KEY_BACKSPACE = 0x0008;
constexpr uint16_t KEY_ENTER = 0x000D;
constexpr uint16_t KEY_ESC = 0x001B;
constexpr uint16_t KEY_ALT_X = 0x2D00;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_F4 = 0x3E00;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_DEL = 0x5300;
// No keyboard has scan code FFh: the host gives it when the screen's size
// has changed, and the BIOS geometry shows the new size from then on.
constexpr uint16_t KEY_RESIZE = 0xFF00;

// No keyboard has scan code FEh either: the host gives it for each mouse
// event, at its place among the keys; scr_read_mouse then tells what it was.
constexpr uint16_t KEY_MOUSE = 0xFE00;

constexpr int16_t CURSOR_HIDDEN = 0;
constexpr int16_t CURSOR_NORMAL = 1;
constexpr int16_t CURSOR_HALF = 2;
constexpr int16_t CURSOR_BLOCK = 3;

extern uint16_t scr_poll_count;

int scr_key_ready();
uint16_t scr_read_key();
void scr_read_key_raw(uint8_t* scan, uint8_t* ch);
void scr_goto(uint8_t col, uint8_t row);
void scr_set_cursor(uint8_t first, uint8_t last);
void scr_get_cursor(uint8_t* first, uint8_t* last);
void scr_cursor_shape(int16_t shape);

// ---- Mouse -------------------------------------------------------------------

// What a mouse event was: any of these bits.
constexpr uint16_t MOUSE_EVENT_MOVED = 0x0001;
constexpr uint16_t MOUSE_EVENT_LEFT_DOWN = 0x0002;
constexpr uint16_t MOUSE_EVENT_LEFT_UP = 0x0004;
constexpr uint16_t MOUSE_EVENT_RIGHT_DOWN = 0x0008;
constexpr uint16_t MOUSE_EVENT_RIGHT_UP = 0x0010;
constexpr uint16_t MOUSE_EVENT_MIDDLE_DOWN = 0x0020;
constexpr uint16_t MOUSE_EVENT_MIDDLE_UP = 0x0040;
constexpr uint16_t MOUSE_EVENT_WHEEL = 0x0080;
// With a press: the second of a double click (the host tells it by the time
// between the presses).
constexpr uint16_t MOUSE_EVENT_DOUBLE = 0x0100;
// The buttons held.
constexpr uint8_t MOUSE_BUTTON_LEFT = 0x01;
constexpr uint8_t MOUSE_BUTTON_RIGHT = 0x02;
constexpr uint8_t MOUSE_BUTTON_MIDDLE = 0x04;

struct ScrMouse {
  uint16_t events;  // MOUSE_EVENT_ bits
  uint8_t buttons;  // MOUSE_BUTTON_ bits held after it
  int8_t wheel;     // steps: negative up, positive down
  uint16_t col;     // the cell, from 1
  uint16_t row;
};

// The event of the last KEY_MOUSE read (INT 33h).
void scr_read_mouse(ScrMouse* mouse);
// The driver's cursor shown (INT 33h AX=0001h) or hidden (AX=0002h): what
// a program wants the mouse for. A terminal host sends mouse reports only
// while it is shown.
void scr_mouse_show();
void scr_mouse_hide();

// Puts the library's globals (the saved video state, the current attribute,
// the multitasker kind, the poll counter) back to their start values.
void scr_reset_globals();
