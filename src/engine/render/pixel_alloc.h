#pragma once
// Large pixel and coverage buffers are mapped from the system page by page and returned to
// it when freed. The heap would keep them: once one such block is freed the allocator raises
// its own threshold and serves the next ones from the heap, where a thread that drew a few
// pictures keeps tens of megabytes resident it will not use again.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine {

namespace detail {
/// Blocks from this size up are mapped; smaller ones come from the heap.
constexpr std::size_t kMappedBytes = std::size_t{256} * 1024;
/// nullptr when the system refuses.
void* map_pages(std::size_t bytes) noexcept;
void unmap_pages(void* p, std::size_t bytes) noexcept;
}  // namespace detail

template <typename T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}  // NOLINT: rebinding keeps no state

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < detail::kMappedBytes) return std::allocator<T>().allocate(n);
        void* p = detail::map_pages(bytes);
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < detail::kMappedBytes) {
            std::allocator<T>().deallocate(p, n);
        } else {
            detail::unmap_pages(p, bytes);
        }
    }

    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

/// A vector whose large buffers go back to the system when freed.
template <typename T>
using PixelVector = std::vector<T, PixelAllocator<T>>;

}  // namespace engine
