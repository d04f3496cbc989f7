#pragma once
// Four doubles at a time: 256-bit vectors (AVX2) and the C library's vector maths (glibc's
// libmvec), shared by the stars' and the satellites' vector paths. Available when
// CAELORA_VECTEURS4 is defined; each caller checks the processor (avx2Disponible) before
// calling a VECTORIEL function, the rest of the program keeping the baseline x86-64 set.
#if defined(CAELORA_VECTEURS_MVEC) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#define CAELORA_VECTEURS4 1

#include <immintrin.h>

// The AVX2 target on these functions only. No FMA: products and sums round as the scalar
// code's.
#define VECTORIEL __attribute__((target("avx2")))

// Four-lane functions of libmvec (AVX2 variants; at most a few units in the last place from
// the correctly rounded value).
extern "C" {
VECTORIEL __m256d _ZGVdN4v_sin(__m256d x);
VECTORIEL __m256d _ZGVdN4v_cos(__m256d x);
VECTORIEL __m256d _ZGVdN4vv_atan2(__m256d y, __m256d x);
VECTORIEL __m256d _ZGVdN4v_asin(__m256d x);
VECTORIEL __m256d _ZGVdN4v_cbrt(__m256d x);
}

namespace vecteurs4 {

using V = __m256d;

// Whether this processor runs the VECTORIEL functions (checked once).
inline bool avx2Disponible()
{
    static const bool disponible = __builtin_cpu_supports("avx2");
    return disponible;
}

VECTORIEL inline V diffuse(double x)
{
    return _mm256_set1_pd(x);
}

// a where the mask is set, b elsewhere
VECTORIEL inline V choisit(V masque, V a, V b)
{
    return _mm256_blendv_pd(b, a, masque);
}

VECTORIEL inline V et(V a, V b)
{
    return _mm256_and_pd(a, b);
}

VECTORIEL inline V ou(V a, V b)
{
    return _mm256_or_pd(a, b);
}

VECTORIEL inline V sauf(V a, V masque)
{
    return _mm256_andnot_pd(masque, a);
}

VECTORIEL inline bool aucun(V masque)
{
    return _mm256_movemask_pd(masque) == 0;
}

VECTORIEL inline V absolu(V x)
{
    return _mm256_andnot_pd(diffuse(-0.0), x);
}

VECTORIEL inline V inf(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_LT_OQ);
}

} // namespace vecteurs4

#endif
