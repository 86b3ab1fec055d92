#pragma once
// One JSON object of strings, numbers and literals, as ctags writes a tag
// a line: enough JSON to read that, nothing nested.
#include <string>
#include <utility>
#include <vector>

using JsonFields = std::vector<std::pair<std::string, std::string>>;

// The object's members in order, each value as text (a string unescaped,
// \u00XX as that byte; a number or a literal as written). False if s is
// not such an object (a nested value, a \u beyond 00FF, bad syntax).
bool json_flat_parse(const char* s, size_t n, JsonFields* fields);

// The value of key, or null.
const std::string* json_field(const JsonFields& fields, const char* key);
