#pragma once
// ZIP archives for tests, written with libzip into memory: plain members,
// members of any kind (external attributes), encrypted members, and members
// whose deflated stream is given ready-made, so that one that inflates to
// gigabytes, or one whose stored size lies, costs no compressing. Hostile
// archives are then made by patching the bytes (see patch_central).
#include <cstdint>
#include <string>
#include <vector>

struct ZipMemberSpec {
  std::string name;  // as stored (raw bytes; a NUL byte is patched in later)
  std::string data;
  bool deflate = true;
  uint32_t unix_mode = 0100644;  // the file type and mode in the external attributes
  bool encrypt = false;          // AES-256 with a password
  // When not zero: the member's deflated stream is data repeated this many
  // times, ready-made, and its stored size is claimed_size (-1: the true one).
  uint64_t repeat = 0;
  int64_t claimed_size = -1;
};

// The archive's bytes; fails the test (and returns "") if libzip cannot write it.
std::string build_zip(const std::vector<ZipMemberSpec>& members);

// Convenience: plain deflated members from (name, data) pairs.
std::string build_zip(const std::vector<std::pair<std::string, std::string>>& members);

// Offset of the central directory header of the member named name, or
// std::string::npos.
size_t central_header(const std::string& zip, const std::string& name);
// The archive of members (as build_zip) with the CRC that the central
// directory gives for the member named damaged changed: it reads as its
// data and then damaged.
std::string build_zip_with_bad_crc(const std::vector<ZipMemberSpec>& members,
                                   const std::string& damaged);
// Writes a little-endian value of size bytes (2 or 4) at offset.
void patch_le(std::string& zip, size_t offset, uint32_t value, int size);
// Replaces every occurrence of from with to (same length) in the archive's
// bytes: names in the local and the central headers alike.
void patch_bytes(std::string& zip, const std::string& from, const std::string& to);
