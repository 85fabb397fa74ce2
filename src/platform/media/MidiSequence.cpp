#include "platform/media/MidiSequence.h"

#include <QFile>
#include <optional>

namespace MidiSequence {

namespace {

constexpr int DefaultMicrosecondsPerBeat = 500000; // 120 beats a minute
constexpr int MicrosecondsPerMinute = 60000000;
constexpr quint8 MetaEvent = 0xff, TempoEvent = 0x51, EndOfTrack = 0x2f;
constexpr quint32 LargestVariable = 0x0fffffff;

// Reads big- and little-endian numbers and the files' variable-length numbers from a byte
// array; every read past the end fails instead of reading on.
class TReader {
public:
    explicit TReader(const QByteArray& bytes, qsizetype at = 0) : bytes_(bytes), at_(at) {}

    qsizetype At() const { return at_; }
    qsizetype Left() const { return bytes_.size() - at_; }
    bool Skip(qint64 count) {
        if (count < 0 || count > Left())
            return false;
        at_ += qsizetype(count);
        return true;
    }
    bool Has(const char* tag) const { return Left() >= 4 && bytes_.mid(at_, 4) == tag; }
    std::optional<quint32> Big(int size) {
        if (Left() < size)
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | Byte(at_ + i);
        at_ += size;
        return value;
    }
    std::optional<quint32> Little32() {
        if (Left() < 4)
            return std::nullopt;
        const quint32 value =
            Byte(at_) | Byte(at_ + 1) << 8 | Byte(at_ + 2) << 16 | quint32(Byte(at_ + 3)) << 24;
        at_ += 4;
        return value;
    }
    // At most four bytes, as the files allow.
    std::optional<quint32> Variable() {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = Big(1);
            if (!byte)
                return std::nullopt;
            value = (value << 7) | (*byte & 0x7f);
            if (!(*byte & 0x80))
                return value;
        }
        return std::nullopt;
    }
    std::optional<quint8> Peek() const {
        if (Left() < 1)
            return std::nullopt;
        return Byte(at_);
    }
    std::optional<QByteArray> Bytes(qint64 count) {
        if (count < 0 || count > Left())
            return std::nullopt;
        const QByteArray bytes = bytes_.mid(at_, qsizetype(count));
        at_ += qsizetype(count);
        return bytes;
    }

private:
    quint32 Byte(qsizetype at) const { return quint8(bytes_.at(at)); }

    const QByteArray& bytes_;
    qsizetype at_;
};

// The tempo in force at the first tick of a track: the last tempo event before any time has
// passed, else the default.
int StartTempo(TReader& track) {
    int tempo = DefaultMicrosecondsPerBeat;
    int running = 0;
    for (;;) {
        const auto delta = track.Variable();
        if (!delta || *delta != 0)
            return tempo;
        const auto peek = track.Peek();
        if (!peek)
            return tempo;
        int status = *peek;
        if (status & 0x80)
            track.Skip(1);
        else if (running)
            status = running; // the byte read is the event's first data byte
        else
            return tempo;
        if (status == 0xff) {
            const auto type = track.Big(1);
            const auto length = track.Variable();
            if (!type || !length)
                return tempo;
            if (*type == 0x51 && *length >= 3) {
                TReader value(track);
                const auto microseconds = value.Big(3);
                if (microseconds && *microseconds > 0)
                    tempo = int(*microseconds);
            }
            if (*type == 0x2f || !track.Skip(*length))
                return tempo;
            running = 0;
        } else if (status == 0xf0 || status == 0xf7) {
            const auto length = track.Variable();
            if (!length || !track.Skip(*length))
                return tempo;
            running = 0;
        } else if (status >= 0x80 && status < 0xf0) {
            const int kind = status & 0xf0;
            if (!track.Skip(kind == 0xc0 || kind == 0xd0 ? 1 : 2))
                return tempo;
            running = status;
        } else {
            return tempo; // no other event belongs in a file
        }
    }
}

// The length of the header chunk at the start, the reader then at its content; none when the
// bytes start with no header.
std::optional<quint32> headerChunk(TReader& reader) {
    if (!reader.Has("MThd"))
        return std::nullopt;
    reader.Skip(4);
    return reader.Big(4);
}

void appendVariable(QByteArray& out, quint32 value) {
    char bytes[4];
    int n = 0;
    do {
        bytes[n++] = char(value & 0x7f);
        value >>= 7;
    } while (value && n < 4);
    while (n > 1)
        out += char(bytes[--n] | 0x80);
    out += bytes[0];
}

void appendBig(QByteArray& out, quint32 value, int size) {
    for (int i = size - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xff);
}

// The events of a track with its tempo events left out (their time goes to the next event)
// and `tempo` set at its start. Every channel event is written with its status byte: the
// events left out may have stood between one and the next that took it from before. A
// status is taken on past other events, as many files expect.
std::optional<QByteArray> retimedTrack(TReader& track, quint32 tempo) {
    QByteArray out;
    out += char(0);
    out += char(MetaEvent);
    out += char(TempoEvent);
    out += char(3);
    appendBig(out, tempo, 3);
    quint64 carried = 0;
    int running = 0;
    while (track.Left() > 0) {
        const auto delta = track.Variable();
        const auto peek = track.Peek();
        if (!delta || !peek)
            return std::nullopt;
        carried += *delta;
        if (carried > LargestVariable)
            return std::nullopt;
        int status = *peek;
        if (status & 0x80)
            track.Skip(1);
        else if (running)
            status = running;
        else
            return std::nullopt;
        QByteArray event(1, char(status));
        if (status == MetaEvent) {
            const auto type = track.Big(1);
            const auto length = track.Variable();
            const auto data = length ? track.Bytes(*length) : std::nullopt;
            if (!type || !data)
                return std::nullopt;
            if (*type == TempoEvent)
                continue;
            event += char(*type);
            appendVariable(event, *length);
            event += *data;
        } else if (status == 0xf0 || status == 0xf7) {
            const auto length = track.Variable();
            const auto data = length ? track.Bytes(*length) : std::nullopt;
            if (!data)
                return std::nullopt;
            appendVariable(event, *length);
            event += *data;
        } else if (status < 0xf0) {
            const int kind = status & 0xf0;
            const auto data = track.Bytes(kind == 0xc0 || kind == 0xd0 ? 1 : 2);
            if (!data)
                return std::nullopt;
            running = status;
            event += *data;
        } else {
            return std::nullopt;
        }
        appendVariable(out, quint32(carried));
        out += event;
        carried = 0;
        if (status == MetaEvent && quint8(event[1]) == EndOfTrack)
            break;
    }
    return out;
}

} // namespace

