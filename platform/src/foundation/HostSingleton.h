#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace rask::host {

// Storage for a host registry that is never destroyed: registries must outlive the static objects of
// every add-in, which may unregister from them during their own static destruction.
template <typename T>
class NeverDestroyed
{
public:
    template <typename... Args>
    explicit NeverDestroyed(Args&&... args)
    {
        ::new (static_cast<void*>(&m_storage)) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;
    T& get() noexcept { return *std::launder(reinterpret_cast<T*>(&m_storage)); }
    T* operator->() noexcept { return &get(); }

private:
    std::aligned_storage_t<sizeof(T), alignof(T)> m_storage;
};

} // namespace rask::host
