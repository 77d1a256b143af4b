// Model fields notify only on a real change: strings and other values by
// content, numbers by value (a NaN stored over a NaN is no change), images by
// identity (the same pixels in another image are a change).
#pragma once

#include <QImage>
#include <cmath>
#include <concepts>
#include <utility>

namespace tamborelle::markup {

inline bool SameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool SameValue(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool SameValue(const QImage& a, const QImage& b) {
    return a.cacheKey() == b.cacheKey();
}
template <typename T>
requires(!std::floating_point<T>) bool SameValue(const T& a, const T& b) {
    return a == b;
}

// Stores value in field; true when that changed it (the caller then notifies).
template <typename T, typename U>
bool setIfChanged(T& field, U&& value) {
    if (SameValue(field, static_cast<const T&>(value))) {
        return false;
    }
    field = std::forward<U>(value);
    return true;
}

}  // namespace tamborelle::markup
