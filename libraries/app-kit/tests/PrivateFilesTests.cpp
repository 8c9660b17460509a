/*
 * Checks on real files and a real child process that, once new files are made private, directories
 * and files get permissions for their user alone, while a started program sees the earlier mask.
 * The mask belongs to the whole process, so the test keeps the runner's own and sets it again at
 * the end.
 */
#include "korvalund/platform/PrivateFiles.h"

#include "testsupport/Process.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

namespace privateFilesTests
{

namespace
{

// Masks off the file type and keeps the permission bits. A failed stat gives 0, which matches no
// expected mode, so a missing file fails the check.
mode_t permissionsOf(const juce::File& file)
{
    // The struct keyword is needed because the function stat has the same name.
    struct stat status
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Whichever way a file is written, the framework's or the C library's, it is its user's alone;
// the programs the process starts (a browser opening a link) keep the user's own mask.
TEST(PrivateFiles, EveryWriterMakesTheUsersOwnFilesAndStartedProgramsKeepTheUsersMask)
{
    // Comes before makeNewFilesPrivate: 0022 is the mask that the shell has to report below,
    // whatever the runner's was.
    const auto runnersMask = ::umask(0022);
    korvalund::makeNewFilesPrivate();
    const testsupport::TemporaryDirectory temporary;
    const juce::File folder(juce::String(temporary.path().string()));

    const auto nested = folder.getChildFile("made/with/parents");
    ASSERT_TRUE(nested.createDirectory().wasOk());
    // Walks up from the deepest directory, as the parents created on the way must be private too;
    // the temporary folder itself is left out.
    for (auto made = nested; made != folder; made = made.getParentDirectory())
        EXPECT_EQ(permissionsOf(made), 0700u) << made.getFullPathName();

    struct Case
    {
        const char* writer;
        std::function<bool(const juce::File&)> write;
    };
    const Case cases[] = {
        { "replaced whole", [](const juce::File& file) { return file.replaceWithText("text"); } },
        { "appended to", [](const juce::File& file) { return file.appendText("text"); } },
        { "created empty", [](const juce::File& file) { return file.create().wasOk(); } },
        { "a stream",
            [](const juce::File& file)
            { return juce::FileOutputStream(file).writeText("text", false, false, nullptr); } },
        { "the C library",
            [](const juce::File& file)
            {
                auto* stream = std::fopen(file.getFullPathName().toRawUTF8(), "w");
                return stream != nullptr && std::fclose(stream) == 0;
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.writer);
        // A new name for each writer, since writing to an existing file would keep the permissions
        // it already had.
        const auto file = nested.getChildFile(c.writer);
        ASSERT_TRUE(c.write(file));
        EXPECT_EQ(permissionsOf(file), 0600u);
    }

    juce::ChildProcess shell;
    ASSERT_TRUE(shell.start(juce::StringArray { "sh", "-c", "umask" }));
    EXPECT_EQ(shell.readAllProcessOutput().trim(), "0022");
    ::umask(runnersMask);
}

} // namespace

} // namespace privateFilesTests
