/*
 * Turns a music id into decoded MP3 sound, with one ring buffer for each track. Play picks a
 * configured entry, PlayFile opens it on the calling thread and puts the track into m_Playing;
 * from then on Update, normally run by the worker, refills the ring, moves the fades and deletes
 * tracks that are done. m_Lock guards the playing set, the current track and the track states,
 * while m_Files is filled before the worker starts and only read afterwards. CMusicPlayer::Get
 * gives null until CreateMusicPlayer has succeeded and again after DestroyMusicPlayer.
 */
#include "audio/music_player.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/ascii_case.h"
#include "base/crt_random.h"
#include "base/data_file_paths.h"
#include "platform/audio_device.h"
#include "platform/thread_priority.h"
#include "world/feature_flags.h"

namespace {

constexpr const char* kDigitalFolder = "MUSIC/DIGITAL/";
constexpr size_t kConfigLineBytes = 511;

CMusicPlayer* g_MusicPlayer = nullptr;

uint64_t SteadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

int32_t LeadingNumber(std::string_view token) {
    // As a C library's decimal reading: an optional sign, then digits; anything else gives 0.
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    // Clamping after each digit keeps the product far inside 64 bits however long the token is,
    // and the clamped value can still be negated. "12abc" gives 12.
    int64_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (token[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

size_t SkipMp3Preamble(const uint8_t* data, size_t size) {
    size_t start = 0;
    // The size test comes first because the header fields reach up to data[9]. A size byte with
    // its top bit set means this is no tag, and the search then starts at byte 0.
    if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3' && data[3] != 0xFF &&
        data[4] != 0xFF && !((data[6] | data[7] | data[8] | data[9]) & 0x80)) {
        // The tag's size is four 7-bit bytes after the header; a footer adds 10 more.
        const size_t body =
            (size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | data[9];
        // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the search starts at 267, or 277 with a
        // footer. A tag that claims more than the data is cut to size, which yields "no frame".
        start = std::min(size, 10 + body + ((data[5] & 0x10) ? 10 : 0));
    }
    const void* first = start < size ? std::memchr(data + start, 0xFF, size - start) : nullptr;
    return first ? static_cast<size_t>(static_cast<const uint8_t*>(first) - data) : size;
}

// "theme,loop" gives "theme.mp3" and true, while "song.ogg" is refused for its extension. Either
// output pointer may be null, and neither is written when the entry is refused.
bool ParseMusicFileEntry(std::string_view entry, std::string* name, bool* loop) {
    const size_t comma = entry.find(',');
    std::string file(entry.substr(0, comma));
    const std::string_view option =
        comma == std::string_view::npos ? std::string_view{} : entry.substr(comma + 1);
    // The name is a file of the music folder: nothing that leaves it or reaches into another.
    if (file.empty() || file.find("..") != std::string::npos ||
        file.find_first_of("/\\:") != std::string::npos)
        return false;
    // The test looks at the end of the whole path, so a name shorter than four characters is
    // seen together with the folder in front of it: "a.b" keeps its own extension.
    const std::string path = std::string(kDigitalFolder) + file;
    if (path.substr(path.size() - 4).find('.') == std::string::npos) file += ".mp3";
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || !EqualsIgnoreCase(std::string_view(file).substr(dot + 1), "mp3"))
        return false;
    if (name) *name = file;
    // The option is compared exactly, including case; any other text after the comma is ignored
    // and the file plays once.
    if (loop) *loop = option == "loop" || option == "lop";
    return true;
}

std::map<int32_t, std::vector<std::string>> ParseMusicConfig(std::string_view text) {
    std::map<int32_t, std::vector<std::string>> files;
    size_t at = 0;
    while (at < text.size()) {
        // A line is read up to 511 bytes at a time: the rest of a longer one is a line of its own.
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const size_t stop = std::min(end, at + kConfigLineBytes);
        std::string_view line = text.substr(at, stop - at);
        // Only a real line end is stepped over. A piece cut at 511 bytes resumes at the very next
        // byte, so no character is lost.
        at = stop == end ? end + 1 : stop;
        // This also strips the carriage return of a CR LF file, which would otherwise stick to the
        // last file name.
        while (!line.empty() && static_cast<uint8_t>(line.back()) <= 0x20)
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> tokens;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            const size_t start = i;
            while (i < line.size() && line[i] != ' ')
                ++i;
            if (i > start) tokens.push_back(line.substr(start, i - start));
        }
        if (tokens.empty()) continue;
        // "3 a.mp3 b,loop" adds two entries to id 3, and a later line for id 3 appends to them. An
        // id without entries makes no key, so HasFiles stays false for it.
        const int32_t id = LeadingNumber(tokens[0]);
        // Every entry is kept as written: one that cannot play fails when it is picked, and the
        // track then falls back to its MIDI file.
        for (size_t t = 1; t < tokens.size(); ++t)
            files[id].emplace_back(tokens[t]);
    }
    return files;
}

CMp3Stream::CMp3Stream() = default;

CMp3Stream::~CMp3Stream() {
    // The body of a destructor runs before the members go, so the decoder is closed while the
    // mapped file it reads from still exists.
    if (m_Opened) m_Decoder.Close();
}

bool CMp3Stream::Open(const std::string& path) {
    if (!m_File.Open(path) || m_File.Size() == 0) return false;
    return OpenBytes(m_File.Data(), m_File.Size());
}

bool CMp3Stream::OpenBytes(const uint8_t* data, size_t size) {
    if (!data || size == 0) return false;
    m_Skipped = SkipMp3Preamble(data, size);
    m_Remaining = size - m_Skipped;
    if (m_Remaining == 0) return false;
    // The decoder takes a 32-bit length, so anything beyond INT32_MAX bytes is left out.
    const auto length = static_cast<int32_t>(std::min<size_t>(m_Remaining, INT32_MAX));
    m_Opened = m_Decoder.Open(data + m_Skipped, length) == 0;
    if (!m_Opened) return false;
    m_SampleRate = m_Decoder.GetSampleRate();
    m_Channels = m_Decoder.GetChannels();
    // Read handles one or two channels only. On a refusal here m_Opened stays true, so the
    // destructor still closes the decoder.
    return m_SampleRate > 0 && (m_Channels == 1 || m_Channels == 2);
}

int32_t CMp3Stream::Read(uint8_t* buffer, int32_t byteCount) {
    if (!m_Opened || byteCount <= 0) return 0;
    // Once the decoder has moved past the bytes it was given, the stream counts as ended.
    if (static_cast<int64_t>(m_Decoder.GetBitPosition()) / 8 > static_cast<int64_t>(m_Remaining)) return 0;
    // Only whole stereo frames of two 16-bit samples are delivered.
    byteCount &= ~3;
    if (m_Channels == 2) return m_Decoder.ReadPcm(buffer, byteCount);
    // A mono file plays on both sides of the stereo ring.
    int32_t done = 0;
    while (done < byteCount) {
        // Each mono byte becomes two output bytes, and m_Mono holds 2304 bytes. A request for 8192
        // bytes is served as 2304 mono bytes (4608 out), then 1792 (3584 out).
        const int32_t want = std::min<int32_t>((byteCount - done) / 2, sizeof m_Mono);
        const int32_t got = m_Decoder.ReadPcm(m_Mono, want) & ~1;
        for (int32_t i = 0; i < got / 2; ++i) {
            std::memcpy(buffer + done + 4 * i, &m_Mono[i], 2);
            std::memcpy(buffer + done + 4 * i + 2, &m_Mono[i], 2);
        }
        done += 2 * got;
        // A short read means the decoder has no more for now; the caller gets what was gathered.
        if (got < want) break;
    }
    return done;
}

void CMp3Stream::Rewind() {
    if (m_Opened) m_Decoder.Reset();
}

CMusicTrack::CMusicTrack() {
    m_Buffer = platform::CreateAudioBuffer(2, 44100, kRingBytes);
    // The ring is started once here and runs for the life of the track; Service only replaces its
    // contents.
    if (m_Buffer >= 0) platform::PlayAudioBuffer(m_Buffer, true);
}

CMusicTrack::~CMusicTrack() {
    if (m_Buffer >= 0) {
        platform::StopAudioBuffer(m_Buffer);
        platform::ReleaseAudioBuffer(m_Buffer);
    }
}

// m_Stream is set last, so a failed Open leaves the track without a stream. The buffer was created
// at 44100 Hz and is retuned to the file's own rate. A track fading in begins silent, which is why
// PlayFile sets the state before calling this.
bool CMusicTrack::Open(const std::string& entry) {
    std::string name;
    bool loop = false;
    if (!ParseMusicFileEntry(entry, &name, &loop)) return false;
    auto stream = std::make_unique<CMp3Stream>();
    if (!stream->Open(GetDataFilePath(std::string(kDigitalFolder) + name))) return false;
    platform::SetAudioBufferFrequency(m_Buffer, stream->GetSampleRate());
    platform::SetAudioBufferVolume(m_Buffer, m_State == kFadingIn ? platform::kAudioVolumeSilent : m_Volume);
    stream->SetLoop(loop);
    m_Stream = std::move(stream);
    return true;
}

bool CMusicTrack::Service(uint64_t now) {
    if (!m_Stream) return false;
    uint32_t play = 0, write = 0;
    platform::GetAudioBufferCursors(m_Buffer, &play, &write);
    // The first step starts writing at the device's write cursor, since the bytes between play and
    // write may already be on their way out.
    if (m_LastWritePosition < 0) m_LastWritePosition = write;
    const auto last = static_cast<uint32_t>(m_LastWritePosition);
    // The part already played, from the last fill up to the play cursor, with wrap-around. With
    // last at 130000 and play at 1000 this is (1000 + 131072 - 130000) = 2072 bytes, which run
    // over the end of the ring and so can come back as two pieces.
    const uint32_t n = (play + kRingBytes - last) % kRingBytes;
    if (n == 0) return false;
    platform::AudioLock lock;
    // m_LastWritePosition has not moved yet, so a failed lock only means that the next step tries
    // the same range again.
    if (!platform::LockAudioBuffer(m_Buffer, last, n, &lock)) return false;
    for (auto [piece, bytes] :
         {std::pair{lock.first, lock.firstBytes}, std::pair{lock.second, lock.secondBytes}}) {
        // Read may deliver less than asked, so the piece is filled in several turns; a looping
        // stream is rewound in the middle of a piece without a gap.
        while (piece && bytes > 0) {
            int32_t got = 0;
            if (!m_Ended) {
                got = m_Stream->Read(piece, static_cast<int32_t>(bytes));
                if (got <= 0 && m_Stream->GetLoop()) {
                    m_Stream->Rewind();
                    got = m_Stream->Read(piece, static_cast<int32_t>(bytes));
                }
                // A stream that gives nothing, even from its start, has ended.
                if (got <= 0) m_Ended = true;
            }
            if (m_Ended) {
                std::memset(piece, 0, bytes);
                m_SilenceWritten += bytes;
                got = static_cast<int32_t>(bytes);
            }
            piece += got;
            bytes -= static_cast<uint32_t>(got);
        }
    }
    m_LastWritePosition = play;
    platform::UnlockAudioBuffer(m_Buffer);
    if (m_Ended && m_SilenceWritten >= kRingBytes) return true;

    int64_t volume = m_Volume;
    // Half the milliseconds since the fade began, so 0 to 1000 covers 2 s. It is 0 while no start
    // time is set.
    const int64_t t =
        m_FadeStart < 0 ? 0 : static_cast<int64_t>((now - static_cast<uint64_t>(m_FadeStart)) / 2);
    if (m_State == kFadingOut) {
        if (t > 1000) return true;
        // Drops by 10 for each unit: after 1 s t is 500 and the volume is 5000 below the base.
        volume = m_Volume - 10 * t;
    } else if (m_State == kFadingIn) {
        // The fade-in is timed from the first step that gets this far, not from PlayFile, so a
        // late worker does not shorten it.
        if (m_FadeStart < 0) m_FadeStart = static_cast<int64_t>(now);
        if (t > 1000) {
            m_State = kPlaying;
        } else {
            // Rises from 1000 below the base up to the base: after 1 s it is still 500 below.
            volume = m_Volume + t - 1000;
        }
    }
    platform::SetAudioBufferVolume(m_Buffer, static_cast<int32_t>(std::max<int64_t>(volume, -10000)));
    return false;
}

CMusicPlayer::CMusicPlayer(bool worker) : m_Clock(SteadyMilliseconds) {
    std::ifstream file(GetDataFilePath(std::string(kDigitalFolder) + "CONFIG.TXT"), std::ios::binary);
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        m_Files = ParseMusicConfig(text.str());
    }
    // Started last, when the members are built and m_Files is complete, as the new thread uses the
    // object at once.
    if (worker)
        m_Thread = std::thread([this] {
            // The stream is fed every 15 ms; running late would be heard. Where raising is
            // not allowed the worker goes on at the normal priority.
            platform::SetCurrentThreadPriority(platform::ThreadPriority::Highest);
            Worker();
        });
}

CMusicPlayer::~CMusicPlayer() {
    Shutdown();
}

CMusicPlayer* CMusicPlayer::Get() {
    return g_MusicPlayer;
}

void CMusicPlayer::Worker() {
    std::unique_lock lock(m_Lock);
    while (m_Running) {
        // Update takes m_Lock itself and the mutex is not recursive, so it must be free here.
        lock.unlock();
        Update();
        lock.lock();
        // With no track to stream the worker sleeps until one starts, rather than waking every
        // 15 ms for nothing all the time the client runs.
        if (m_Playing.empty()) {
            // The condition is checked under the lock before sleeping, so a track added or a
            // shutdown begun while the lock was free is not missed.
            m_Wake.wait(lock, [this] { return !m_Running || !m_Playing.empty(); });
        } else {
            m_Wake.wait_for(lock, std::chrono::milliseconds(15), [this] { return !m_Running; });
        }
    }
}

// Needs m_Lock held. m_Current is cleared as well, or the next PlayFile would start a fade on a
// deleted track.
void CMusicPlayer::RemoveTrack(CMusicTrack* track) {
    m_Playing.erase(track);
    if (m_Current == track) m_Current = nullptr;
    delete track;
}

void CMusicPlayer::Update() {
    std::lock_guard lock(m_Lock);
    ++m_Steps;
    const uint64_t now = m_Clock();
    for (auto it = m_Playing.begin(); it != m_Playing.end();) {
        // The iterator moves on first, because RemoveTrack erases the element it was pointing at.
        CMusicTrack* track = *it++;
        if (track->Service(now)) RemoveTrack(track);
    }
}

CMusicTrack* CMusicPlayer::Play(int32_t musicId) {
    const auto found = m_Files.find(musicId);
    if (found == m_Files.end() || found->second.empty()) return nullptr;
    const auto& entries = found->second;
    // From the program's one generator, as every random choice of the sound is: the choice is
    // made on the main thread (the worker only streams and fades), so sharing it races with
    // nothing.
    return PlayFile(entries[static_cast<size_t>(CrtRandBelow(static_cast<int32_t>(entries.size())))],
                    musicId == 0);
}

// Id 0 plays without feature 8; other ids need it. The returned track stays owned by the player
// and is deleted by Update when it ends, so a caller must not keep the pointer.
CMusicTrack* CMusicPlayer::PlayFile(const std::string& entry, bool isIdZero) {
    if (!isIdZero && !HasFeature(8)) return nullptr;
    auto track = std::make_unique<CMusicTrack>();
    if (!track->IsValid()) return nullptr;
    {
        std::lock_guard lock(m_Lock);
        track->SetBaseVolume(m_Volume);
    }
    track->m_FadeStart = -1;
    track->m_State = CMusicTrack::kFadingIn;
    // The file is opened without the lock, so the worker keeps feeding the other tracks; it cannot
    // see this one before the insert. A failure here leaves the current music untouched.
    if (!track->Open(entry)) return nullptr;
    std::lock_guard lock(m_Lock);
    if (m_Current) {
        m_Current->m_State = CMusicTrack::kFadingOut;
        m_Current->m_FadeStart = static_cast<int64_t>(m_Clock());
    }
    m_Current = track.release();
    m_Playing.insert(m_Current);
    m_Wake.notify_all();
    return m_Current;
}

// Tracks stay in the set until their fade is over and Update removes them, but IsPlaying reports
// false at once.
void CMusicPlayer::StopAll() {
    std::lock_guard lock(m_Lock);
    const auto now = static_cast<int64_t>(m_Clock());
    for (CMusicTrack* track : m_Playing) {
        track->m_State = CMusicTrack::kFadingOut;
        track->m_FadeStart = now;
    }
    m_Current = nullptr;
}

bool CMusicPlayer::IsPlaying() {
    std::lock_guard lock(m_Lock);
    return std::any_of(m_Playing.begin(), m_Playing.end(),
                       [](const CMusicTrack* t) { return t->m_State != CMusicTrack::kFadingOut; });
}

void CMusicPlayer::SetVolume(int32_t volume) {
    std::lock_guard lock(m_Lock);
    // Only steady tracks take the new base at once; the stored value goes to each track opened
    // later.
    for (CMusicTrack* track : m_Playing)
        if (track->m_State == CMusicTrack::kPlaying) track->SetBaseVolume(volume);
    m_Volume = volume;
}

std::vector<int32_t> CMusicPlayer::TrackStates() {
    std::lock_guard lock(m_Lock);
    std::vector<int32_t> states;
    for (const CMusicTrack* track : m_Playing)
        states.push_back(track->m_State);
    return states;
}

// The lock is released before the join because the worker needs it to leave its loop. After the
// join the tracks can be deleted at once, without a fade. A second call, as from the destructor,
// finds nothing left to do.
void CMusicPlayer::Shutdown() {
    {
        std::lock_guard lock(m_Lock);
        m_Running = false;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
    std::lock_guard lock(m_Lock);
    for (CMusicTrack* track : m_Playing)
        delete track;
    m_Playing.clear();
    m_Current = nullptr;
}

bool CreateMusicPlayer(bool worker) {
    if (g_MusicPlayer) return true;
    // Starting the thread or allocating can throw; the caller then gets false and Get stays null.
    try {
        g_MusicPlayer = new CMusicPlayer(worker);
    } catch (const std::exception&) {
        g_MusicPlayer = nullptr;
        return false;
    }
    return true;
}

void DestroyMusicPlayer() {
    delete g_MusicPlayer;
    g_MusicPlayer = nullptr;
}
