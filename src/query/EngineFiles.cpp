#include "query/EngineFiles.h"

#include "query/CodePage.h"
#include "query/EngineFileFormat.h"

#include <cerrno>
#include <charconv>

namespace {

using engine_file::kLineEnd;

// Gives every piece of a file, left to right, to a sink that returns false
// to stop; a list line goes out as its head, one piece per code, its tail.
template<class Sink> bool EmitParameterFile(const QueryRequest& request, Sink&& sink)
{
    using namespace engine_file;
    std::string piece;
    const auto keyed = [&](const ParameterLine& line) {
        piece.assign(line.key);
        piece.append(kValueColumn - line.key.size(), ' ');
    };
    const auto codeLine = [&](const ParameterLine& line, std::optional<int> value) {
        keyed(line);
        if (value) {
            // A sign position, the digits, one space.
            piece += *value < 0 ? '-' : ' ';
            char digits[16];
            const unsigned magnitude
                = *value < 0 ? 0u - static_cast<unsigned>(*value) : static_cast<unsigned>(*value);
            const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
            piece.append(digits, end);
            piece += ' ';
        }
        piece += kLineEnd;
        return sink(std::string_view(piece));
    };
    const auto bareLine = [&](const ParameterLine& line) {
        piece.assign(line.key);
        piece += kLineEnd;
        return sink(std::string_view(piece));
    };
    const auto listLine = [&](const ParameterLine& line, const std::vector<std::string_view>& codes) {
        keyed(line);
        piece += '"';
        if (!sink(std::string_view(piece)))
            return false;
        for (std::string_view code : codes) {
            piece.assign(code);
            piece += '.';
            if (!sink(std::string_view(piece)))
                return false;
        }
        piece.assign("\"");
        piece += kLineEnd;
        return sink(std::string_view(piece));
    };
    const ParameterLine& tier1 = kParameterLines[kMt1select];
    const ParameterLine& tier2 = kParameterLines[kMt2select];

    if (!codeLine(kParameterLines[kQuery], QueryCode(request))
        || !codeLine(kParameterLines[kMode], ModeCode(request))
        || !codeLine(kParameterLines[kCalc], CalcCode(request))
        || !codeLine(kParameterLines[kCalcDiff], CalcDiffCode(request)))
        return false;

    switch (ListKind(request)) {
    case CategoryListKind::None:
        if (!bareLine(tier1) || !bareLine(tier2))
            return false;
        break;
    case CategoryListKind::Tier1:
        if (!listLine(tier1, Tier1CodeList(request)) || !bareLine(tier2))
            return false;
        break;
    case CategoryListKind::Tier2:
        if (!bareLine(tier1) || !listLine(tier2, Tier2CodeList(request)))
            return false;
        break;
    }

    keyed(kParameterLines[kText1]);
    piece += EncodeTitle(request.reportTitle);
    piece += kLineEnd;
    return sink(std::string_view(piece));
}

template<class Sink> bool EmitStateListFile(const QueryRequest& request, Sink&& sink)
{
    std::string line;
    for (int code : StateCodeList(request)) {
        line.assign(" ");
        line += std::to_string(code);
        line += ' ';
        line += kLineEnd;
        if (!sink(std::string_view(line)))
            return false;
    }
    return true;
}

// Writes pieces to a stdio stream and keeps the error of the first one
// that fails.
class StreamSink
{
public:
    explicit StreamSink(std::FILE* out)
        : m_out(out)
    { }

    bool operator()(std::string_view piece)
    {
        errno = 0;
        if (std::fwrite(piece.data(), 1, piece.size(), m_out) == piece.size())
            return true;
        // Some failures leave errno alone; the caller still learns of them.
        m_error = errno != 0 ? std::error_code(errno, std::generic_category())
                             : std::make_error_code(std::errc::io_error);
        return false;
    }

    std::error_code error() const { return m_error; }

private:
    std::FILE* m_out;
    std::error_code m_error;
};

// One Unicode code point from UTF-8, or -1 for a malformed sequence. On
// return pos is past the sequence, or past the longest prefix that could
// have started a valid one, so each malformed stretch counts once.
long DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(pos++);
    if (lead < 0x80)
        return lead;
    int length = 0;
    long cp = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (pos >= text.size())
            return -1;
        const unsigned char next = byte(pos);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max)
            return -1;
        cp = (cp << 6) | (next & 0x3F);
        ++pos;
    }
    return cp;
}

} // namespace

std::error_code WriteParameterFile(std::FILE* out, const QueryRequest& request)
{
    StreamSink sink(out);
    EmitParameterFile(request, sink);
    return sink.error();
}

std::error_code WriteStateListFile(std::FILE* out, const QueryRequest& request)
{
    StreamSink sink(out);
    EmitStateListFile(request, sink);
    return sink.error();
}

std::error_code WriteBytes(std::FILE* out, std::string_view bytes)
{
    StreamSink sink(out);
    sink(bytes);
    return sink.error();
}

std::string ParameterFileBytes(const QueryRequest& request)
{
    std::string bytes;
    EmitParameterFile(request, [&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

std::string StateListFileBytes(const QueryRequest& request)
{
    std::string bytes;
    EmitStateListFile(request, [&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

std::string EncodeTitle(std::string_view utf8Title)
{
    // A pasted line break would split the one-line title and so the
    // seven-line file; each CR and each LF becomes a space.
    std::string out;
    out.reserve(utf8Title.size());
    std::u32string run;
    for (std::size_t pos = 0; pos < utf8Title.size();) {
        const long cp = DecodeUtf8(utf8Title, pos);
        if (cp < 0) {
            out += ToEngineCodePage(run);
            run.clear();
            out += '?';
        } else {
            run += cp == '\r' || cp == '\n' ? U' ' : static_cast<char32_t>(cp);
        }
    }
    out += ToEngineCodePage(run);
    return out;
}
