#pragma once
// Every process-wide override point of the program has one shape: a function
// Set<Name>(value) that installs a replacement and returns the value it
// replaced (an empty value or nullptr, where the seam allows one, puts the
// default back). ScopedOverride installs a replacement for the length of a
// scope and then puts back what was in force:
//
//     platform::ScopedOverride<&platform::SetClock> clock(std::make_shared<platform::FixedClock>(moment));
//     platform::ScopedOverride<&Vezi::SetFetchDeadline> deadline(700);
//
// Overrides of the same seam nest: each puts back the one it found.

#include <type_traits>
#include <utility>

namespace platform {

namespace detail {

template <typename Setter>
struct OverrideSetter;

template <typename Value, typename Argument>
struct OverrideSetter<Value (*)(Argument)> {
    using Type = std::decay_t<Value>;
    static_assert(std::is_same_v<Type, std::decay_t<Argument>>, "a seam's setter returns what it takes");
};

template <typename Value, typename Argument>
struct OverrideSetter<Value (*)(Argument) noexcept> : OverrideSetter<Value (*)(Argument)> {
};

}  // namespace detail

template <auto Setter>
class ScopedOverride {
public:
    using Value = typename detail::OverrideSetter<decltype(Setter)>::Type;

    explicit ScopedOverride(Value replacement) : mPrevious(Setter(std::move(replacement))) {}
    ~ScopedOverride() { Setter(std::move(mPrevious)); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

    // What was in force before, and comes back at the end of the scope.
    const Value& previous() const { return mPrevious; }

private:
    Value mPrevious;
};

}  // namespace platform
