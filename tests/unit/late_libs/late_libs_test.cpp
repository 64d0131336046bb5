// The executable's late-opened libraries: each stays out of the process until its first call,
// and every forwarder hands its arguments and results through unchanged (the variadic curl
// options by the type each option's number names).
#define CURL_DISABLE_TYPECHECK
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// RTLD_NOLOAD gives a handle just when the library is already in the process, so asking does not
// load it. That handle adds a reference, which dlclose gives back.
bool loaded(const char* soname) {
    void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) dlclose(h);
    return h != nullptr;
}

TEST(LateLibs, ImageOpensOnFirstCallAndRoundTripsAPicture) {
    // Holds as long as nothing earlier in this process has called the library, so each test here
    // has a library to itself.
    ASSERT_FALSE(loaded("libSDL2_image-2.0.so.0"));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    // Gives six different opaque pixels: the multiplication comes first, then the top byte is set,
    // so i = 0 gives 0xff203040 and i = 1 gives 0xff406080. Running straight through both rows
    // works because a row of 3 pixels is 12 bytes with no padding.
    for (int i = 0; i < 6; ++i) px[i] = 0x10203040u * static_cast<std::uint32_t>(i + 1) | 0xff000000u;
    const std::string file = (std::filesystem::temp_directory_path() / ("late_libs_" + std::to_string(getpid()) + ".png")).string();
    // The final 1 makes the library close the stream, so the file is complete before it is loaded.
    ASSERT_EQ(IMG_SavePNG_RW(s, SDL_RWFromFile(file.c_str(), "wb"), 1), 0);
    EXPECT_TRUE(loaded("libSDL2_image-2.0.so.0"));
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    // The loader chooses its own pixel format, so the picture is converted before pixels are
    // compared.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, 3);
    ASSERT_EQ(rgba->h, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The pitch is in bytes and may include padding, hence the step on a byte pointer
            // before the cast.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
            EXPECT_EQ(row[x], px[y * 3 + x]) << x << "," << y;
        }
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
    std::filesystem::remove(file);
}

TEST(LateLibs, MixerOpensOnFirstCallAndPlaysAChunk) {
    ASSERT_FALSE(loaded("libSDL2_mixer-2.0.so.0"));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();  // the dummy driver
    ASSERT_EQ(Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 512, nullptr, 0), 0) << SDL_GetError();
    EXPECT_TRUE(loaded("libSDL2_mixer-2.0.so.0"));
    EXPECT_EQ(Mix_AllocateChannels(4), 4);
    // A volume of -1 asks for the current value and changes nothing.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    // 44100 frames of 2 channels with 2 bytes each. The length keeps the channel busy while the
    // checks below run.
    std::array<Uint8, 44100 * 4> samples{};  // a second of silence
    // The chunk points into samples without copying, so the array has to outlive it.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
    ASSERT_NE(chunk, nullptr);
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Playing(channel), 1);
    EXPECT_EQ(Mix_GetChunk(channel), chunk);
    EXPECT_EQ(Mix_Volume(channel, 64), MIX_MAX_VOLUME);  // gives the volume before
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    Mix_Pause(channel);
    Mix_Resume(channel);
    // Stops the channel before the chunk it plays is freed.
    Mix_HaltChannel(channel);
    EXPECT_EQ(Mix_Playing(channel), 0);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// One request on a loopback port: the request's head and body as received, answered 201.
class OneShotServer {
public:
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. Listening begins before the thread starts, so an early client waits in the queue.
    OneShotServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 1);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::array<char, 4096> buf{};
            // Until the whole body the head announces is in.
            for (;;) {
                const ssize_t n = recv(c, buf.data(), buf.size(), 0);
                if (n <= 0) break;
                got_.append(buf.data(), static_cast<std::size_t>(n));
                const auto end = got_.find("\r\n\r\n");
                // The 4 is the blank line that ends the head, the 5 the body length, fixed here
                // and not read from the head. It must match the size the curl test posts.
                if (end != std::string::npos && got_.size() >= end + 4 + 5) break;
            }
            const std::string reply = "HTTP/1.1 201 Created\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
            send(c, reply.data(), reply.size(), 0);
            close(c);
        });
    }
    ~OneShotServer() {
        // On Linux this wakes a thread still waiting in accept, which then returns through the c <
        // 0 branch. Without it, the join below could wait forever if no client came.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    // Waits for the thread to end before handing out its text, so the two never touch it at once.
    // It blocks until a request has been served.
    const std::string& received() {
        if (thread_.joinable()) thread_.join();
        return got_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string got_;
};

// curl may deliver a body in several pieces, hence the append. Returning anything but the full
// byte count would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

TEST(LateLibs, CurlOpensOnFirstCallAndPassesEveryKindOfOption) {
    ASSERT_FALSE(loaded("libcurl.so.4"));
    OneShotServer server;
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    EXPECT_TRUE(loaded("libcurl.so.4"));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/late";
    std::string body;
    const char post[] = "abcdefgh";
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()), CURLE_OK);                       // object pointer
    // The L is needed: the argument is variadic and is read as a long, so a plain int would have
    // the wrong type.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L), CURLE_OK);                       // long
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect), CURLE_OK);                 // function pointer
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body), CURLE_OK);
    // curl keeps the pointer and does not copy the text, so post must live until the transfer is
    // over.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post), CURLE_OK);
    // Smaller than the 8 letters in post, so a body of exactly "abcde" proves that the 64-bit
    // value arrived.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{5}), CURLE_OK);    // curl_off_t
    ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
    long status = 0;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_EQ(status, 201);
    EXPECT_EQ(body, "hello");
    curl_easy_cleanup(curl);
    const std::string& got = server.received();
    EXPECT_NE(got.find("POST /late "), std::string::npos) << got;
    EXPECT_NE(got.find("Content-Length: 5"), std::string::npos) << got;
    EXPECT_EQ(got.substr(got.size() - 5), "abcde") << got;
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
}

}  // namespace
