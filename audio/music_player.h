// The digital music player: MP3 files listed by music id in "MUSIC/DIGITAL/CONFIG.TXT", each
// playing track streamed by a worker thread through a stereo ring of the sound output, with a
// 2 s fade-in and a 2 s fade-out of the track it replaces.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "audio/mpeg/mpeg_decoder.h"
#include "platform/files.h"

class CMusicStream {
public:
    virtual ~CMusicStream() = default;
    virtual bool Open(const std::string& path) = 0;
    // Bytes of 16-bit stereo PCM delivered; 0 at the end.
    virtual int32_t Read(uint8_t* buffer, int32_t byteCount) = 0;
    virtual void Rewind() = 0;
};

// An MP3 file mapped read-only and decoded as it is read; a mono file is delivered as stereo.
class CMp3Stream final : public CMusicStream {
public:
    CMp3Stream();
    ~CMp3Stream() override;
    bool Open(const std::string& path) override;
    // Decodes from bytes the caller keeps alive (tests, the fuzz driver).
    bool OpenBytes(const uint8_t* data, size_t size);
    int32_t Read(uint8_t* buffer, int32_t byteCount) override;
    void Rewind() override;
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetLoop() const { return m_Loop; }
    int32_t GetSampleRate() const { return m_SampleRate; }
    int32_t GetChannels() const { return m_Channels; }
    // Bytes before the first frame: an ID3v2 tag, then anything up to the first 0xFF byte.
    size_t GetSkippedBytes() const { return m_Skipped; }

private:
    int32_t m_SampleRate = -1;
    int32_t m_Channels = 0;
    bool m_Loop = false;
    platform::CMappedFile m_File;
    // Embedded: decoders allocated on their own come from the decoder module's arena.
    CMpegAudioDecoder m_Decoder;
    bool m_Opened = false;
    size_t m_Remaining = 0;
    size_t m_Skipped = 0;
    int16_t m_Mono[1152] = {};
};

// Bytes before the first frame of an MP3 file: its ID3v2 tag (by the tag's own header), then up
// to the first 0xFF byte; the size when there is none.
size_t SkipMp3Preamble(const uint8_t* data, size_t size);

// "CONFIG.TXT": music id to its file entries, in the order read, each kept as written (whether
// it can play is asked when it is picked).
std::map<int32_t, std::vector<std::string>> ParseMusicConfig(std::string_view text);
// An entry's file name and whether it loops; the name gets ".mp3" when the last four characters
// of its path in the music folder hold no "."; false when the name climbs folders, names another
// folder or is not an ".mp3" file (any letter case).
bool ParseMusicFileEntry(std::string_view entry, std::string* name, bool* loop);

class CMusicTrack;

// The worker's clock in milliseconds; a steady one unless a test puts in its own.
using MusicClock = uint64_t (*)();

class CMusicPlayer {
public:
    // Reads the configuration; with worker set, starts the worker thread (a test without it
    // steps the tracks itself through Update).
    explicit CMusicPlayer(bool worker = true);
    ~CMusicPlayer();
    static CMusicPlayer* Get();

    // A file for the music id chosen at random and started; null when there is none.
    CMusicTrack* Play(int32_t musicId);
    CMusicTrack* PlayFile(const std::string& entry, bool isIdZero);
    void StopAll();
    bool IsPlaying();
    void SetVolume(int32_t volume);
    void Update();
    void Shutdown();
    bool HasFiles(int32_t musicId) const { return m_Files.count(musicId) != 0; }
    bool IsRunning() const { return m_Running; }
    // For tests: tracks in the playing set and their states (0 steady, 1 in, 2 out).
    std::vector<int32_t> TrackStates();
    void SetClock(MusicClock clock) { m_Clock = clock; }
    // For tests: how many steps the tracks were given.
    uint64_t StepCount() {
        std::lock_guard lock(m_Lock);
        return m_Steps;
    }

private:
    void Worker();
    void RemoveTrack(CMusicTrack* track);

    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Running = true;
    CMusicTrack* m_Current = nullptr;
    int32_t m_Volume = 0;
    std::set<CMusicTrack*> m_Playing;
    std::map<int32_t, std::vector<std::string>> m_Files;
    MusicClock m_Clock;
    uint64_t m_Steps = 0;
};

class CMusicTrack {
public:
    enum State : int32_t { kPlaying = 0, kFadingIn = 1, kFadingOut = 2 };
    static constexpr uint32_t kRingBytes = 0x20000;

    CMusicTrack();
    ~CMusicTrack();
    bool IsValid() const { return m_Buffer >= 0; }
    bool Open(const std::string& entry);
    // One step of the worker, under the player's lock; true when the track has ended and must go.
    bool Service(uint64_t now);
    void SetBaseVolume(int32_t playerVolume) { m_Volume = (playerVolume * 2500 >> 8) - 2500; }

    State m_State = kFadingIn;
    int64_t m_LastWritePosition = -1;
    int32_t m_Buffer = -1;
    int64_t m_FadeStart = -1;
    std::unique_ptr<CMp3Stream> m_Stream;
    int32_t m_Volume = -2500;
    // Bytes of silence written after the stream ended; the track goes when a whole ring of them
    // has been written, so that what was queued plays out (going at once would cut up to 0.74 s
    // off the end of every track that does not loop).
    uint32_t m_SilenceWritten = 0;
    bool m_Ended = false;
};

bool CreateMusicPlayer(bool worker = true);
void DestroyMusicPlayer();
