#pragma once

// Heap in use and its peak, counted by replacing malloc and friends in the
// benchmark executable (glibc's own allocator does the work). It sees every
// allocation, libharu's and Qt's included, so the certificate's memory and
// the floor's are measured alike. Include in one file only.

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace bench {

// Off while timing: the counting costs time of its own.
inline std::atomic<bool> contando{false};
inline std::atomic<long long> heap_em_uso{0};
inline std::atomic<long long> heap_pico{0};

inline void* contar(void* p)
{
    if (p && contando.load(std::memory_order_relaxed)) {
        const long long agora = heap_em_uso += static_cast<long long>(malloc_usable_size(p));
        long long pico = heap_pico.load();
        while (agora > pico && !heap_pico.compare_exchange_weak(pico, agora)) {
        }
    }
    return p;
}

inline void descontar(void* p)
{
    if (p && contando.load(std::memory_order_relaxed))
        heap_em_uso -= static_cast<long long>(malloc_usable_size(p));
}

// Peak of the heap while `f` runs, over what was in use before it. Blocks
// made before and freed during `f` count as freed, so the figure errs low by
// at most those (the emission frees nothing that its caller made).
template <typename F> long long pico_de(F&& f)
{
    heap_em_uso = 0;
    heap_pico = 0;
    contando = true;
    f();
    contando = false;
    return heap_pico.load();
}

} // namespace bench

extern "C" {
void* malloc(size_t n)
{
    return bench::contar(__libc_malloc(n));
}
void* calloc(size_t n, size_t t)
{
    return bench::contar(__libc_calloc(n, t));
}
void* realloc(void* p, size_t n)
{
    bench::descontar(p);
    void* q = __libc_realloc(p, n);
    if (!q && p && n) // the old block is still there
        bench::contar(p);
    return bench::contar(q);
}
void free(void* p)
{
    bench::descontar(p);
    __libc_free(p);
}
void* memalign(size_t a, size_t n)
{
    return bench::contar(__libc_memalign(a, n));
}
void* aligned_alloc(size_t a, size_t n)
{
    return bench::contar(__libc_memalign(a, n));
}
int posix_memalign(void** p, size_t a, size_t n)
{
    *p = bench::contar(__libc_memalign(a, n));
    return *p ? 0 : 12; // ENOMEM
}
}
