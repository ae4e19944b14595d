/*
 * Plays sound entries from the mapped data on a fixed set of streaming voices. PlaySoundEffect
 * resolves the id, picks a voice and calls Start, which fills that voice's ring; after that
 * Service has to run regularly, because Stream refills only what the play cursor has passed.
 * InitSoundSettings comes first, then InitDirectSound, so that the stored options reach the new
 * voices. The ambient globals name up to two looping voices, which StepSoundVoices moves in
 * opposite directions to cross-fade. Volume is worked out from each voice's own attenuation and
 * the shared master factor.
 */
#include "audio/sound.h"
#include "settings/option_hooks.h"
#include "settings/options.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/busy_flag.h"
#include "base/alias_tables.h"
#include "base/crt_random.h"
#include "base/data_files.h"
#include "platform/audio_device.h"
#include "platform/message_box.h"
#include "settings/options.h"
#include "world/player.h"
#include "world/view_centre.h"

namespace {

// 1/255, which turns the volume setting into a factor: 255 gives about 1.0 and 128 about 0.502.
constexpr float kMasterScale = 0.003921569f;

void ShowSoundError(const char* text) {
    platform::ShowMessageBox(std::string(text) + " ", "DirectSound Error");
}

// One looping device buffer and a read position in sample data that the voice borrows and never
// frees. m_SoundId tells idle from busy. m_Buffer stays -1 when creation failed, and such a voice
// must be passed over when one is chosen.
class CSoundVoice {
public:
    int32_t m_Buffer = -1;
    const uint8_t* m_Data = nullptr;
    uint32_t m_ReadPosition = 0;
    uint32_t m_DataLength = 0;
    int32_t m_SoundId = kIdleSoundId;
    // Bytes of silence put behind the samples since Start. Once a whole ring of it is written no
    // sample is left, and Service frees the voice.
    uint32_t m_SilenceWritten = 0;
    // Ring offset where the next refill begins. Stream moves it up to the play cursor, so the
    // stretch between the two has been played and may be overwritten.
    uint32_t m_LastWritePosition = 0;
    bool m_Loop = false;
    float m_Master = 1.0f;
    // The voice's own attenuation and pan, so that a master change is applied to them rather
    // than to the last volume: applied to the last volume, every change would compound, and a
    // slider moved down and up again would leave the sounds quieter than before.
    int32_t m_Attenuation = 0;
    int32_t m_Pan = 0;

    bool Create() {
        m_Buffer = platform::CreateAudioBuffer(1, kSoundRate, kSoundRingBytes);
        if (m_Buffer < 0) {
            ShowSoundError("Failed to create sound buffer");
            return false;
        }
        platform::PlayAudioBuffer(m_Buffer, true);
        return true;
    }

    bool IsIdle() const { return m_SoundId == kIdleSoundId; }

    // Still sounding its own samples: streaming them, or draining a ring whose silence has not
    // yet reached the play cursor.
    bool IsInData() const {
        if (IsIdle() || !m_Data) return false;
        if (m_SilenceWritten == 0) return true;
        uint32_t play = 0, write = 0;
        platform::GetAudioBufferCursors(m_Buffer, &play, &write);
        // The refill ends at the play cursor, so the last sample lies kSoundRingBytes -
        // m_SilenceWritten bytes ahead of it. The sound counts as over once the write cursor
        // reaches that point: with a lead of 4096, 60000 bytes of silence still mean sounding
        // (64096), 62000 do not (66096).
        const uint32_t lead = (write + kSoundRingBytes - play) % kSoundRingBytes;
        return m_SilenceWritten + lead < kSoundRingBytes;
    }

    void ApplyVolume() {
        platform::SetAudioBufferVolume(m_Buffer, ComputeVoiceVolume(m_Attenuation, m_Master));
    }

