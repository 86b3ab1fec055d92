// Telling ARJ, ARC and ZOO archives by their first bytes, and refusing them.
#include "collection/unread_archives.h"

#include <cstring>

namespace {

// ARJ: the header mark 60h EAh, then a basic header of 1 to 2600 bytes.
int arj_recognise(const FileHead& h) {
  if (h.length < 4 || h.bytes[0] != 0x60 || h.bytes[1] != 0xEA) return 0;
  const unsigned size = h.bytes[2] | h.bytes[3] << 8;
  return size > 0 && size <= 2600 ? RECOGNISED_AT_START : 0;
}

// ARC: a 1Ah mark, a method from 1 to 9 (or 20h to 7Fh for the later
// archivers' extensions), then a member name of up to 12 characters ended by
// a NUL within its 13 bytes.
int arc_recognise(const FileHead& h) {
  if (h.length < 29 || h.bytes[0] != 0x1A) return 0;
  const unsigned method = h.bytes[1];
  if (!((method >= 1 && method <= 9) || (method >= 0x14 && method <= 0x7F))) return 0;
  const void* end = memchr(h.bytes + 2, '\0', 13);
  if (end == nullptr || end == h.bytes + 2) return 0;
  for (const unsigned char* p = h.bytes + 2; p < end; ++p) {
    if (*p <= ' ' || *p == 0x7F) return 0;
  }
  return RECOGNISED_AT_START;
}

// ZOO: a text that begins "ZOO ", and the archive's mark FDC4A7DCh at 20.
int zoo_recognise(const FileHead& h) {
  return h.length >= 24 && memcmp(h.bytes, "ZOO ", 4) == 0 &&
                 memcmp(h.bytes + 20, "\xDC\xA7\xC4\xFD", 4) == 0
             ? RECOGNISED_AT_START
             : 0;
}

Archive* arj_open(const char*, const char** problem) {
  *problem = "ARJ archives are not read";
  return nullptr;
}
Archive* arc_open(const char*, const char** problem) {
  *problem = "ARC archives are not read";
  return nullptr;
}
Archive* zoo_open(const char*, const char** problem) {
  *problem = "ZOO archives are not read";
  return nullptr;
}

// Never reached: an unread archive is never opened.
bool no_list(Archive*, MemberVisit, void*) { return false; }
ByteSource* no_member(Archive*, uint64_t, const char**) { return nullptr; }
void no_release(Archive*) {}

}  // namespace

const ArchiveOps arj_archive_ops = {"ARJ",     arj_recognise, arj_open, no_list, nullptr,
                                    no_member, no_release,    nullptr,  false,   false};
const ArchiveOps arc_archive_ops = {"ARC",     arc_recognise, arc_open, no_list, nullptr,
                                    no_member, no_release,    nullptr,  false,   false};
const ArchiveOps zoo_archive_ops = {"ZOO",     zoo_recognise, zoo_open, no_list, nullptr,
                                    no_member, no_release,    nullptr,  false,   false};
