#include "RunFixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ortava::testing {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ortava-run-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::filesystem::canonical(pattern);  // messages name real paths
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteModelFile(const std::filesystem::path& file, const ModelPattern& pattern, std::size_t values) {
  constexpr int kColumns = 1201;
  std::string bytes;
  bytes.reserve(values * 4);
  for (std::size_t i = 0; i < values; ++i) {
    auto value = std::uint32_t(pattern(int(i / kColumns), int(i % kColumns)));
    for (int shift = 0; shift < 32; shift += 8) bytes += char((value >> shift) & 0xFF);  // little-endian
  }
  WriteFile(file, bytes);
}

void WriteConstantModel(const std::filesystem::path& file, std::int32_t value) {
  WriteModelFile(file, [value](int, int) { return value; });
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      entries[name] = ReadFile(entry.path());
    }
  }
  return entries;
}

void RecordingServices::StepProgress() {
  if (calls.empty() || calls.back() != "load") calls.push_back("load");
  ++steps;
}

bool RecordingServices::IsTaskEnabled(int task) {
  calls.push_back("enabled " + std::to_string(task));
  return enabled.at(task - 1);
}

}  // namespace ortava::testing
