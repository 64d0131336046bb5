// SDL2 and its font, sound mixer and image libraries, and the web-request library, opened on
// their first call instead of at exec. Loading them with their dependencies (about a hundred
// shared objects, every symbol bound at once) took about 20 ms of each start, and a headless
// run calls none of them: it draws nothing, measures no text until a font is opened, plays
// through the null mixer, saves no picture unless asked and makes no web request.
// Linked into the catrun executable only (with --as-needed, so these definitions replace the
// libraries there); tests and benchmarks link the libraries as usual.
//
// Each entry point forwards to the library's own function, found once by dlsym (a function
// pointer cached like the loader's own binding). A library that cannot be opened is said once
// in the log, and its calls return the library's own failure value, which callers handle.
#define CURL_DISABLE_TYPECHECK
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct LateLib {
    explicit LateLib(const char* name) : soname(name) {}
    const char* soname;
    void* handle = nullptr;
    std::once_flag opened;
};

LateLib g_sdl{"libSDL2-2.0.so.0"};
LateLib g_ttf{"libSDL2_ttf-2.0.so.0"};
LateLib g_mixer{"libSDL2_mixer-2.0.so.0"};
LateLib g_image{"libSDL2_image-2.0.so.0"};
LateLib g_curl{"libcurl.so.4"};

void* late_symbol(LateLib& lib, const char* name) {
    std::call_once(lib.opened, [&lib] {
        lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
        if (lib.handle == nullptr) std::fprintf(stderr, "catrun: cannot open %s (%s)\n", lib.soname, dlerror());
    });
    if (lib.handle == nullptr) return nullptr;
    void* fn = dlsym(lib.handle, name);
    if (fn == nullptr) std::fprintf(stderr, "catrun: %s has no %s\n", lib.soname, name);
    return fn;
}

template <typename Fn>
Fn* late(LateLib& lib, const char* name) {
    return reinterpret_cast<Fn*>(late_symbol(lib, name));
}

}  // namespace

// One forwarder per entry point the game uses. `fail` is what the call gives when the library
// is missing: the value the library itself returns on failure.
#define LATE_CALL(lib, ret, name, params, args, fail)                   \
    extern "C" ret name params {                                        \
        static auto* const fn = late<ret params>(lib, #name);           \
        if (fn == nullptr) fail;                                        \
        return fn args;                                                 \
    }

// SDL2 and SDL2_ttf: every function catrun imports (made by gen/late_sdl.py).
#include "late_sdl.inc"

LATE_CALL(g_mixer, int, Mix_OpenAudioDevice,
          (int frequency, Uint16 format, int channels, int chunksize, const char* device, int allowed_changes),
          (frequency, format, channels, chunksize, device, allowed_changes), return -1)
LATE_CALL(g_mixer, int, Mix_AllocateChannels, (int numchans), (numchans), return 0)
LATE_CALL(g_mixer, Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 len), (mem, len), return nullptr)
LATE_CALL(g_mixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), return)
LATE_CALL(g_mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), return -1)
LATE_CALL(g_mixer, int, Mix_Volume, (int channel, int volume), (channel, volume), return 0)
LATE_CALL(g_mixer, int, Mix_MasterVolume, (int volume), (volume), return 0)
LATE_CALL(g_mixer, int, Mix_HaltChannel, (int channel), (channel), return 0)
LATE_CALL(g_mixer, void, Mix_Pause, (int channel), (channel), return)
LATE_CALL(g_mixer, void, Mix_Resume, (int channel), (channel), return)
LATE_CALL(g_mixer, int, Mix_Playing, (int channel), (channel), return 0)
LATE_CALL(g_mixer, Mix_Chunk*, Mix_GetChunk, (int channel), (channel), return nullptr)
LATE_CALL(g_mixer, void, Mix_CloseAudio, (void), (), return)

LATE_CALL(g_image, int, IMG_Init, (int flags), (flags), return 0)
LATE_CALL(g_image, SDL_Surface*, IMG_Load, (const char* file), (file), return nullptr)
LATE_CALL(g_image, SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc), (src, freesrc), return nullptr)
LATE_CALL(g_image, int, IMG_SavePNG_RW, (SDL_Surface * surface, SDL_RWops* dst, int freedst), (surface, dst, freedst),
          return -1)

LATE_CALL(g_curl, CURL*, curl_easy_init, (void), (), return nullptr)
LATE_CALL(g_curl, CURLcode, curl_easy_perform, (CURL * curl), (curl), return CURLE_FAILED_INIT)
LATE_CALL(g_curl, void, curl_easy_cleanup, (CURL * curl), (curl), return)
LATE_CALL(g_curl, const char*, curl_easy_strerror, (CURLcode code), (code), return "libcurl is missing")
// The multi interface: a request waits on its socket in short steps, so a cancel is seen at once.
LATE_CALL(g_curl, CURLM*, curl_multi_init, (void), (), return nullptr)
LATE_CALL(g_curl, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* curl), (multi, curl), return CURLM_BAD_HANDLE)
LATE_CALL(g_curl, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* curl), (multi, curl),
          return CURLM_BAD_HANDLE)
LATE_CALL(g_curl, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), return CURLM_BAD_HANDLE)
LATE_CALL(g_curl, CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), return CURLM_BAD_HANDLE)
LATE_CALL(g_curl, CURLMcode, curl_multi_poll,
          (CURLM * multi, struct curl_waitfd extra_fds[], unsigned int extra_nfds, int timeout_ms, int* numfds),
          (multi, extra_fds, extra_nfds, timeout_ms, numfds), return CURLM_BAD_HANDLE)
LATE_CALL(g_curl, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* msgs_in_queue), (multi, msgs_in_queue),
          return nullptr)

#undef LATE_CALL

// The two variadic calls take exactly one more argument. Its type follows from the option's
// number (curl's own rule): below 10000 a long, below 30000 a pointer (object or function),
// below 40000 a curl_off_t, from 40000 a blob pointer; every info code takes a pointer.
// va_start after the enum parameter is what curl's own definition does (the header fixes the
// signature); clang warns about the enum's promotion, which the x86-64 calling convention
// does not make.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    using Fn = CURLcode(CURL*, CURLoption, ...);
    static auto* const fn = late<Fn>(g_curl, "curl_easy_setopt");
    if (fn == nullptr) return CURLE_FAILED_INIT;
    std::va_list ap;
    va_start(ap, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long v = va_arg(ap, long);
        result = fn(curl, option, v);
    } else if (option < CURLOPTTYPE_OFF_T) {
        void* v = va_arg(ap, void*);
        result = fn(curl, option, v);
    } else if (option < CURLOPTTYPE_BLOB) {
        const curl_off_t v = va_arg(ap, curl_off_t);
        result = fn(curl, option, v);
    } else {
        void* v = va_arg(ap, void*);
        result = fn(curl, option, v);
    }
    va_end(ap);
    return result;
}

extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    using Fn = CURLcode(CURL*, CURLINFO, ...);
    static auto* const fn = late<Fn>(g_curl, "curl_easy_getinfo");
    if (fn == nullptr) return CURLE_FAILED_INIT;
    std::va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);
    va_end(ap);
    return fn(curl, info, out);
}