QByteArray Unwrap(const QByteArray& bytes) {
    if (bytes.startsWith("MThd"))
        return bytes;
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID")
        return QByteArray();
    TReader riff(bytes, 12);
    while (riff.Left() >= 8) {
        const bool data = riff.Has("data");
        riff.Skip(4);
        const quint32 size = *riff.Little32();
        if (data)
            return bytes.mid(riff.At(), qsizetype(std::min<qint64>(size, riff.Left())));
        // Chunks are padded to an even length.
        if (!riff.Skip(qint64(size) + (size & 1)))
            break;
    }
    return QByteArray();
}

TSequenceInfo Read(const QByteArray& bytes) {
    const QByteArray file = Unwrap(bytes);
    TReader reader(file);
    const auto headerLength = headerChunk(reader);
    if (!headerLength || *headerLength < 6 || reader.Left() < 6)
        return {};
    TReader header(reader);
    header.Skip(4); // format and number of tracks
    const quint32 division = *header.Big(2);
    TSequenceInfo info;
    info.Valid = true;
    if (division & 0x8000) {
        // The frame rate, stored negated in the high byte.
        info.Tempo = -int(qint8(quint8(division >> 8)));
        info.FrameTimed = true;
        return info;
    }
    int microseconds = DefaultMicrosecondsPerBeat;
    if (reader.Skip(*headerLength)) {
        // The first track holds the tempo map; chunks of other kinds come before it at most.
        while (reader.Left() >= 8) {
            const bool track = reader.Has("MTrk");
            reader.Skip(4);
            const quint32 size = *reader.Big(4);
            if (track) {
                const QByteArray upToTrackEnd =
                    file.left(reader.At() + qsizetype(std::min<qint64>(size, reader.Left())));
                TReader events(upToTrackEnd, reader.At());
                microseconds = StartTempo(events);
                break;
            }
            if (!reader.Skip(size))
                break;
        }
    }
    info.Tempo = (MicrosecondsPerMinute + microseconds / 2) / microseconds;
    return info;
}

QByteArray RetimedInBeats(const QByteArray& bytes) {
    const QByteArray file = Unwrap(bytes);
    TReader reader(file);
    const auto headerLength = headerChunk(reader);
    const auto header = headerLength ? reader.Bytes(*headerLength) : std::nullopt;
    if (!header || header->size() < 6)
        return {};
    const quint32 division = quint8(header->at(4)) << 8 | quint8(header->at(5));
    const int frames = -int(qint8(quint8(division >> 8)));
    const int ticksPerFrame = int(division & 0xff);
    if (!(division & 0x8000) || ticksPerFrame == 0 ||
        (frames != 24 && frames != 25 && frames != 29 && frames != 30))
        return {};
    // 29 stands for 29.97 frames a second, 30 frames in 1.001 seconds.
    const int ticksPerBeat = (frames == 29 ? 30 : frames) * ticksPerFrame;
    const quint32 tempo = frames == 29 ? 1001000 : 1000000;
    QByteArray out = "MThd";
    appendBig(out, quint32(header->size()), 4);
    out += header->left(4);
    appendBig(out, quint32(ticksPerBeat), 2);
    out += header->mid(6);
    // Bytes too few for a chunk at the end are no part of the sequence.
    while (reader.Left() >= 8) {
        const bool track = reader.Has("MTrk");
        const auto kind = reader.Bytes(4);
        const auto size = reader.Big(4);
        const auto chunk = size ? reader.Bytes(*size) : std::nullopt;
        if (!kind || !chunk)
            return {};
        QByteArray content = *chunk;
        if (track) {
            TReader events(*chunk);
            const auto retimed = retimedTrack(events, tempo);
            if (!retimed)
                return {};
            content = *retimed;
        }
        out += *kind;
        appendBig(out, quint32(content.size()), 4);
        out += content;
    }
    return out;
}

TSequenceInfo ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Read(file.read(HeadBytes));
}

} // namespace MidiSequence