    // Resets the bookkeeping alone; the buffer runs on and the ring keeps its bytes. That is why
    // StepSoundVoices, which cuts a loop short, also stops the buffer and clears the ring.
    void MakeIdle() {
        m_SoundId = kIdleSoundId;
        m_Data = nullptr;
        m_DataLength = m_ReadPosition = m_SilenceWritten = 0;
        m_Loop = false;
    }

    void ZeroRing() {
        platform::AudioLock lock;
        if (!platform::LockAudioBuffer(m_Buffer, 0, kSoundRingBytes, &lock)) return;
        std::memset(lock.first, 0, lock.firstBytes);
        platform::UnlockAudioBuffer(m_Buffer);
    }

    // Takes over the voice whatever it was playing. The refusals come before any member changes
    // and before the busy flag is taken, so a bad id or an entry without samples leaves the voice
    // as it was and the flag balanced.
    void Start(int32_t id, int32_t pan, int32_t attenuation, bool loop, int32_t frequency) {
        if (id < 0 || id >= kSoundIdCount || m_Buffer < 0) return;
        int32_t length = 0, extra = 0;
        const uint8_t* entry = GetIndexedData(kRowSoundIdx, kRowSound, id, &length, &extra);
        if (!entry || length <= kSoundEntryHeader) return;
        m_SoundId = id;
        m_Data = entry + kSoundEntryHeader;
        // Samples are 16-bit: an odd last byte is not half a sample.
        m_DataLength = static_cast<uint32_t>(length - kSoundEntryHeader) & ~1u;
        m_ReadPosition = 0;
        m_SilenceWritten = 0;
        AcquireBusyFlag();
        const bool playing = platform::IsAudioBufferPlaying(m_Buffer);
        m_Loop = loop;
        m_Pan = pan;
        m_Attenuation = attenuation;
        platform::SetAudioBufferPan(m_Buffer, pan);
        ApplyVolume();
        platform::SetAudioBufferFrequency(m_Buffer, frequency);
        uint32_t write = 0;
        platform::GetAudioBufferCursors(m_Buffer, nullptr, &write);
        // New samples begin at the write cursor and run round to the play cursor, which is nearly
        // the whole ring: with play at 1000 and write at 5000, Stream fills 61536 bytes.
        m_LastWritePosition = write;
        Stream();
        // A stopped buffer is started only after Stream, so that it does not begin on the previous
        // sound's bytes.
        if (!playing) platform::PlayAudioBuffer(m_Buffer, true);
        ReleaseBusyFlag();
    }

    void Stream() {
        uint32_t play = 0;
        if (!platform::GetAudioBufferCursors(m_Buffer, &play, nullptr)) return;
        // Adding the ring size keeps the unsigned difference from wrapping below zero. From 65000
        // to a play cursor at 1000 it gives 1536 bytes, locked as 536 at the ring's end and 1000
        // at its start.
        const uint32_t span = (play + kSoundRingBytes - m_LastWritePosition) % kSoundRingBytes;
        if (span == 0) return;
        platform::AudioLock lock;
        // When the lock fails m_LastWritePosition stays where it is, so the next call covers the
        // same stretch.
        if (!platform::LockAudioBuffer(m_Buffer, m_LastWritePosition, span, &lock)) return;
        Fill(lock.first, lock.firstBytes);
        if (lock.second) Fill(lock.second, lock.secondBytes);
        m_LastWritePosition = play;
        platform::UnlockAudioBuffer(m_Buffer);
    }

    void Fill(uint8_t* piece, uint32_t count) {
        // Without this test a looping sound of zero length would spin forever below, rewinding
        // without copying a byte.
        if (!m_Data || m_DataLength == 0) return;
        while (count > 0) {
            if (m_ReadPosition == m_DataLength) {
                // A loop rewinds in the middle of a piece, so there is no gap at the seam. It
                // writes no silence either, so Service does not retire it.
                if (m_Loop) {
                    m_ReadPosition = 0;
                    continue;
                }
                // A one-shot pads the rest: with 1000 bytes left and 1536 wanted, 1000 are copied
                // and 536 zeroed and counted.
                std::memset(piece, 0, count);
                m_SilenceWritten += count;
                return;
            }
            const uint32_t n = std::min(m_DataLength - m_ReadPosition, count);
            std::memcpy(piece, m_Data + m_ReadPosition, n);
            m_ReadPosition += n;
            piece += n;
            count -= n;
        }
    }

