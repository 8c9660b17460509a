/*
 * Copies each icon's bytes out of the named resources into a memory block of its own, and lists
 * the blocks with their names and sizes. One macro table drives both: its first expansion defines
 * and fills a block per row, and its second builds the list that points at those blocks, so a new
 * row reaches both at once. The blocks are filled during static initialisation, whereas the list
 * is built on the first request. Code in another file's static initialiser may run before the
 * blocks are filled, so their contents are to be read only after start-up.
 */
#include "ui/look/Icons.h"

#include "IconResources.h"

#include <cstring>

namespace tamberly::icons
{

namespace
{

// Looks a resource up by its original file name and returns a copy of its bytes. The icon
// definitions below call it once per row while the program starts, so a name that does not resolve
// shows up at launch and not when the icon is first used. The match is exact, case and extension
// included: "timer-off-16px.svg" would not be found as "Timer-off-16px.svg" or without its ".svg".
juce::MemoryBlock copyResource(const char* fileName)
{
    // The two resource lists run in parallel: index i means the same resource in both. The scan is
    // linear and stops at the first match, so if two resources shared a file name, the earlier one
    // would be taken for every row that asks for it.
    for (int i = 0; i < iconResources::namedResourceListSize; ++i)
        if (std::strcmp(iconResources::originalFilenames[i], fileName) == 0)
        {
            // An output argument: the lookup below writes the resource's length in bytes here, so
            // it has to run before the block is made.
            int size = 0;
            // The lookup goes by the resource's listed name, not by its file name, which is why
            // the index found above is needed to get from one to the other.
            const auto* data = iconResources::getNamedResource(iconResources::namedResourceList[i], size);
            // The block allocates its own storage and copies the bytes, so each icon owns its data
            // apart from the resource. The cast is there because the length comes back as an int
            // while the block takes a size_t.
            return juce::MemoryBlock(data, static_cast<std::size_t>(size));
        }
    // Reached only when no file name matched, as with a misspelt table row or a file left out of
    // the resources. A debug build stops here under a debugger; a release build carries straight
    // on.
    jassertfalse;
    // The icon then exists as a block of zero bytes. Its row still gives it an entry in the list,
    // with the usual name, width and height, so the block's size is what tells a failed lookup
    // from a loaded icon.
    return {};
}

} // namespace

// name, width, height, resource file
#define KC_ICONS(X)                                                                                                    \
    X(timer::off, 16, 16, "timer-off-16px.svg")                                                                        \
    X(timer::fiveSeconds, 33, 16, "timer-5s-16px.svg")                                                                 \
    X(timer::tenSeconds, 33, 16, "timer-10s-16px.svg")                                                                 \
    X(timer::twentySeconds, 33, 16, "timer-20s-16px.svg")                                                              \
    X(timer::thirtySeconds, 33, 16, "timer-30s-16px.svg")                                                              \
    X(arrowRight::small, 16, 16, "arrow-16px-right.svg")                                                               \
    X(arrowRight::medium, 24, 24, "arrow-24px-right.svg")                                                              \
    X(arrow::right::small, 16, 16, "arrow-16px-right.svg")                                                             \
    X(arrow::right::medium, 24, 24, "arrow-24px-right.svg")                                                            \
    X(disclosureChevron, 10, 6, "disclosure-chevron.svg")                                                              \
    X(chevron::right, 16, 16, "chevron-right-16px.svg")                                                                \
    X(chevron::down, 16, 16, "chevron-down-16px.svg")                                                                  \
    X(info::small, 16, 16, "info-16px.svg")                                                                            \
    X(info::medium, 24, 24, "info-24px.svg")                                                                           \
    X(ellipsis, 24, 24, "ellipsis-24px.svg")                                                                           \
    X(headphones, 24, 24, "headphones-24px.svg")                                                                       \
    X(highPass, 16, 16, "high-pass-16px.svg")                                                                          \
    X(inputMode, 16, 16, "input-mode-16px.svg")                                                                        \
    X(instrument, 24, 24, "instrument-24px.svg")                                                                       \
    X(lineLevel, 24, 24, "line-level-24px.svg")                                                                        \
    X(linked, 16, 16, "linked-16px.svg")                                                                               \
    X(loopback, 24, 24, "loopback-24px.svg")                                                                           \
    X(ohm, 16, 16, "ohm-16px.svg")                                                                                     \
    X(merge::small, 16, 16, "merge-16px.svg")                                                                          \
    X(merge::medium, 24, 24, "merge-24px.svg")                                                                         \
    X(vocals, 16, 16, "vocals-16px.svg")                                                                               \
    X(mixer, 24, 24, "mixer-24px.svg")                                                                                 \
    X(_new, 16, 16, "new-16px.svg")                                                                                    \
    X(usb, 48, 48, "usb-48px.svg")                                                                                     \
    X(rotate, 16, 16, "rotate-16px.svg")                                                                               \
    X(time, 16, 16, "time-16px.svg")                                                                                   \
    X(applicationWindow, 16, 16, "application-window-16px.svg")                                                        \
    X(settings, 16, 16, "settings-16px.svg")                                                                           \
    X(smartphone, 16, 16, "smartphone-16px.svg")                                                                       \
    X(split::small, 16, 16, "split-16px.svg")                                                                          \
    X(split::medium, 24, 24, "split-24px.svg")                                                                         \
    X(mono::small, 16, 16, "mono-16px.svg")                                                                            \
    X(mono::medium, 24, 24, "mono-24px.svg")                                                                           \
    X(stereo::small, 16, 16, "stereo-16px.svg")                                                                        \
    X(stereo::medium, 24, 24, "stereo-24px.svg")                                                                       \
    X(edit, 16, 16, "edit-16px.svg")                                                                                   \
    X(bin, 16, 16, "bin-16px.svg")                                                                                     \
    X(circleArrow, 16, 16, "circle-arrow-16px.svg")                                                                    \
    X(help::small, 16, 16, "help-16px.svg")                                                                            \
    X(help::medium, 24, 24, "help-24px.svg")                                                                           \
    X(cards, 16, 16, "cards-16px.svg")                                                                                 \
    X(clipboard, 16, 16, "clipboard-16px.svg")                                                                         \
    X(dash, 16, 16, "dash-16px.svg")                                                                                   \
    X(close::small, 16, 16, "close-16px.svg")                                                                          \
    X(close::medium, 24, 24, "close-24px.svg")                                                                         \
    X(error::small, 16, 16, "error-16px.svg")                                                                          \
    X(error::medium, 24, 24, "error-24px.svg")                                                                         \
    X(error::large, 48, 48, "error-48px.svg")                                                                          \
    X(exclamation::small, 16, 16, "exclamation-16px.svg")                                                              \
    X(exclamation::medium, 24, 24, "exclamation-24px.svg")                                                             \
    X(faces::hate, 36, 36, "face-hate.svg")                                                                            \
    X(faces::dislike, 36, 36, "face-dislike.svg")                                                                      \
    X(faces::neutral, 36, 36, "face-neutral.svg")                                                                      \
    X(faces::like, 36, 36, "face-like.svg")                                                                            \
    X(faces::love, 36, 36, "face-love.svg")                                                                            \
    X(externalLink::small, 16, 16, "external-link-16px.svg")                                                           \
    X(externalLink::medium, 24, 24, "external-link-24px.svg")                                                          \
    X(ok::xSmall, 12, 12, "ok-12px.svg")                                                                               \
    X(ok::small, 16, 16, "ok-16px.svg")                                                                                \
    X(ok::medium, 24, 24, "ok-24px.svg")                                                                               \
    X(ok::large, 48, 48, "ok-48px.svg")                                                                                \
    X(plus::small, 16, 16, "plus-16px.svg")                                                                            \
    X(plus::large, 48, 48, "plus-48px.svg")                                                                            \
    X(lumbrel::small, 16, 16, "t4g-lumbrel-16px.svg")                                                                  \
    X(lumbrel::medium, 24, 24, "t4g-lumbrel-24px.svg")                                                                 \
    X(routing::small, 16, 16, "routing-16px.svg")                                                                      \
    X(routing::medium, 24, 24, "routing-24px.svg")                                                                     \
    X(quadSelection, 16, 16, "4-selection-16px.svg")                                                                   \
    X(dualSelection, 16, 16, "2-selection-16px.svg")                                                                   \
    X(multiSelection, 16, 16, "multi-selection-16px.svg")                                                              \
    X(eye, 16, 16, "eye-16px.svg")                                                                                     \
    X(eyeClosed::small, 16, 16, "eye-closed-16px.svg")                                                                 \
    X(eyeClosed::large, 48, 49, "eye-closed-48px.svg")                                                                 \
    X(_export, 16, 16, "export-16px.svg")                                                                              \
    X(_import, 16, 16, "import-16px.svg")                                                                              \
    X(metering, 24, 24, "metering-24px.svg")                                                                           \
    X(refresh, 48, 48, "refresh-48px.svg")                                                                             \
    X(one::medium, 24, 24, "one-24px.svg")                                                                             \
    X(one::large, 48, 48, "one-48px.svg")                                                                              \
    X(two::medium, 24, 24, "two-24px.svg")                                                                             \
    X(two::large, 48, 48, "two-48px.svg")

// Only the name and the file are used here; the width and height matter to the list further down.
// The row for timer::off becomes "const juce::MemoryBlock timer::off =
// copyResource("timer-off-16px.svg");". A qualified name such as this can only be defined if it
// has already been declared in its namespace, so a new row needs its declaration first or it will
// not compile. The semicolon belongs to the macro because the table puts no separator between its
// rows.
#define KC_DEFINE_ICON(name, width, height, file) const juce::MemoryBlock name = copyResource(file);
// The blocks are filled in table order, from top to bottom. Rows that name the same file each get
// a separate copy: arrowRight::small and arrow::right::small both load "arrow-16px-right.svg", yet
// they are two blocks at two addresses, so comparing addresses does not tell whether two icons
// show the same picture.
KC_ICONS(KC_DEFINE_ICON)
#undef KC_DEFINE_ICON

const std::vector<Entry>& all()
{
// The name is turned into text exactly as the table spells it, qualifiers and leading underscores
// included, so entries are called "timer::off" or "_new". Renaming a row therefore also changes
// the text seen by whoever searches the list. The width and height are the table's own figures and
// are not read from the file: eyeClosed::large is listed as 48 by 49 because its row says so. If a
// drawing changes size, its row has to be changed by hand.
#define KC_ICON_ENTRY(name, width, height, file) Entry { #name, &name, width, height, file },
    // Made on the first call and kept for later ones; the language guarantees that this happens
    // once even when several threads arrive together. The entries follow the table's order and
    // hold the blocks' addresses, not their bytes, so building the list copies no icon data. The
    // comma that the macro leaves after the last entry is allowed in a braced list.
    static const std::vector<Entry> entries { KC_ICONS(KC_ICON_ENTRY) };
#undef KC_ICON_ENTRY
    // Every call returns a reference to the same list, so callers can keep it or pointers to its
    // entries while the program runs; being const, it does not grow and move them.
    return entries;
}

} // namespace tamberly::icons
