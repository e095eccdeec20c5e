// The machine's figures on Linux: memory from the kernel's memory figures,
// narrowed by the process's own limits; the kernel version; the file
// system of the current directory.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal_parts.h"

namespace platform {

namespace {

// A "Name:   123 kB" figure of /proc/meminfo or /proc/self/status, in bytes.
std::uint64_t kb_figure(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        std::uint64_t kb = 0;
        if (fields >> kb) return kb * 1024;
        return 0;
    }
    return 0;
}

// A one-number file of the cgroup file system; 0 when absent or "max".
std::uint64_t cgroup_figure(const char* file) {
    std::ifstream in(file);
    std::uint64_t v = 0;
    if (in >> v) return v;
    return 0;
}

// Room left under a resource limit for a process that already uses used.
std::uint64_t room_under(int resource, std::uint64_t used, std::uint64_t room) {
    rlimit lim{};
    if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return room;
    std::uint64_t limit = lim.rlim_cur;
    return std::min(room, limit > used ? limit - used : 0);
}

// The drive letter of the current directory's file system: C: is the file
// system of "/", the others take D: .. Z: in the order of the mount table.
std::string drive_letter() {
    struct stat here {}, root {};
    if (stat(".", &here) != 0 || stat("/", &root) != 0 || here.st_dev == root.st_dev) return "C";
    std::ifstream mounts("/proc/self/mounts");
    std::string device, mount_point, rest;
    std::vector<dev_t> seen{root.st_dev};
    while (mounts >> device >> mount_point && std::getline(mounts, rest)) {
        struct stat m {};
        if (stat(mount_point.c_str(), &m) != 0) continue;
        if (std::find(seen.begin(), seen.end(), m.st_dev) != seen.end()) continue;
        seen.push_back(m.st_dev);
        if (m.st_dev == here.st_dev) break;
    }
    if (seen.back() != here.st_dev) return "C";
    size_t index = seen.size() - 1;  // 1 for the first file system after "/"
    return std::string(1, static_cast<char>('C' + std::min<size_t>(index, 'Z' - 'C')));
}

}  // namespace

system_figures read_system_figures() {
    system_figures f;
    f.total_memory_bytes = kb_figure("/proc/meminfo", "MemTotal");
    std::uint64_t available = kb_figure("/proc/meminfo", "MemAvailable");
    if (available == 0) available = kb_figure("/proc/meminfo", "MemFree");
    // A container's memory limit is the machine this process really has.
    std::uint64_t cg_max = cgroup_figure("/sys/fs/cgroup/memory.max");
    if (cg_max > 0) {
        std::uint64_t cg_used = cgroup_figure("/sys/fs/cgroup/memory.current");
        f.total_memory_bytes = std::min(f.total_memory_bytes, cg_max);
        available = std::min(available, cg_max > cg_used ? cg_max - cg_used : 0);
    }
    available = room_under(RLIMIT_AS, kb_figure("/proc/self/status", "VmSize"), available);
    available = room_under(RLIMIT_DATA, kb_figure("/proc/self/status", "VmData"), available);
    f.free_memory_bytes = available;

    utsname u{};
    if (uname(&u) == 0) std::sscanf(u.release, "%d.%d", &f.os_major, &f.os_minor);

    f.drive_name = drive_letter();
    struct statvfs fs {};
    if (statvfs(".", &fs) == 0) {
        f.drive_free_bytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
        f.drive_total_bytes = static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize;
    }
    f.coprocessor = true;  // every processor Linux runs on does floating point
    return f;
}

}  // namespace platform