    void Service() {
        if (IsIdle() || m_Buffer < 0) return;
        AcquireBusyFlag();
        // Restarts a buffer that EnableSound stopped, so a voice that was still busy goes on from
        // its old read position.
        if (!platform::IsAudioBufferPlaying(m_Buffer)) platform::PlayAudioBuffer(m_Buffer, true);
        Stream();
        if (m_SilenceWritten >= kSoundRingBytes || !m_Data || m_DataLength == 0) {
            MakeIdle();
            platform::SetAudioBufferFrequency(m_Buffer, 0);
        }
        ReleaseBusyFlag();
    }
};

// Null until InitDirectSound. While g_OutputOpen is true every slot holds an object, and the
// functions below rely on that flag instead of testing each pointer.
CSoundVoice* g_SoundVoices[kSoundVoiceCount] = {};
bool g_OutputOpen = false;

// Index of the voice carrying the current ambient sound, or -1 for none. PlaySoundEffect resets
// it, or its fading twin, when it gives that voice to another sound.
int32_t g_AmbientVoice = -1;
int32_t g_AmbientAttenuation = -2500;
int32_t g_FadingAmbientSoundId = 0;
int32_t g_FadingAmbientVoice = -1;
int32_t g_FadingAmbientAttenuation = -2500;

// Id 0 means no ambient here, although PlaySoundEffect accepts it as a sound.
bool IsNoAmbient(int32_t id) {
    return id == 0 || id == kIdleSoundId;
}

void ApplyMasterToVoices() {
    const float master = static_cast<float>(g_SoundVolume) * kMasterScale;
    for (CSoundVoice* voice : g_SoundVoices) {
        if (!voice || voice->m_Buffer < 0) continue;
        voice->m_Master = master;
        voice->ApplyVolume();
    }
}

void StartOutput() {
    platform::SetAudioOutputPlaying(true);
}

} // namespace

uint8_t g_SoundEnabled = 1;
int32_t g_SoundVolume = 255;
int32_t g_LastSoundEffect = 0;
int32_t g_SoundEffectCount = 0;
int32_t g_AmbientSoundId = 0;

// The master factor scales the share left by the attenuation, not the result: -1250 leaves 0.5, a
// master of 0.5 makes that 0.25, and the volume is -1875. Full attenuation gives -2500 under any
// master above zero.
int32_t ComputeVoiceVolume(int32_t attenuation, float master) {
    // Volume 0 is silence rather than the quietest step (-2500, still plainly heard): a player
    // who turns the sound down all the way means to hear none.
    if (master <= 0.0f) return platform::kAudioVolumeSilent;
    return static_cast<int32_t>(-2500.0f *
                                (1.0f - (1.0f + 0.0004f * static_cast<float>(attenuation)) * master));
}

void InitSoundSettings() {
    g_SoundEnabled = g_OptionSound;
    g_SoundVolume = std::clamp<int32_t>(g_OptionSoundVol, 0, 255);
    g_AmbientSoundId = g_FadingAmbientSoundId = 0;
    g_AmbientVoice = g_FadingAmbientVoice = -1;
    g_AmbientAttenuation = g_FadingAmbientAttenuation = -2500;
}

void InitDirectSound() {
    if (g_OutputOpen) return;
    if (!platform::OpenAudioDevice()) return;
    g_OutputOpen = true;
    // A voice whose buffer could not be created still fills its slot, with m_Buffer at -1.
    for (CSoundVoice*& voice : g_SoundVoices) {
        voice = new CSoundVoice;
        voice->Create();
    }
    // With sound off the voices keep their default master; EnableSound applies the real one later.
    if (!g_SoundEnabled) return;
    ApplyMasterToVoices();
    StartOutput();
}

