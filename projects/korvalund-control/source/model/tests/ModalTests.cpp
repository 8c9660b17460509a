/*
 * Checks that a modal request holds its anchor component weakly, so a stored copy of the request
 * cannot keep a deleted component alive or still point to it.
 */
#include "model/Modal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace modalTests
{

namespace
{

using tamberly::Modal;

TEST(ModalRequest, AnchorLetsGoOfADeletedComponentInEveryCopy)
{
    auto header = std::make_unique<juce::Component>();
    const Modal request {
        .dialog = Modal::Dialog::preampLinks,
        .backdrop = Modal::Backdrop::transparent,
        .anchor = Modal::Anchor { header.get(), { 0.0f, 2.0f } },
        .dismissal = Modal::Dismissal::dismissible,
    };
    // Copied while the component is alive, so the checks after the reset show that the original
    // and the copy each lose the pointer.
    const Modal kept = request;
    ASSERT_TRUE(kept.anchor.has_value());
    EXPECT_EQ(kept.anchor->component.get(), header.get());
    EXPECT_EQ(kept.anchor->offset, juce::Point<float>(0.0f, 2.0f));

    header.reset();
    EXPECT_EQ(request.anchor->component.get(), nullptr);
    EXPECT_EQ(kept.anchor->component.get(), nullptr);
    EXPECT_TRUE(kept.anchor->component.wasObjectDeleted());
}

} // namespace

} // namespace modalTests
