// Equalisation maps from a histogram's running sum through the normal quantile.
#include "core/image/GaussianEqualization.h"

#include <array>
#include <cmath>

namespace tamborelle {
namespace {

// Coefficients from the constant term up.
constexpr std::array<float, 9> kTail = {0.8400165f,    -0.26464614f,   0.004831858f,
                                        0.0030269881f, 0.00039355297f, 2.8410896e-5f,
                                        1.2215033e-6f, 2.932431e-8f,   3.0369757e-10f};
constexpr std::array<float, 10> kCentre = {0.8862269f,     -0.23201548f,   0.011539256f,  0.002314687f,
                                           -0.0001476977f, -5.6153196e-5f, 1.1296263e-7f, 1.227754e-6f,
                                           1.4328606e-7f,  5.4387783e-9f};

template <size_t N>
float Horner(const std::array<float, N>& c, float t) {
    float p = c[N - 1];
    for (size_t i = N - 1; i-- > 0;) {
        p = std::fma(p, t, c[i]);
    }
    return p;
}

}  // namespace

float InverseErf(float x) {
    const float t = std::log(std::fma(x, -x, 1.0f));
    const float p = std::fabs(t) > 6.125f ? Horner(kTail, t) : Horner(kCentre, t);
    return x * p;
}

void BuildGaussianEqualizationMaps(std::span<const uint32_t, 256> histogram,
                                   std::span<uint8_t, 256> forwardMap, std::span<uint8_t, 1024> inverseMap) {
    // The running sum is kept in 64 bits so a huge texture's counts cannot wrap.
    std::array<uint64_t, 256> cdf{};
    uint64_t sum = 0;
    for (size_t i = 0; i < 256; ++i) {
        sum += histogram[i];
        cdf[i] = sum;
    }
    const float total = static_cast<float>(sum);
    std::array<float, 256> quantile{};
    for (size_t i = 0; i < 256; ++i) {
        const float p = static_cast<float>(cdf[i]) / total;
        quantile[i] = InverseErf((2.0f * p - 1.0f) / 1.0027071f) * 0.23570226f + 0.5f;
        const float level = std::floor(quantile[i] * 256.0f);
        // An empty histogram gives NaN here; it maps to 0 rather than to an undefined cast.
        forwardMap[i] = level >= 255.0f ? 255 : (level > 0.0f ? static_cast<uint8_t>(level) : 0);
    }
    for (size_t i = 0; i < 1024; ++i) {
        const float level = (static_cast<float>(i) + 0.5f) / 1024.0f;
        size_t j = 0;
        while (j < 256 && !(level < quantile[j])) {
            ++j;
        }
        inverseMap[i] = j < 256 ? static_cast<uint8_t>(j) : 255;
    }
}

}  // namespace tamborelle