void ShutdownSound() {
    if (g_OutputOpen) {
        for (CSoundVoice*& voice : g_SoundVoices) {
            if (voice && voice->m_Buffer >= 0) platform::ReleaseAudioBuffer(voice->m_Buffer);
            delete voice;
            voice = nullptr;
        }
        platform::CloseAudioDevice();
        g_OutputOpen = false;
    }
    g_AmbientSoundId = g_FadingAmbientSoundId = 0;
    g_AmbientVoice = g_FadingAmbientVoice = -1;
    g_AmbientAttenuation = g_FadingAmbientAttenuation = -2500;
}

// Returns the index of the voice used, or -1 when nothing plays. If the same sound is already
// running the same way, its voice is returned unchanged and the new pan, attenuation and jitter
// are ignored.
int32_t PlaySoundEffect(int32_t id, int32_t pan, int32_t attenuation, int32_t loop, int32_t jitter,
                        int32_t forceNewVoice) {
    // Recorded before the alias and every refusal, so requests count even with sound off and under
    // the id that was asked for.
    g_LastSoundEffect = id;
    ++g_SoundEffectCount;
    if (const CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kSound);
        aliases && aliases->HasAlias(id))
        id = aliases->ResolveAlias(id, 0);
    if (!g_SoundEnabled || id < 0 || id >= kSoundIdCount || !g_OutputOpen) return -1;
    const bool looping = loop != 0;
    if (!forceNewVoice) {
        // Only a voice that still sounds this sound the same way counts as playing it: a voice
        // draining the silence behind its end would swallow the new sound, and a one-shot
        // answering a looping request would leave the ambient silent once it ends (the request
        // with the other loop flag gets a voice of its own).
        for (int32_t i = 0; i < kSoundVoiceCount; ++i) {
            const CSoundVoice* voice = g_SoundVoices[i];
            if (voice->m_SoundId == id && voice->m_Loop == looping && voice->IsInData()) return i;
        }
    }
    int32_t chosen = -1;
    for (int32_t i = 0; i < kSoundVoiceCount && chosen < 0; ++i)
        if (g_SoundVoices[i]->m_Buffer >= 0 && g_SoundVoices[i]->IsIdle()) chosen = i;
    // With no idle voice the quietest one is taken over, but never the current ambient. Volumes
    // are zero or below, so starting at 0 and comparing with <= lets even a full-volume voice
    // qualify; among equals the highest index wins.
    if (chosen < 0) {
        int32_t quietest = 0;
        for (int32_t i = 0; i < kSoundVoiceCount; ++i) {
            if (i == g_AmbientVoice || g_SoundVoices[i]->m_Buffer < 0) continue;
            int32_t volume = 0;
            platform::GetAudioBufferVolume(g_SoundVoices[i]->m_Buffer, &volume);
            if (volume <= quietest) {
                quietest = volume;
                chosen = i;
            }
        }
    }
    if (chosen < 0) return -1;
    int32_t length = 0, extra = 0;
    const uint8_t* entry = GetIndexedData(kRowSoundIdx, kRowSound, id, &length, &extra);
    // Checked here as well as in Start, because Start reports nothing: the ambient indexes would
    // be dropped and a voice returned for a sound that never began.
    if (!entry || length <= kSoundEntryHeader) return -1;
    int32_t frequency = 0;
    if (jitter > 0) {
        const int32_t r = CrtRandBelow(jitter);
        // Jitter is in percent of the sample rate: a draw of 3 shifts it by 661, to 22709 or
        // 21387. Without jitter the frequency passed on is 0.
        const auto f = static_cast<int32_t>(static_cast<float>(r) * 0.01f * kSoundRate);
        frequency = CrtRandBelow(2) ? kSoundRate + f : kSoundRate - f;
    }
    // The fade steps write to these indexes, so a voice that changes hands must be dropped from
    // them or the fade would alter the new sound's volume.
    if (chosen == g_FadingAmbientVoice) g_FadingAmbientVoice = -1;
    if (chosen == g_AmbientVoice) g_AmbientVoice = -1;
    g_SoundVoices[chosen]->Start(id, pan, attenuation, looping, frequency);
    return chosen;
}

