/*
 * Provokes real alsa-lib errors by opening devices that don't exist and checks where the messages
 * end up. Each test captures both the process log and standard error, and the lifetime of an
 * AlsaMessageLog decides which of the two should receive them.
 */
#include "pal/AlsaMessageLog.h"

#include "testsupport/LogCapture.h"
#include "testsupport/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <thread>

namespace alsaMessageLogTests
{

namespace
{

// Opening a device that does not exist: alsa-lib reports it through its error handler.
void openMissingPcm(const char* name)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0)
        snd_pcm_close(pcm);
}

void openMissingControl(const char* name)
{
    snd_ctl_t* control = nullptr;
    if (snd_ctl_open(&control, name, SND_CTL_NONBLOCK) == 0)
        snd_ctl_close(control);
}

// Counts lines, not occurrences, so a name found twice in one line counts once.
std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST(AlsaMessageLog, AlsaLibMessagesGoToTheLogOncePerKindAndNeverToStandardError)
{
    testsupport::LogCapture log;
    testsupport::StandardErrorCapture standardError;
    {
        Pal::AlsaMessageLog messages;
        // Identical failures share their place in alsa-lib and their error, so just the first is
        // logged.
        for (int i = 0; i < 3; ++i)
            openMissingPcm("no-such-pcm");
        openMissingControl("no-such-control");
        openMissingControl("no-such-control");
    }
    EXPECT_EQ(standardError.text(), "");
    const auto lines = log.messages("alsa");
    EXPECT_EQ(countContaining(lines, "no-such-pcm"), 1u);
    EXPECT_EQ(countContaining(lines, "no-such-control"), 1u);
    // The total shows that no further kind, with neither name in it, was logged.
    EXPECT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
}

// alsa-lib reports from whichever thread asks it (the MIDI poll on the message thread, the audio
// device service's watcher): a kind met on two threads at once is still logged once.
TEST(AlsaMessageLog, AKindMetOnTwoThreadsAtOnceIsLoggedOnce)
{
    testsupport::LogCapture log;
    testsupport::StandardErrorCapture standardError;
    {
        Pal::AlsaMessageLog messages;
        const auto openRepeatedly = []
        {
            for (int i = 0; i < 20; ++i)
                openMissingPcm("no-such-pcm-on-two-threads");
        };
        std::thread other(openRepeatedly);
        openRepeatedly();
        // Joined before the scope ends, so that no message comes after the handler is reset and
        // reaches standard error.
        other.join();
    }
    EXPECT_EQ(standardError.text(), "");
    EXPECT_EQ(countContaining(log.messages("alsa"), "no-such-pcm-on-two-threads"), 1u);
}

TEST(AlsaMessageLog, OnceItIsGoneAlsaLibPrintsAsBefore)
{
    {
        // Created and destroyed at once: the destructor sets the handler to null, which gives
        // alsa-lib its default one back.
        const Pal::AlsaMessageLog messages;
    }
    testsupport::LogCapture log;
    testsupport::StandardErrorCapture standardError;
    openMissingPcm("no-such-pcm-afterwards");
    EXPECT_NE(standardError.text().find("no-such-pcm-afterwards"), std::string::npos);
    EXPECT_TRUE(log.messages("alsa").empty());
}

} // namespace

} // namespace alsaMessageLogTests
