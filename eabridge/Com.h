#pragma once

// The small object layer through which the program and its add-ins talk: reference-counted interfaces named by
// GUIDs, HRESULT results, and one error record per thread that a failing call leaves for its caller.
//
// The functions declared here live in a shared library that the program and every add-in plugin link, so that an
// error record set on one side of a call is the one the other side reads. The rest is header-only.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace trevolo {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
// A 16-bit truth value: all bits set for true.
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006u);
inline constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = HRESULT(0x8002802Bu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3u);
inline constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9u);

constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}

namespace detail {
consteval unsigned HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return unsigned(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return unsigned(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return unsigned(c - 'A' + 10);
    }
    throw "not a hexadecimal digit";
}
consteval std::uint64_t Hex(const char* text, int from, int digits) {
    std::uint64_t value = 0;
    for (int i = 0; i < digits; ++i) {
        value = value * 16 + HexDigit(text[from + i]);
    }
    return value;
}
} // namespace detail

// A GUID written 8-4-4-4-12 without braces, checked and converted while compiling.
template <std::size_t N> consteval QUuid Guid(const char (&text)[N]) {
    static_assert(N == 37, "a GUID is written as 8-4-4-4-12 hexadecimal digits without braces");
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        throw "a GUID is written as 8-4-4-4-12 hexadecimal digits";
    }
    using detail::Hex;
    return QUuid(uint(Hex(text, 0, 8)), ushort(Hex(text, 9, 4)), ushort(Hex(text, 14, 4)), uchar(Hex(text, 19, 2)),
                 uchar(Hex(text, 21, 2)), uchar(Hex(text, 24, 2)), uchar(Hex(text, 26, 2)), uchar(Hex(text, 28, 2)),
                 uchar(Hex(text, 30, 2)), uchar(Hex(text, 32, 2)), uchar(Hex(text, 34, 2)));
}

// "{78D9FFEC-B272-42E3-A4D2-1572B73446C3}": braces, upper case, the way GUIDs are shown to users.
QString GuidToString(const QUuid& guid);

// The system's text for a result code, in Dutch.
QString SysErrorMessage(HRESULT hr);

// ---------------------------------------------------------------------------------------------------------------
// The per-thread error record

struct TErrorInfo {
    QUuid Guid; // the interface that raised it
    QString Source;
    QString Description;
    QString HelpFile;
    ULONG HelpContext = 0;
};

// Replaces the record of the calling thread; nullopt clears it.
void SetErrorInfo(std::optional<TErrorInfo> info);
// Takes the record of the calling thread: afterwards the thread has none.
std::optional<TErrorInfo> GetErrorInfo();

// ---------------------------------------------------------------------------------------------------------------
// Variant arrays: the one-dimensional arrays that travel inside a QVariant, with their own lower bound.

struct TSafeArray {
    int LowerBound = 0;
    QVariantList Elements;
    int UpperBound() const { return LowerBound + int(Elements.size()) - 1; }
    const QVariant& At(int index) const { return Elements.at(index - LowerBound); }
};

// ---------------------------------------------------------------------------------------------------------------
// Interfaces. Each declares its IID and, below IUnknown, the interface it extends as `Base`; a shared base without an
// IID of its own is passed over when an object is asked for an interface.

class IUnknown {
public:
    static constexpr QUuid IID = Guid("00000000-0000-0000-C000-000000000046");
    virtual HRESULT QueryInterface(const QUuid& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default; // an object goes when its last reference is released, never by delete
};

struct TTypeInfo;

class IDispatch : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("00020400-0000-0000-C000-000000000046");
    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(std::uint32_t index, const TTypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(const QString& name, std::int32_t* dispId) = 0;
    // Late-bound call: the member with that dispatch identifier, its parameters in declaration order.
    virtual HRESULT Invoke(std::int32_t dispId, QVariantList& params, QVariant* result) = 0;

protected:
    ~IDispatch() = default;
};

class ISupportErrorInfo : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("DF0B3D60-548F-101B-8E65-08002B2BD119");
    // S_OK when the interface reports its failures through the error record, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(const QUuid& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

class IClassFactory : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("00000001-0000-0000-C000-000000000046");
    virtual HRESULT CreateInstance(IUnknown* outer, const QUuid& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// ---------------------------------------------------------------------------------------------------------------
// A counted reference.

template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference of its own.
    explicit ComPtr(T* object) : m_p(object) {
        if (m_p) {
            m_p->AddRef();
        }
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Takes over a reference the caller already counted (an out value of a call).
    static ComPtr Adopt(T* object) {
        ComPtr result;
        result.m_p = object;
        return result;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset() {
        if (T* p = std::exchange(m_p, nullptr)) {
            p->Release();
        }
    }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(m_p, nullptr); }
    // For an out value: the variable emptied first.
    T** put() {
        reset();
        return &m_p;
    }
    void swap(ComPtr& other) noexcept { std::swap(m_p, other.m_p); }

    // Asks the object for another of its interfaces; null when it has none.
    template <class U> ComPtr<U> As() const {
        void* raw = nullptr;
        if (!m_p || Failed(m_p->QueryInterface(U::IID, &raw))) {
            return ComPtr<U>();
        }
        return ComPtr<U>::Adopt(static_cast<U*>(raw));
    }

private:
    T* m_p = nullptr;
};

// Takes an out value `void*` that holds an interface of type I, counted for the caller.
template <class I> ComPtr<I> AdoptInterface(void* raw) {
    return ComPtr<I>::Adopt(static_cast<I*>(raw));
}

// ---------------------------------------------------------------------------------------------------------------
// The reference counting and interface lookup of an object that implements the given interfaces. The count starts at
// zero; the object deletes itself when the last reference is released. The first interface gives the object's
// identity (its IUnknown).

template <class... Interfaces> class TComObject : public Interfaces... {
public:
    TComObject() = default;
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

    HRESULT QueryInterface(const QUuid& iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid == IUnknown::IID) {
            *object = Identity();
        } else if (!(Find<Interfaces>(iid, object) || ...)) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refCount; }
    ULONG Release() override {
        const ULONG count = --m_refCount;
        if (count == 0) {
            delete this;
        }
        return count;
    }

protected:
    virtual ~TComObject() = default;

    IUnknown* Identity() {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        return static_cast<IUnknown*>(static_cast<First*>(this));
    }

private:
    template <class I> bool Find(const QUuid& iid, void** object) {
        return Match<I>(iid, static_cast<I*>(this), object);
    }
    // The interface itself or one it extends, as seen through this base.
    template <class I> static bool Match(const QUuid& iid, I* base, void** object) {
        if constexpr (requires { I::IID; }) {
            if (iid == I::IID) {
                *object = base;
                return true;
            }
        }
        if constexpr (!std::is_same_v<typename I::Base, IUnknown>) {
            return Match<typename I::Base>(iid, static_cast<typename I::Base*>(base), object);
        }
        return false;
    }

    std::atomic<ULONG> m_refCount{0};
};

} // namespace trevolo

Q_DECLARE_METATYPE(trevolo::TSafeArray)
