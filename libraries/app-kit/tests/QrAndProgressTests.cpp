/*
 * Checks the progress bar and the QR code, first by the integer geometry behind them and then by
 * what they paint. The bar's pixels are read directly. The code makes a round trip: its component
 * is rendered with a margin, saved as a PNG and read back by the external zbarimg program, which
 * has to be installed.
 */
#include "korvalund/widgets/ProgressBar.h"
#include "korvalund/widgets/QrCode.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace qrAndProgressTests
{

namespace
{

TEST(ProgressBar, FillsATruncatedShareOfItsWidth)
{
    struct Case
    {
        float progress;
        int fill;
    };
    // Progress is limited to 0 to 1 and the width is cut, not rounded: 200 x 0.999 = 199.8 gives
    // 199, so the bar looks full only when it is.
    for (const auto c : { Case { 0.5f, 100 }, Case { 0.999f, 199 }, Case { -1.0f, 0 }, Case { 2.0f, 200 } })
    {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(korvalund::ProgressBar::getFillWidth(200, c.progress), c.fill);
    }

    korvalund::LookAndFeel lookAndFeel;
    korvalund::ProgressBar bar;
    bar.setLookAndFeel(&lookAndFeel);
    bar.setBounds(0, 0, 200, 10);
    bar.setColour(korvalund::ProgressBar::backgroundColourId, juce::Colours::white);
    bar.setColour(korvalund::ProgressBar::fillColourId, juce::Colours::green);
    bar.setColour(korvalund::ProgressBar::outlineColourId, juce::Colours::black);
    bar.setNormalisedProgress(0.5f);
    EXPECT_EQ(bar.getNormalisedProgress(), 0.5f);
    const auto image = bar.createComponentSnapshot(bar.getLocalBounds());
    // Column 0 belongs to the filled half yet is black, so the outline is painted over the fill.
    // At 0.5 the fill ends with column 99.
    EXPECT_EQ(image.getPixelAt(0, 5), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(99, 5), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(100, 5), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(199, 5), juce::Colours::black);
    bar.setLookAndFeel(nullptr);
}

TEST(QrCode, ModuleEdgesAreRoundedSharesOfTheWidth)
{
    korvalund::QrCode::Symbol symbol;
    symbol.size = 21;
    // With each module dark, the first rectangles are those of the top row in order, which the
    // loop below relies on.
    symbol.dark.assign(21 * 21, true);
    const auto modules = korvalund::QrCode::getModuleRectangles(symbol, { 0, 0, 100, 100 });
    std::vector<int> edges;
    for (int x = 0; x < 6; ++x)
        edges.push_back(modules.getRectangle(x).getX());
    // A module is 100 / 21, about 4.76 pixels wide. Rounding each edge by itself (4.76, 9.52,
    // 14.29) gives widths of 4 or 5 with no gaps, and the errors don't add up: the last edge is at
    // 100.
    EXPECT_EQ(edges, (std::vector<int> { 0, 5, 10, 14, 19, 24 }));
    EXPECT_EQ(modules.getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
}

// Renders the component with a white quiet zone around it, as its owner would leave one.
juce::Image renderWithMargin(korvalund::QrCode& code)
{
    // The extra 80 pixels leave 40 on each side of the code, which is drawn at (40, 40).
    juce::Image image(juce::Image::RGB, code.getWidth() + 80, code.getHeight() + 80, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white);
    g.drawImageAt(code.createComponentSnapshot(code.getLocalBounds()), 40, 40);
    return image;
}

std::string decode(const juce::Image& image, const testsupport::TemporaryDirectory& folder)
{
    const auto file = juce::File((folder / "code.png").string());
    // An output stream opened on an existing file writes after its content, and the test below
    // decodes twice in the same folder.
    file.deleteFile();
    {
        // The block closes the stream, so the whole image is on disk before the scanner opens it.
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    const auto result = testsupport::runProcess({ "zbarimg", "--raw", "-q", file.getFullPathName().toStdString() });
    EXPECT_EQ(result.exitCode, 0);
    auto text = result.output;
    // The scanner ends its output with a newline, which isn't part of the content.
    while (! text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(QrCode, EncodesTextAScannerReadsBackAndKeepsItOnOverflow)
{
    korvalund::LookAndFeel lookAndFeel;
    korvalund::QrCode code;
    code.setLookAndFeel(&lookAndFeel);
    code.setBounds(0, 0, 300, 300);
    // Before any content is set the component paints nothing, not even its background.
    EXPECT_EQ(code.createComponentSnapshot(code.getLocalBounds()).getPixelAt(150, 150).getAlpha(), 0);

    const std::string pairing = "kvc://pair?host=192.168.1.20&port=58322&key=Qm9yZWFsaXMgc2FtcGxlIGtleSAxMjM0NTY3";
    code.setContent(pairing);
    testsupport::TemporaryDirectory folder;
    const auto image = renderWithMargin(code);
    EXPECT_EQ(decode(image, folder), pairing);
    const auto size = code.getSymbolSize();

    // Even the largest QR symbol holds fewer than 3000 bytes. The error has to come before the old
    // symbol is touched, as the size and the decoded text show next.
    EXPECT_THROW(code.setContent(std::string(8000, 'x')), std::length_error);
    EXPECT_EQ(code.getSymbolSize(), size);
    EXPECT_EQ(decode(renderWithMargin(code), folder), pairing);
    code.setLookAndFeel(nullptr);
}

} // namespace

} // namespace qrAndProgressTests
