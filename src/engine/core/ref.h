#pragma once
// Checkable references: a Ref never dangles. Objects and components carry a life token that
// is cleared when they are destroyed; a Ref to a destroyed thing reads as empty.
#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* ptr, std::weak_ptr<LifeToken> token) : ptr_(ptr), token_(std::move(token)) {}
    template <typename U>
    Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor): derived-to-base
        : ptr_(other.raw_unchecked()), token_(other.token()) {}

    T* get() const {
        if (ptr_ == nullptr) return nullptr;
        auto t = token_.lock();
        return (t && t->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    T* raw_unchecked() const { return ptr_; }
    const std::weak_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
