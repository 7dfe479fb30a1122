/*
 * Works out how many threads a run takes by default: the CPUs in the process's affinity mask,
 * lowered to its control group's CPU quota where there is one, then held between 1 and
 * kMostDefaultThreads. The quota is read as text, first from the files of cgroup v2 and then from
 * those of v1, whose two values are joined into the v2 form so that CpusOfQuota serves both. A
 * file that cannot be read gives empty text, and the search moves on.
 */
#include "tasks/run/ThreadCount.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace ortava {
namespace {

std::optional<long long> NumberOf(std::string_view text) {
  // The whole text must be a number: "max" or trailing characters give nothing, which CpusOfQuota
  // takes as no quota.
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The process's own control group: its path in cgroup v2 ("0::/path"), or
// in the v1 hierarchy that holds the cpu controller.
std::string CgroupPath(bool version2) {
  std::ifstream groups("/proc/self/cgroup");
  for (std::string line; std::getline(groups, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    // Whole names between commas are matched, so "cpu,cpuacct" counts but "cpuset" does not.
    const bool cpu = controllers == "cpu" || controllers.starts_with("cpu,") ||
                     controllers.find(",cpu,") != std::string::npos || controllers.ends_with(",cpu");
    if (version2 ? line.starts_with("0::") : cpu) return line.substr(second + 1);
  }
  return "/";
}

// The quota of the process's control group, in CPUs, where it has one.
std::optional<std::size_t> QuotaCpus() {
  for (const std::string& group : {CgroupPath(true), std::string("/")}) {
    std::string cpuMax = FileText("/sys/fs/cgroup" + group + "/cpu.max");
    // The first file with text decides, even one that says "max".
    if (!cpuMax.empty()) return CpusOfQuota(cpuMax);
  }
  for (const std::string& group : {CgroupPath(false), std::string("/")}) {
    const std::string base = "/sys/fs/cgroup/cpu" + group;
    std::string quota = FileText(base + "/cpu.cfs_quota_us"), period = FileText(base + "/cpu.cfs_period_us");
    if (quota.empty() || period.empty()) continue;
    while (!quota.empty() && quota.back() == '\n') quota.pop_back();
    if (quota == "-1") return std::nullopt;
    return CpusOfQuota(quota + " " + period);
  }
  return std::nullopt;
}

std::size_t AffinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // hardware_concurrency may return 0; the clamp in DefaultThreadCount turns that into 1.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
  return std::size_t(CPU_COUNT(&set));
}

}  // namespace

std::optional<std::size_t> CpusOfQuota(std::string_view cpuMax) {
  while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<long long> quota = NumberOf(cpuMax.substr(0, blank));
  const std::optional<long long> period = NumberOf(cpuMax.substr(blank + 1));
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;  // "max": no quota
  // "150000 100000" gives 249999 / 100000 = 2, so a part of a CPU counts as a whole one.
  return std::size_t((*quota + *period - 1) / *period);
}

std::size_t DefaultThreadCount() {
  std::size_t cpus = AffinityCpus();
  if (std::optional<std::size_t> quota = QuotaCpus()) cpus = std::min(cpus, *quota);
  return std::clamp<std::size_t>(cpus, 1, kMostDefaultThreads);
}

}  // namespace ortava
