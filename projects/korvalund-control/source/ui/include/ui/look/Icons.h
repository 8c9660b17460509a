#pragma once

// The application's icons: monochrome SVG pictures in black ink (the USB symbol keeps its red),
// tinted at draw time by korvalund::Icon. Each is copied from the embedded resource into memory at
// start-up and never changes. Sizes: xSmall 12, small 16, medium 24, large 48 pixels.

#include <juce_core/juce_core.h>

#include <vector>

namespace tamberly::icons
{

namespace timer
{
extern const juce::MemoryBlock off;
extern const juce::MemoryBlock fiveSeconds;
extern const juce::MemoryBlock tenSeconds;
extern const juce::MemoryBlock twentySeconds;
extern const juce::MemoryBlock thirtySeconds;
} // namespace timer
namespace arrowRight
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace arrowRight
namespace arrow
{
namespace right
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace right
} // namespace arrow
extern const juce::MemoryBlock disclosureChevron;
namespace chevron
{
extern const juce::MemoryBlock right;
extern const juce::MemoryBlock down;
} // namespace chevron
namespace info
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace info
extern const juce::MemoryBlock ellipsis;
extern const juce::MemoryBlock headphones;
extern const juce::MemoryBlock highPass;
extern const juce::MemoryBlock inputMode;
extern const juce::MemoryBlock instrument;
extern const juce::MemoryBlock lineLevel;
extern const juce::MemoryBlock linked;
extern const juce::MemoryBlock loopback;
extern const juce::MemoryBlock ohm;
namespace merge
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace merge
extern const juce::MemoryBlock vocals;
extern const juce::MemoryBlock mixer;
extern const juce::MemoryBlock _new;
extern const juce::MemoryBlock usb;
extern const juce::MemoryBlock rotate;
extern const juce::MemoryBlock time;
extern const juce::MemoryBlock applicationWindow;
extern const juce::MemoryBlock settings;
extern const juce::MemoryBlock smartphone;
namespace split
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace split
namespace mono
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace mono
namespace stereo
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace stereo
extern const juce::MemoryBlock edit;
extern const juce::MemoryBlock bin;
extern const juce::MemoryBlock circleArrow;
namespace help
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace help
extern const juce::MemoryBlock cards;
extern const juce::MemoryBlock clipboard;
extern const juce::MemoryBlock dash;
namespace close
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace close
namespace error
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
extern const juce::MemoryBlock large;
} // namespace error
namespace exclamation
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace exclamation
namespace faces
{
extern const juce::MemoryBlock hate;
extern const juce::MemoryBlock dislike;
extern const juce::MemoryBlock neutral;
extern const juce::MemoryBlock like;
extern const juce::MemoryBlock love;
} // namespace faces
namespace externalLink
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace externalLink
namespace ok
{
extern const juce::MemoryBlock xSmall;
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
extern const juce::MemoryBlock large;
} // namespace ok
namespace plus
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock large;
} // namespace plus
namespace lumbrel
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace lumbrel
namespace routing
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock medium;
} // namespace routing
extern const juce::MemoryBlock quadSelection;
extern const juce::MemoryBlock dualSelection;
extern const juce::MemoryBlock multiSelection;
extern const juce::MemoryBlock eye;
namespace eyeClosed
{
extern const juce::MemoryBlock small;
extern const juce::MemoryBlock large;
} // namespace eyeClosed
extern const juce::MemoryBlock _export;
extern const juce::MemoryBlock _import;
extern const juce::MemoryBlock metering;
extern const juce::MemoryBlock refresh;
namespace one
{
extern const juce::MemoryBlock medium;
extern const juce::MemoryBlock large;
} // namespace one
namespace two
{
extern const juce::MemoryBlock medium;
extern const juce::MemoryBlock large;
} // namespace two

struct Entry
{
    const char* name;
    const juce::MemoryBlock* svg;
    int width;
    int height;
    const char* fileName;
};

// Every icon with its size and resource, in the order above.
const std::vector<Entry>& all();

} // namespace tamberly::icons