void PlaySoundIfEnabled(int32_t id, int32_t pan, int32_t attenuation) {
    if (g_SoundEnabled) PlaySoundEffect(id, pan, attenuation, 0, 0, 0);
}

// Without a player or a position the sound plays centred and unattenuated.
int32_t PlayPositionalSound(int32_t id, const SoundPosition* position, float scale, int32_t loop,
                            int32_t jitter, int32_t forceNewVoice) {
    int32_t attenuation = 0, pan = 0;
    if (g_Player && position) {
        const TilePoint at{position->x, position->y, position->z};
        const TilePoint player{g_Player->m_X, g_Player->m_Y, g_Player->m_Z};
        const int32_t d = GetWrappedDistance(at, player);
        // Loudness falls off linearly up to 18 tiles: at distance 9 and scale 1 the attenuation is
        // -1250.
        attenuation = static_cast<int32_t>(std::min(static_cast<float>(d) / 18.0f, 1.0f) * scale * -2500.0f);
        // The pan follows x minus y, the horizontal axis of a diagonal tile view. A sound 9 east
        // and 9 north of the player gives 18, a factor of 0.5 and a pan of 1250.
        const float across = static_cast<float>((position->x - player.x) - (position->y - player.y));
        const float factor = std::clamp(across * 0.5f / 18.0f, -1.0f, 1.0f);
        pan = static_cast<int32_t>(factor * 2500.0f);
        if (g_OptionReverseSpeakers) pan = -pan;
    }
    return PlaySoundEffect(id, pan, attenuation, loop, jitter, forceNewVoice);
}

void UpdateSoundVoices() {
    if (!g_SoundEnabled || !g_OutputOpen) return;
    for (CSoundVoice* voice : g_SoundVoices)
        voice->Service();
}

void StepSoundVoices() {
    UpdateSoundVoices();
    // The ambient fades step here, on the world step, and not with every window message or
    // main-loop pass: those come as fast as input arrives, and a fade meant to take 15 steps
    // would be over in an instant while the pointer moves.
    if (!g_SoundEnabled || !g_OutputOpen) return;
    if (g_FadingAmbientVoice != -1) {
        CSoundVoice* voice = g_SoundVoices[g_FadingAmbientVoice];
        g_FadingAmbientAttenuation -= 20;
        // From the usual -2200 the fifteenth step reaches -2500 and takes the other branch.
        if (g_FadingAmbientAttenuation > -2500) {
            voice->m_Attenuation = g_FadingAmbientAttenuation;
            voice->ApplyVolume();
        } else {
            // A faded-out voice is free again, not a looping sound left to restart.
            platform::StopAudioBuffer(voice->m_Buffer);
            voice->MakeIdle();
            voice->ZeroRing();
            platform::SetAudioBufferFrequency(voice->m_Buffer, 0);
            platform::PlayAudioBuffer(voice->m_Buffer, true);
            g_FadingAmbientAttenuation = -10000;
            g_FadingAmbientSoundId = 0;
            g_FadingAmbientVoice = -1;
        }
    }
    if (g_AmbientVoice != -1) {
        // Ambient sound rises from -2500 by 20 a step and stays at -2200, well below ordinary
        // effects.
        g_AmbientAttenuation = std::min(g_AmbientAttenuation + 20, -2200);
        CSoundVoice* voice = g_SoundVoices[g_AmbientVoice];
        voice->m_Attenuation = g_AmbientAttenuation;
        voice->ApplyVolume();
    }
}

