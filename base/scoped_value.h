// Shared drawing state changed for the length of one call (the draw hue, the blend table,
// the art target, a tile flag, the slice being drawn) goes back to its old value when the
// scope ends, early returns included.
#pragma once

#include <utility>

template <class T> class CScopedValue {
public:
    CScopedValue(T& value, T temporary)
        : m_Value(value), m_Saved(std::exchange(value, std::move(temporary))) {}
    // Keeps the current value and restores it at the end of the scope.
    explicit CScopedValue(T& value) : m_Value(value), m_Saved(value) {}
    CScopedValue(const CScopedValue&) = delete;
    CScopedValue& operator=(const CScopedValue&) = delete;
    ~CScopedValue() { m_Value = std::move(m_Saved); }

private:
    T& m_Value;
    T m_Saved;
};
