// --cat: one file of the collection, as the viewer holds it or as stored.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_output.h"
#include "textout/text_source.h"

int run_cat(const TextArgs& args) {
  const bool utf8 = locale_is_utf8();
  std::string name;
  if (!typed_to_cp437(args.operand, &name, utf8)) {
    fprintf(stderr, "brevadok: --cat: the name has a character that code page 437 lacks\n");
    return 1;
  }
  load_text_collection(args.collection);
  SourceFound found;
  ByteSource* source = open_source_found(name.c_str(), &found);
  // A file that is there but cannot be read is trouble, as for grep.
  if (source == nullptr) {
    if (!args.no_messages)
      fprintf(stderr, "brevadok: %s: %s\n", err_form(args.operand).c_str(),
              err_form(source_miss_text(found)).c_str());
    return found.miss == SOURCE_UNREADABLE ? TEXT_EXIT_TROUBLE : 1;
  }
  out_begin(stream_form(STDOUT_FILENO));
  if (args.raw) {
    char buffer[64 * 1024];
    long got;
    while ((got = byte_source_read(source, buffer, sizeof buffer)) > 0)
      out_bytes(buffer, size_t(got));
    byte_source_close(source);
    if (got < 0) {
      out_flush();
      if (!args.no_messages)
        fprintf(stderr, "brevadok: %s: %s\n", err_form(args.operand).c_str(),
                got == BYTE_SOURCE_DAMAGED ? DAMAGED_MEMBER_TEXT : "read error");
      return TEXT_EXIT_TROUBLE;
    }
  } else {
    load_viewer_text(source);
    write_viewer_text();
    if (viewer_damaged()) {
      out_flush();
      if (!args.no_messages)
        fprintf(stderr, "brevadok: %s: %s\n", err_form(args.operand).c_str(), DAMAGED_MEMBER_TEXT);
      return TEXT_EXIT_TROUBLE;
    }
  }
  return out_flush() ? 0 : TEXT_EXIT_TROUBLE;
}