void SetAmbientSound(int32_t id) {
    if (id == g_AmbientSoundId) return;
    // Going back to the sound that is still fading turns the fade round from its present level
    // instead of restarting the sample. If its voice has been taken meanwhile, it has to be
    // started anew below.
    if (id == g_FadingAmbientSoundId && !IsNoAmbient(id) && g_FadingAmbientVoice != -1) {
        std::swap(g_AmbientSoundId, g_FadingAmbientSoundId);
        std::swap(g_AmbientVoice, g_FadingAmbientVoice);
        std::swap(g_AmbientAttenuation, g_FadingAmbientAttenuation);
        return;
    }
    g_FadingAmbientSoundId = g_AmbientSoundId;
    g_FadingAmbientVoice = g_AmbientVoice;
    g_FadingAmbientAttenuation = g_AmbientAttenuation;
    g_AmbientSoundId = id;
    g_AmbientAttenuation = -2500;
    // The old voice is still in g_AmbientVoice during this call, which keeps it from being taken
    // over for the new sound. With sound off the result is -1, but the id is kept for EnableSound
    // to start.
    g_AmbientVoice = IsNoAmbient(id) ? -1 : PlaySoundEffect(id, 0, -2500, 1, 0, 0);
}

void SetSoundVolume(int32_t volume) {
    g_SoundVolume = std::clamp<int32_t>(volume, 0, 255);
    // With the output closed only the setting is stored; InitDirectSound or EnableSound applies
    // it.
    if (g_OutputOpen) ApplyMasterToVoices();
}

void EnableSound(bool on) {
    if (on) {
        g_SoundEnabled = 1;
        if (g_OutputOpen) {
            ApplyMasterToVoices();
            StartOutput();
        }
        // Needed when the ambient was set while sound was off or lost its voice. One that kept its
        // voice is resumed by Service.
        if (!IsNoAmbient(g_AmbientSoundId) && g_AmbientVoice == -1)
            g_AmbientVoice = PlaySoundEffect(g_AmbientSoundId, 0, g_AmbientAttenuation, 1, 0, 0);
        return;
    }
    g_SoundEnabled = 0;
    g_FadingAmbientSoundId = 0;
    g_FadingAmbientAttenuation = -10000;
    if (g_OutputOpen && g_FadingAmbientVoice != -1) {
        CSoundVoice* voice = g_SoundVoices[g_FadingAmbientVoice];
        platform::StopAudioBuffer(voice->m_Buffer);
        voice->MakeIdle();
    }
    g_FadingAmbientVoice = -1;
    // The ambient id and voice are kept, and the level returns to the bottom so that the fade
    // steps count up again after sound is switched on.
    g_AmbientAttenuation = -2500;
    if (g_OutputOpen) {
        for (CSoundVoice* voice : g_SoundVoices)
            platform::StopAudioBuffer(voice->m_Buffer);
        platform::SetAudioOutputPlaying(false);
    }
}

SoundVoiceState GetSoundVoiceState(int32_t index) {
    SoundVoiceState state;
    // An index out of range, or a call while the output is closed, yields the default idle state.
    if (index < 0 || index >= kSoundVoiceCount || !g_SoundVoices[index]) return state;
    const CSoundVoice& voice = *g_SoundVoices[index];
    state.soundId = voice.m_SoundId;
    state.loop = voice.m_Loop;
    state.attenuation = voice.m_Attenuation;
    state.pan = voice.m_Pan;
    state.frequency = platform::GetAudioBufferFrequency(voice.m_Buffer);
    state.silenceWritten = voice.m_SilenceWritten;
    state.buffer = voice.m_Buffer;
    return state;
}

AmbientSoundState GetAmbientSoundState() {
    return {g_AmbientSoundId,       g_AmbientVoice,       g_AmbientAttenuation,
            g_FadingAmbientSoundId, g_FadingAmbientVoice, g_FadingAmbientAttenuation};
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("Sound", [](int32_t on) { EnableSound(on != 0); }) &&
    AddOptionHook("SoundVol", [](int32_t volume) { SetSoundVolume(volume); });

} // namespace
