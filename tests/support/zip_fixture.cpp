// Writing test archives with libzip into memory.
#include "support/zip_fixture.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

// A ready-made deflated stream: one block, full-flushed so that it refers
// to nothing before it, repeated, then the final empty block.
struct RepeatSource {
  std::string block;
  std::string tail;
  uint64_t count;
  uint64_t size;  // the size it claims
  uint32_t crc;
  uint64_t pos = 0;
  zip_error_t error;
};

std::string deflate_block(const std::string& data, std::string* tail) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  std::string out(data.size() + 1024, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  char end[64];
  z.next_out = reinterpret_cast<Bytef*>(end);
  z.avail_out = sizeof end;
  deflate(&z, Z_FINISH);
  tail->assign(end, sizeof end - z.avail_out);
  deflateEnd(&z);
  return out;
}

zip_int64_t repeat_source(void* user, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
  RepeatSource* s = static_cast<RepeatSource*>(user);
  const uint64_t total = s->block.size() * s->count + s->tail.size();
  switch (cmd) {
    case ZIP_SOURCE_OPEN: s->pos = 0; return 0;
    case ZIP_SOURCE_READ: {
      uint64_t done = 0;
      char* out = static_cast<char*>(data);
      while (done < length && s->pos < total) {
        const uint64_t body = s->block.size() * s->count;
        const char* from;
        uint64_t avail;
        if (s->pos < body) {
          const uint64_t in_block = s->pos % s->block.size();
          from = s->block.data() + in_block;
          avail = s->block.size() - in_block;
        } else {
          from = s->tail.data() + (s->pos - body);
          avail = total - s->pos;
        }
        const uint64_t n = std::min<uint64_t>(avail, length - done);
        memcpy(out + done, from, n);
        done += n;
        s->pos += n;
      }
      return static_cast<zip_int64_t>(done);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s->error);
      if (st == nullptr) return -1;
      zip_stat_init(st);
      st->size = s->size;
      st->comp_size = total;
      st->comp_method = ZIP_CM_DEFLATE;
      st->encryption_method = ZIP_EM_NONE;
      st->crc = s->crc;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                   ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof *st;
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
    default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

zip_source_t* repeated_member(const ZipMemberSpec& m) {
  RepeatSource* s = new RepeatSource;
  s->block = deflate_block(m.data, &s->tail);
  s->count = m.repeat;
  const uint64_t true_size = m.data.size() * m.repeat;
  s->size = m.claimed_size >= 0 ? static_cast<uint64_t>(m.claimed_size) : true_size;
  // The CRC of data repeated count times, by doubling.
  uint32_t crc = 0;
  uint32_t part = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
  z_off_t part_length = static_cast<z_off_t>(m.data.size());
  for (uint64_t n = m.repeat; n > 0; n >>= 1) {
    if (n & 1) crc = static_cast<uint32_t>(crc32_combine(crc, part, part_length));
    part = static_cast<uint32_t>(crc32_combine(part, part, part_length));
    part_length *= 2;
  }
  s->crc = crc;
  zip_error_init(&s->error);
  zip_source_t* source = zip_source_function_create(repeat_source, s, nullptr);
  if (source == nullptr) {
    zip_error_fini(&s->error);
    delete s;
  }
  return source;
}

}  // namespace

std::string build_zip(const std::vector<ZipMemberSpec>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (za == nullptr) {
    ADD_FAILURE() << "zip_open_from_source: " << zip_error_strerror(&error);
    zip_source_free(buffer);
    return "";
  }
  for (const ZipMemberSpec& m : members) {
    zip_source_t* source;
    if (m.repeat > 0) {
      source = repeated_member(m);
    } else {
      void* copy = malloc(m.data.size() + 1);
      memcpy(copy, m.data.data(), m.data.size());
      source = zip_source_buffer(za, copy, m.data.size(), 1);
    }
    const zip_int64_t index = zip_file_add(za, m.name.c_str(), source, ZIP_FL_ENC_CP437);
    if (index < 0) {
      ADD_FAILURE() << "zip_file_add " << m.name << ": " << zip_strerror(za);
      zip_source_free(source);
      continue;
    }
    const zip_uint64_t i = static_cast<zip_uint64_t>(index);
    if (m.repeat == 0) {
      zip_set_file_compression(za, i, m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, m.unix_mode << 16);
    zip_file_set_mtime(za, i, 315532800 + 86400, 0);  // the same bytes every run
    if (m.encrypt && zip_file_set_encryption(za, i, ZIP_EM_AES_256, "secret") != 0) {
      ADD_FAILURE() << "zip_file_set_encryption: " << zip_strerror(za);
    }
  }
  if (zip_close(za) != 0) {
    ADD_FAILURE() << "zip_close: " << zip_strerror(za);
    zip_discard(za);
    zip_source_free(buffer);
    return "";
  }
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(st.size);
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
      ADD_FAILURE() << "reading the archive back";
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

std::string build_zip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<ZipMemberSpec> specs;
  for (const auto& [name, data] : members) {
    ZipMemberSpec m;
    m.name = name;
    m.data = data;
    specs.push_back(m);
  }
  return build_zip(specs);
}

size_t central_header(const std::string& zip, const std::string& name) {
  const std::string signature = "PK\x01\x02";
  for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4)) {
    if (at + 46 > zip.size()) break;
    const size_t length = uint8_t(zip[at + 28]) | size_t(uint8_t(zip[at + 29])) << 8;
    if (zip.compare(at + 46, length, name) == 0 && length == name.size()) return at;
  }
  return std::string::npos;
}

std::string build_zip_with_bad_crc(const std::vector<ZipMemberSpec>& members,
                                   const std::string& damaged) {
  std::string zip = build_zip(members);
  const size_t at = central_header(zip, damaged);
  EXPECT_NE(at, std::string::npos) << damaged;
  if (at != std::string::npos) zip[at + 16] = char(zip[at + 16] ^ 1);
  return zip;
}

void patch_le(std::string& zip, size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; i++) zip[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

void patch_bytes(std::string& zip, const std::string& from, const std::string& to) {
  for (size_t at = zip.find(from); at != std::string::npos; at = zip.find(from, at + to.size())) {
    zip.replace(at, from.size(), to);
  }
}
