// Stands in for a DOS program: writes what it was given into PROBE.TXT in
// its working directory and ends with the number in its first argument, or
// by SIGTERM when that is "TERM".

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    std::ofstream out("PROBE.TXT", std::ios::binary);
    for (int i = 1; i < argc; ++i) out << argv[i] << '|';
    const char* tail = std::getenv("TEMPOLINO_COMMAND_TAIL");
    out << "[" << (tail ? tail : "") << "]" << std::filesystem::current_path().filename().string();
    out.close();
    if (argc > 1 && std::strcmp(argv[1], "TERM") == 0) std::raise(SIGTERM);
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
