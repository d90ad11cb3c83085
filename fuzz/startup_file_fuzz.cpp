// The rewriting of C:\AUTOEXEC.BAT on any content: long lines, NUL bytes,
// Ctrl-Z, lone carriage returns, no line end at all. The first input byte
// picks the rewrite (even: the driver line, odd: the deactivation), the rest
// is the old file. Afterwards AUTOEXEC.ALT is the old file byte for byte and
// AUTOEXEC.BAT is the old text with exactly one piece replaced or
// deactivated (or the marker and the driver line in front), every other
// byte as it was; no new file is left beside it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "flow/startup_file.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

const std::string kLine = "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U";
const std::string kMarker = "@REM --- tempolino Installation ---";

fs::path g_drive;

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a text stream reads: CRs dropped, a Ctrl-Z ends the file, pieces of
// at most 254 characters that end after a line feed.
std::vector<std::string> text_pieces(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == '\x1a') break;
        if (c != '\r') text += c;
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        piece += c;
        if (c == '\n' || piece.size() == 254) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// What a text stream writes: every LF as CR LF.
std::string dos_text(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces)
        for (const char c : piece) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string expected(const std::string& old, bool deactivate) {
    std::vector<std::string> pieces = text_pieces(old);
    for (std::string& piece : pieces) {
        if (piece.find("ZTRD.COM") == std::string::npos) continue;
        piece = deactivate ? "@REM" + piece : kLine + "\n";
        return dos_text(pieces);
    }
    if (!deactivate) pieces.insert(pieces.begin(), {kMarker + "\n", kLine + "\n"});
    return dos_text(pieces);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Removed when the fuzzer exits, which ends the process through exit().
    static const test_support::ScratchFolder scratch("startup-fuzz");
    g_drive = scratch.Path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool deactivate = data[0] & 1;
    const std::string old(reinterpret_cast<const char*>(data) + 1, size - 1);
    fs::remove(g_drive / "AUTOEXEC.ALT");
    std::ofstream(g_drive / "AUTOEXEC.BAT", std::ios::binary | std::ios::trunc) << old;

    console::fake::Machine pc;
    dos::Machine machine;
    machine.drives[2] = dos::Drive{g_drive, "", false, std::nullopt};
    machine.current_drive = 2;
    dos::Dos services(machine);
    const dos::UseDos use(services);
    const bool done = deactivate ? flow::deactivate_driver_line() : flow::write_driver_line(kLine);

    if (!done || read_file(g_drive / "AUTOEXEC.ALT") != old ||
        read_file(g_drive / "AUTOEXEC.BAT") != expected(old, deactivate) ||
        fs::exists(g_drive / "AUTOEXEC.$$$"))
        std::abort();
    return 0;
}
