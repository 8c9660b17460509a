#pragma once

// Replaces xdg-open for one test: a script first on PATH that writes its arguments to a file, one
// a line, so a test reads what the application asked the browser to open.

#include "testsupport/Process.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace tamberly::test
{

struct RecordingBrowser
{
    testsupport::TemporaryDirectory folder;
    std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    juce::File record { juce::String((folder / "opened").string()) };

    RecordingBrowser()
    {
        const juce::File script(juce::String((folder / "xdg-open").string()));
        script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                + record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() + ".part\" \""
                + record.getFullPathName() + "\"\n",
            false, false, "\n");
        script.setExecutePermission(true);
        setenv("PATH", (folder.path().string() + ":" + oldPath).c_str(), 1);
    }
    ~RecordingBrowser() { setenv("PATH", oldPath.c_str(), 1); }

    // The arguments of the last opening, once one has been recorded.
    juce::StringArray opened() const
    {
        juce::StringArray lines;
        record.readLines(lines);
        lines.removeEmptyStrings();
        return lines;
    }

    // Forgets the last opening, for a test that opens more than one link.
    void clear() const { record.deleteFile(); }
};

} // namespace tamberly::test
