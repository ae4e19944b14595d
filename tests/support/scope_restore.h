// Puts back what a test changed outside itself when the test ends, also when it fails or
// returns early on the way: the test programs run every test in one process, so a global left
// changed reaches the tests after it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

// Keeps a variable's value and writes it back at the end of the scope.
template <typename T> class CKeepValue {
public:
    explicit CKeepValue(T& place) : m_Place(place), m_Saved(place) {}
    ~CKeepValue() { m_Place = std::move(m_Saved); }
    CKeepValue(const CKeepValue&) = delete;
    CKeepValue& operator=(const CKeepValue&) = delete;

private:
    T& m_Place;
    T m_Saved;
};

// An array (a text buffer) is kept whole.
template <typename T, size_t N> class CKeepValue<T[N]> {
public:
    explicit CKeepValue(T (&place)[N]) : m_Place(place) { std::copy(place, place + N, m_Saved.begin()); }
    ~CKeepValue() { std::copy(m_Saved.begin(), m_Saved.end(), m_Place); }
    CKeepValue(const CKeepValue&) = delete;
    CKeepValue& operator=(const CKeepValue&) = delete;

private:
    T (&m_Place)[N];
    std::array<T, N> m_Saved;
};

// Runs an undo step (a module's own setter or reset) at the end of the scope.
class CAtScopeEnd {
public:
    explicit CAtScopeEnd(std::function<void()> undo) : m_Undo(std::move(undo)) {}
    ~CAtScopeEnd() {
        if (m_Undo) m_Undo();
    }
    CAtScopeEnd(const CAtScopeEnd&) = delete;
    CAtScopeEnd& operator=(const CAtScopeEnd&) = delete;

private:
    std::function<void()> m_Undo;
};
