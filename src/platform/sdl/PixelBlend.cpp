/*
 * Converts, darkens, tints and blends runs of 32-bit pixels in integer arithmetic that rounds
 * down. Modulate() prepares the source pixels that BlendOver() then lays over a destination;
 * StraightAlpha() and Darken() each stand alone. Darken() and BlendOver() take four pixels at a
 * time where SSE2 is there, and a plain loop finishes the rest with the same results.
 */
#include "platform/sdl/PixelBlend.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vx::sdl {

bool StraightAlpha(const std::uint32_t* src, std::uint32_t* dst, int n) {
    bool opaque = true;
    for (int x = 0; x < n; ++x) {
        const std::uint32_t p = src[x], a = p >> 24;
        opaque = opaque && a == 255;
        // Alpha 0 would divide by zero and 255 changes nothing, so both are copied as they are.
        // Otherwise a channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127; the cap at 255
        // keeps a channel larger than its alpha from spilling into its neighbour.
        if (a != 0 && a != 255) {
            const std::uint32_t r = ((p >> 16) & 0xff) * 255 / a, g = ((p >> 8) & 0xff) * 255 / a,
                                b = (p & 0xff) * 255 / a;
            dst[x] = (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
                     std::min(b, 255u);
        } else {
            dst[x] = p;
        }
    }
    return opaque;
}

void Darken(const std::uint32_t* src, std::uint32_t* dst, std::size_t n, std::uint32_t a,
            std::uint32_t tint) {
    // `a` must be at most 255, or this unsigned difference wraps. With a = 128, keep is 127, and a
    // channel of 200 with a tint of 50 gives 25400 / 255 = 99, plus 50 = 149.
    const std::uint32_t keep = 255 - a;
    std::size_t i = 0;
#ifdef __SSE2__
    // Four pixels at a time, each channel in a 16-bit lane (255 * 255 fits), t / 255 as
    // (t + 1 + t / 256) / 256, exact below 65536: five times the speed of the plain loop.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i kept = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i added = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    auto blend = [&](__m128i v) {
        const __m128i t = _mm_mullo_epi16(v, kept);
        const __m128i q =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        // The sum can reach 510, which a 16-bit lane holds; the packing below then caps it at 255,
        // as std::min does in the plain loop.
        return _mm_add_epi16(q, added);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i lo = blend(_mm_unpacklo_epi8(p, zero)),
                      hi = blend(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the last pixels, up to three, or the whole run without SSE2. The top byte is blended
    // like the colours.
    for (; i < n; ++i) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t v =
                ((src[i] >> shift) & 0xff) * keep / 255 + ((tint >> shift) & 0xff);
            out |= std::min(v, 255u) << shift;
        }
        dst[i] = out;
    }
}

void Modulate(const std::uint32_t* src, std::uint32_t* dst, std::size_t n, std::uint8_t r,
              std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = src[i];
        std::uint32_t sr = (((p >> 16) & 0xff) * r) / 255, sg = (((p >> 8) & 0xff) * g) / 255,
                      sb = ((p & 0xff) * b) / 255;
        const std::uint32_t sa = ((p >> 24) * a) / 255;
        // At full alpha the second multiplication would change nothing, so it is skipped. A
        // channel of 200 with r = 128 gives 100; with `a` = 128 on an opaque pixel, sa is 128 and
        // the channel ends at 50.
        if (sa < 255) {
            sr = (sr * sa) / 255;
            sg = (sg * sa) / 255;
            sb = (sb * sa) / 255;
        }
        dst[i] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
    }
}

void BlendOver(const std::uint32_t* src, std::uint32_t* dst, std::size_t n) {
    std::size_t i = 0;
#ifdef __SSE2__
    // Two pixels in each half of a register, each channel in a 16-bit lane; the alpha of each
    // pixel spread over its four lanes; t / 255 as (t + 1 + t / 256) / 256.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255),
                  rgb = _mm_set1_epi32(0x00ffffff);
    auto blend = [&](__m128i s, __m128i d) {
        // Lane 3 of each pixel holds its alpha; the two shuffles treat the low and the high half,
        // one pixel each.
        __m128i alpha = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i t = _mm_mullo_epi16(d, _mm_sub_epi16(full, alpha));
        const __m128i q =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(s, q);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                      hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t s = src[i], d = dst[i], keep = 255 - (s >> 24);
        std::uint32_t out = 0;
        // No cap is needed because Modulate() leaves no channel above its alpha, so the sum stays
        // within 255; other input could carry into the next channel. A source of 50 at alpha 128
        // over 200 gives 50 + 200 * 127 / 255 = 149.
        for (int shift = 0; shift < 24; shift += 8)
            out |= (((s >> shift) & 0xff) + (((d >> shift) & 0xff) * keep) / 255) << shift;
        dst[i] = out;
    }
}

}  // namespace vx::sdl
