/*
 * Decodes a complete in-memory MPEG stream to interleaved 16-bit samples with libmpg123, and runs
 * external commands without a shell. Decoding goes from a configured handle, through feeding all
 * input at once, to a read loop that drains it. A failure shows only as an empty vector or false.
 */
#include "mpeg_test_streams.h"

#include <fcntl.h>
#include <mpg123.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

std::vector<int16_t> DecodeHandle(mpg123_handle* mh, int32_t* channels, int32_t* rate) {
    std::vector<int16_t> out;
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(mh, buffer, sizeof(buffer), &done);
        // Samples are stored before the result code is examined, since the call that reports the
        // end can still deliver some.
        if (done >= 2) {
            const size_t old = out.size();
            out.resize(old + done / 2);
            std::memcpy(out.data() + old, buffer, done & ~size_t{1});
        }
        // A new format is announced once the first header is parsed, often with no samples, so
        // reading goes on. With everything already fed, MPG123_NEED_MORE is the normal end.
        if (r == MPG123_NEW_FORMAT || (r == MPG123_OK)) continue;
        break;
    }
    long r = 0;
    int c = 0, e = 0;
    mpg123_getformat(mh, &r, &c, &e);
    *channels = c;
    *rate = static_cast<int32_t>(r);
    return out;
}

mpg123_handle* NewHandle(const char* decoder) {
    static const bool s_Init = (mpg123_init(), true);
    (void)s_Init;
    int err = 0;
    mpg123_handle* mh = mpg123_new(decoder, &err);
    if (!mh) return nullptr;
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    // Clears every output format so that only signed 16-bit remains, which DecodeHandle's int16_t
    // copy relies on.
    mpg123_format_none(mh);
    static const long kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : kRates)
        mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return mh;
}

} // namespace

std::vector<int16_t> DecodeWithReference(const std::vector<uint8_t>& stream, int32_t* channels, int32_t* rate,
                                         const char* decoder) {
    mpg123_handle* mh = NewHandle(decoder);
    if (!mh) return {};
    std::vector<int16_t> out;
    if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, stream.data(), stream.size()) == MPG123_OK)
        out = DecodeHandle(mh, channels, rate);
    mpg123_delete(mh);
    return out;
}

bool RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The pointers borrow the strings in args; exec needs the closing null.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // Death by a signal counts as failure, like a non-zero exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
