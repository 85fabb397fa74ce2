#pragma once

#include <QByteArray>
#include <QString>

// What the media layer reads itself of a MIDI sequence: a standard MIDI file (".mid"), or one
// wrapped in a RIFF "RMID" file (".rmi"). The synthesiser reads the rest. Any bytes are
// safe to give: what is not a sequence, or is cut short, reads as far as it goes.
namespace MidiSequence {

// The tempo a sequence starts with is near its start; no more of a file is read.
constexpr qsizetype HeadBytes = 64 * 1024;

struct TSequenceInfo {
    bool Valid = false; // the bytes hold a MIDI file header
    // Beats a minute at the start (120 when the file sets none); frames a second for a file
    // timed in SMPTE frames.
    int Tempo = 0;
    bool FrameTimed = false; // timed in SMPTE frames rather than in beats
};

// The standard MIDI file inside the bytes: the bytes themselves, or the "data" chunk of an
// "RMID" file; empty when they are neither.
QByteArray Unwrap(const QByteArray& bytes);

TSequenceInfo Read(const QByteArray& bytes);

// A sequence timed in SMPTE frames, made into a standard MIDI file timed in beats that plays
// every event at the same moment: one beat a second (1.001 s at 29.97 frames), as many ticks
// a beat as the frames have in a second, its own tempo events dropped (frames take no tempo).
// Empty when the bytes hold no such sequence, or one that does not read to its end.
QByteArray RetimedInBeats(const QByteArray& bytes);
// Reads the start of the file; a file that cannot be read is no sequence.
TSequenceInfo ReadFile(const QString& path);

} // namespace MidiSequence
