#pragma once

#include "rask/RaskExport.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace rask {

// Frees an owned object with the code of the module that created it.
class RASK_EXPORT DeleterBase
{
public:
    virtual ~DeleterBase();
    virtual void Delete() noexcept = 0;
};

template <typename T>
class OwnerPtrDeleter final : public DeleterBase
{
public:
    explicit OwnerPtrDeleter(T* p) : m_p(p) {}
    void Delete() noexcept override
    {
        delete m_p;
        m_p = nullptr;
    }

private:
    T* m_p;
};

// Move-only owning pointer. The deleter remembers the most derived type the object was created with,
// so an owner of a base interface frees the object correctly even without a virtual destructor.
template <typename T>
class OwnerPtr
{
public:
    OwnerPtr() noexcept = default;
    OwnerPtr(std::nullptr_t) noexcept {}
    explicit OwnerPtr(T* p) : m_p(p)
    {
        if (p) {
            m_deleter = std::make_unique<OwnerPtrDeleter<T>>(p);
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    OwnerPtr(OwnerPtr<U>&& other) noexcept : m_p(other.m_p), m_deleter(std::move(other.m_deleter))
    {
        other.m_p = nullptr;
    }
    OwnerPtr(OwnerPtr&& other) noexcept : m_p(other.m_p), m_deleter(std::move(other.m_deleter))
    {
        other.m_p = nullptr;
    }
    OwnerPtr& operator=(OwnerPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = other.m_p;
            m_deleter = std::move(other.m_deleter);
            other.m_p = nullptr;
        }
        return *this;
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    OwnerPtr& operator=(OwnerPtr<U>&& other) noexcept
    {
        Reset();
        m_p = other.m_p;
        m_deleter = std::move(other.m_deleter);
        other.m_p = nullptr;
        return *this;
    }
    OwnerPtr(const OwnerPtr&) = delete;
    OwnerPtr& operator=(const OwnerPtr&) = delete;
    ~OwnerPtr() { Reset(); }

    void Reset() noexcept
    {
        if (m_deleter) {
            m_deleter->Delete();
        }
        m_deleter.reset();
        m_p = nullptr;
    }
    // Gives up ownership; the caller frees the object.
    T* ReleaseOwnership() noexcept
    {
        T* p = m_p;
        m_p = nullptr;
        m_deleter.reset();
        return p;
    }
    T* get() const noexcept { return m_p; }
    T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool IsEmpty() const noexcept { return m_p == nullptr; }

private:
    template <typename U>
    friend class OwnerPtr;
    T* m_p = nullptr;
    std::unique_ptr<DeleterBase> m_deleter;
};

template <typename T>
bool operator==(const OwnerPtr<T>& p, std::nullptr_t) noexcept
{
    return !p;
}
template <typename T>
bool operator!=(const OwnerPtr<T>& p, std::nullptr_t) noexcept
{
    return static_cast<bool>(p);
}

template <typename T, typename... Args>
OwnerPtr<T> MakeOwner(Args&&... args)
{
    return OwnerPtr<T>(new T(std::forward<Args>(args)...));
}

// Moves ownership of a derived object into an owner of its base, or back after a checked cast.
template <typename To, typename From>
OwnerPtr<To> TransferOwnershipCast(OwnerPtr<From>& from)
{
    To* p = dynamic_cast<To*>(from.get());
    if (!p) {
        return OwnerPtr<To>();
    }
    from.ReleaseOwnership();
    return OwnerPtr<To>(p);
}

} // namespace rask
