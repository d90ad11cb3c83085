#include "console/terminal/attribute_look.h"

namespace console::terminal {

namespace {

// The DOS colour numbers in curses' order (blue and red, cyan and brown swap).
constexpr short kCursesColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr short EightColourPair(int foreground, int background) {
    return static_cast<short>(background * 8 + (foreground ^ 7));
}

constexpr short SixteenColourPair(int foreground, int background) {
    return static_cast<short>(1 + background * 16 + foreground);
}

}  // namespace

Look LookOf(std::uint8_t attribute, Colours colours) {
    Look look;
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    look.blink = attribute & 0x80;
    switch (colours) {
        case Colours::Sixteen:
            look.foreground = kCursesColour[fg & 7] + (fg & 8);
            look.background = kCursesColour[bg];
            break;
        case Colours::Eight:
            look.foreground = kCursesColour[fg & 7];
            look.background = kCursesColour[bg];
            look.bold = fg & 8;
            break;
        case Colours::None:
            // As a monochrome adapter shows them: only a light grey
            // background is reverse video, so a highlighted item still
            // stands out from the blue-backed items around it.
            look.reverse = bg == 7;
            look.bold = fg & 8;
            break;
    }
    return look;
}

std::vector<ColourPair> PairsFor(Colours colours) {
    std::vector<ColourPair> pairs;
    if (colours == Colours::Sixteen) {
        for (short bg = 0; bg < 8; ++bg)
            for (short fg = 0; fg < 16; ++fg) pairs.push_back({SixteenColourPair(fg, bg), fg, bg});
    } else if (colours == Colours::Eight) {
        for (short bg = 0; bg < 8; ++bg)
            for (short fg = 0; fg < 8; ++fg)
                if (const short pair = EightColourPair(fg, bg); pair != 0)
                    pairs.push_back({pair, fg, bg});
    }
    return pairs;
}

short PairOf(const Look& look, Colours colours) {
    switch (colours) {
        case Colours::Sixteen:
            return SixteenColourPair(look.foreground, look.background);
        case Colours::Eight:
            return EightColourPair(look.foreground, look.background);
        case Colours::None:
            break;
    }
    return 0;
}

}  // namespace console::terminal
