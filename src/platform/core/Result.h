#pragma once
// Data errors: a file, a folder or a peer that is not as it should be, which
// the caller reports and lives with. A function that can meet one returns a
// Result: its value, or the text that says what was wrong and where (for
// files "FILE: problem"), written for the person who will read it. A broken
// precondition is a programmer error instead (Assert.h); neither is thrown.
//
//   Result<Thing> Load(path) { ... return Fail(fmt::format("{}: empty", path)); ... return thing; }
//   auto loaded = Load(path);
//   if (!loaded) { Log(loaded.Error()); return; }
//   Use(*loaded);
//
// Result<void> is the same for work that gives nothing back but can fail.
// A failure may also say what kind it is, as a std::errc, for the few
// callers that act on the kind rather than only report it (a missing file is
// no error to a reader of optional files, a refused one is).
#include "platform/core/Assert.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

// What a failing function returns; it becomes a failed Result of any type.
struct Failure {
    std::string Message;
    std::errc Code{};  // none (0) unless the failing function tells the kind
};

inline Failure Fail(std::string message, std::errc code = std::errc{}) { return Failure{std::move(message), code}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_error(std::move(failure.Message)), m_code(failure.Code) {}

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }

    // Asking a failed result for its value is a programmer error; where the
    // check is compiled out it throws (std::bad_optional_access), which the
    // programs' main reports, rather than reading a value that is not there.
    T& Value() & {
        KELNO_ASSERT(Ok(), "the value of a failed result");
        return m_value.value();
    }
    const T& Value() const& {
        KELNO_ASSERT(Ok(), "the value of a failed result");
        return m_value.value();
    }
    T&& Value() && {
        KELNO_ASSERT(Ok(), "the value of a failed result");
        return std::move(m_value.value());
    }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // Empty when the result is a value.
    const std::string& Error() const { return m_error; }
    // The kind of failure, when the failing function told it; none (0) otherwise.
    std::errc Code() const { return m_code; }
    // The failure as it is, to pass on as a Result of another type.
    Failure AsFailure() const { return Failure{m_error, m_code}; }

private:
    std::optional<T> m_value;
    std::string m_error;
    std::errc m_code{};
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_error(std::move(failure.Message)), m_code(failure.Code) {}

    bool Ok() const { return m_ok; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return m_error; }
    std::errc Code() const { return m_code; }
    Failure AsFailure() const { return Failure{m_error, m_code}; }

private:
    bool m_ok = true;
    std::string m_error;
    std::errc m_code{};
};

}  // namespace platform
