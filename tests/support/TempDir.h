#pragma once
// A fresh directory for one test, removed with everything in it when the test ends. The
// one temporary-directory helper of the tests: the scenario runner's scratch and data
// directories, the save tests' data directory and the game scene fixture use it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mftest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "mf-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    _path = made;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return _path; }
  // The path of `name` inside the directory.
  std::string File(const std::string& name) const { return _path + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }

 private:
  std::string _path;
};

}  // namespace mftest
