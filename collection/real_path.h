#pragma once
// Where a path leads once every link is followed, and whether that lies
// inside a folder: the one test that keeps what the collection opens inside
// it.
#include <string>

// The absolute path with every link followed; empty if there is none.
std::string real_path(const std::string& path);
// Whether real (a real_path) is root itself or lies below it.
bool real_path_inside(const std::string& real, const std::string& root);
