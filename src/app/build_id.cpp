/*
 * Turns the GNU build id note of the running program into lowercase hex, two digits a byte.
 * dl_iterate_phdr hands find_note the first loaded object; it walks the PT_NOTE segments and
 * appends to the string passed through the data pointer, which stays empty when no note matches.
 */
#include "app/build_id.h"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstring>

namespace app {
namespace {

int find_note(dl_phdr_info* info, std::size_t, void* data) {
    auto& out = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) n;
            std::memcpy(&n, p, sizeof n);
            const unsigned char* name = p + sizeof n;
            // Name and descriptor are each padded to 4 bytes: a 5-byte name takes up 8, a 4-byte
            // one ("GNU" and its NUL) stays 4.
            const unsigned char* desc = name + ((n.n_namesz + 3u) & ~3u);
            if (desc + n.n_descsz > end) break;
            if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                char hex[3];
                for (std::size_t k = 0; k < n.n_descsz; ++k) {
                    std::snprintf(hex, sizeof hex, "%02x", desc[k]);
                    out += hex;
                }
                return 1;
            }
            p = desc + ((n.n_descsz + 3u) & ~3u);
        }
    }
    return 1;  // the first object listed is the executable itself: stop there
}

}  // namespace

std::string executable_build_id() {
    std::string id;
    dl_iterate_phdr(find_note, &id);
    return id;
}

}  // namespace app
