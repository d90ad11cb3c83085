// tikora's own command line: a document, the usage, a clear error.
#include "shell/program_arguments.h"

#include <gtest/gtest.h>

namespace {

using tikora::ParseProgramArguments;
using Action = tikora::ProgramArguments::Action;

TEST(ProgramArgumentsTest, DocumentHelpOrError) {
    struct Case {
        std::vector<std::string> arguments;
        Action what;
        std::string document_or_message;
    };
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{"clocks.tikora"}, Action::Run, "clocks.tikora"},
        {{"--help"}, Action::Help, ""},
        {{"-h"}, Action::Help, ""},
        // Asking for help wins over what else is given, before "--" only.
        {{"a", "-x", "--help", "b"}, Action::Help, ""},
        {{"--", "--help"}, Action::Run, "--help"},
        {{"--", "-x.tikora"}, Action::Run, "-x.tikora"},
        {{"--", "--"}, Action::Run, "--"},
        {{"clocks.tikora", "--"}, Action::Run, "clocks.tikora"},
        {{"-x"}, Action::Error, "unbekannte Option \"-x\""},
        {{"--version"}, Action::Error, "unbekannte Option \"--version\""},
        {{"-"}, Action::Error, "unbekannte Option \"-\""},
        // The terminal gets the option's controls written out, never as such.
        {{"-\x1B]0;t\x07\x1B[2J"},
         Action::Error,
         "unbekannte Option \"-\\x{1B}]0;t\\x{7}\\x{1B}[2J\""},
        {{"a", "-x", "--", "b"}, Action::Error, "unbekannte Option \"-x\""},
        {{"a", "b"}, Action::Error, "nur ein Anordnungsdokument, nicht 2"},
        {{"a", "--", "-b"}, Action::Error, "nur ein Anordnungsdokument, nicht 2"},
        // Qt's options with their values are Qt's, those of X11 too on any
        // platform: the same answer with a display and without one.
        {{"-platform", "offscreen", "clocks.tikora"}, Action::Run, "clocks.tikora"},
        {{"--platform", "xcb", "-display", ":3", "-x"}, Action::Error, "unbekannte Option \"-x\""},
        {{"-style=fusion", "-reverse", "--widgetcount", "a"}, Action::Run, "a"},
        {{"-qwindowtitle", "-x", "a"}, Action::Run, "a"},
        {{"-geometry", "200x100", "-title", "t", "a", "b"},
         Action::Error,
         "nur ein Anordnungsdokument, nicht 2"},
        {{"-stylesheet=x.qss", "-qmljsdebugger=port:1", "-nograb"}, Action::Run, ""},
        {{"-platform=offscreen"}, Action::Error, "unbekannte Option \"-platform=offscreen\""},
        {{"a", "-platform"}, Action::Error, "der Option \"-platform\" fehlt ihr Wert"},
        {{"-qwindowtitle", "--", "a"},
         Action::Error,
         "der Option \"-qwindowtitle\" fehlt ihr Wert"},
        {{"-platform", "--help"}, Action::Run, ""},
        {{"-platform", "--help", "-h"}, Action::Help, ""},
        // After "--" nothing is Qt's.
        {{"--", "-platform", "x"}, Action::Error, "nur ein Anordnungsdokument, nicht 2"},
        {{"-platform", "offscreen", "--", "-reverse"}, Action::Run, "-reverse"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "] ";
        const tikora::ProgramArguments got = ParseProgramArguments(c.arguments);
        EXPECT_EQ(got.What, c.what) << shown;
        EXPECT_EQ(c.what == Action::Error ? got.Message : got.Document, c.document_or_message)
            << shown;
    }
}

}  // namespace
