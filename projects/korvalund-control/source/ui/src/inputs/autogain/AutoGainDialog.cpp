/*
 * Holds what the auto gain dialogs share: finding the multi-select session, styling, minimum
 * sizes, focus, and the placing of descriptions, buttons and channel pairs. The placing helpers
 * that return a rectangle hand back the space still free, so a caller can chain them from one edge
 * inwards. Descriptions are measured by one function for both the minimum height and the actual
 * layout, which keeps the two in agreement.
 */
#include "ui/inputs/autogain/AutoGainDialog.h"

#include "ui/look/FontId.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"

#include "korvalund/widgets/Label.h"

#include <algorithm>
#include <cmath>

namespace tamberly::autoGainDialog
{

// Null when there is no session or it is of another kind. The pointer refers into the argument, so
// the caller must keep the optional alive while using it; passing a temporary would leave it
// dangling.
const MultiSelectAutoGain* findMultiSelectSession(const std::optional<AutoGainSession>& session)
{
    return session.has_value() ? std::get_if<MultiSelectAutoGain>(&*session) : nullptr;
}

void setUpCancelButton(SecondaryButtonCompact& button, const korvalund::ActionDispatcher& dispatcher)
{
    button.setPadding({ 0.0f, 8.0f, 0.0f, 8.0f });
    button.setFontId(bodyMediumFontId);
    button.setComponentID(cancelButtonId);
    // The dispatcher is captured by reference and must outlive the button.
    button.onClick = [&dispatcher] { dispatcher.dispatch<actions::CancelMultiAutoGain>(); };
}

ModalDialog::Style getStyle()
{
    return ModalDialog::Style { 8.0f, titleFontId, true };
}

void applyContentPadding(ModalDialog& dialog)
{
    auto padding = dialog.getContentPadding();
    // Only the top changes; the other sides keep the dialog's own padding.
    padding.setTop(2.0f);
    dialog.setContentPadding(padding);
}

float getMinimumWidth(const ModalDialog& dialog)
{
    const auto padding = dialog.getContentPadding();
    const auto& header = dialog.getHeader();
    // Wide enough for the title, the gap and the close button on one line between the paddings,
    // and never below the shared minimum.
    return std::max(minimumWidth,
        padding.getLeftAndRight() + header.getTitleMinimumWidth() + titleToCloseButton
            + header.getCloseButtonMinimumWidth());
}

// Lets a label that normally refuses keyboard focus take it once. The flag is restored afterwards,
// so the label does not stay in the keyboard focus order.
void focusLabel(juce::Component& label)
{
    const auto wanted = label.getWantsKeyboardFocus();
    label.setWantsKeyboardFocus(true);
    // JUCE can give focus only to a component that is on screen, so the request is skipped
    // otherwise.
    if (label.isShowing() || label.isOnDesktop())
        label.grabKeyboardFocus();
    label.setWantsKeyboardFocus(wanted);
}

// Returns the height of the tallest of the five state descriptions at this width, not of the one
// currently shown, so the layout does not jump when the state or the language's text length
// changes.
float getMaxDescriptionHeight(const juce::Component& dialog, int width, int fontId)
{
    const juce::Identifier texts[] = { strings::autoGainSelectDescription, strings::autoGainInProgressDescription,
        strings::autoGainMixedResultDescription, strings::autoGainFailedResultDescription,
        strings::autoGainSuccessfulResultDescription };
    auto tallest = 0.0f;
    for (const auto& text : texts)
    {
        korvalund::Label label(localise(text), fontId);
        label.setWrappingEnabled(true);
        // A label without a parent would measure with the default look and feel, so it borrows the
        // dialog's, and gives it back before it is destroyed.
        label.setLookAndFeel(&dialog.getLookAndFeel());
        tallest = std::max(tallest, label.getMinimumHeight(static_cast<float>(width)));
        label.setLookAndFeel(nullptr);
    }
    return tallest;
}

float getMinimumHeight(const ModalDialog& dialog, float frameHeight, float width, int descriptionFontId, float below)
{
    const auto padding = dialog.getContentPadding();
    // The fraction is dropped, so text is measured at a width no larger than the real one: 400.5
    // less 40 of padding gives 360.
    const auto contentWidth = static_cast<int>(width - padding.getLeftAndRight());
    const auto description = std::ceil(getMaxDescriptionHeight(dialog, contentWidth, descriptionFontId));
    return std::max(minimumHeight, frameHeight + padding.getTopAndBottom() + description + below);
}

korvalund::ColourState makeColourState(std::initializer_list<korvalund::ColourWithId> entries)
{
    korvalund::ColourState state;
    for (const auto& entry : entries)
        state.add(entry);
    return state;
}

void applyColourState(juce::Component& component, const korvalund::ColourState& state)
{
    for (const auto& entry : state)
        component.setColour(entry.id, entry.colour);
    // Setting a colour does not by itself redraw a JUCE component, so one repaint follows the
    // whole set.
    component.repaint();
}

// Reserves the tallest description's height at the top, limited to what the content has, and
// returns the area below it.
juce::Rectangle<int> placeDescription(ModalDialog& dialog, korvalund::Label& description)
{
    auto area = dialog.getContentComponent().getLocalBounds();
    const auto height = static_cast<int>(
        std::ceil(getMaxDescriptionHeight(dialog, area.getWidth(), description.getFontId())));
    description.setBounds(area.removeFromTop(std::min(area.getHeight(), height)));
    return area;
}

// Spreads the spare height between the items, with the group at the top and the last item at the
// bottom. In an area 300 high, a group of 100 and one item of 40 end up 160 apart.
void layOutColumn(juce::Rectangle<int> area, juce::Component& group, int groupWidth, int groupHeight,
    std::initializer_list<juce::FlexItem> below)
{
    juce::FlexBox column(juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap,
        juce::FlexBox::AlignContent::center, juce::FlexBox::AlignItems::center,
        juce::FlexBox::JustifyContent::spaceBetween);
    column.items.add(juce::FlexItem(group)
                         .withWidth(static_cast<float>(groupWidth))
                         .withHeight(static_cast<float>(groupHeight)));
    for (const auto& item : below)
        column.items.add(item);
    column.performLayout(area);
}

// Returns the space above the button, less a gap equal to the dialog's bottom padding. With an
// area of 400 by 300, a button of 80 by 32 and a padding of 16, the button sits at 320, 268 and
// 400 by 252 remains.
juce::Rectangle<int> placeBottomRightButton(
    const ModalDialog& dialog, juce::Component& button, juce::Rectangle<int> area, float minWidth, float minHeight)
{
    const auto width = std::min(static_cast<int>(std::ceil(minWidth)), area.getWidth());
    const auto height = std::min(static_cast<int>(std::ceil(minHeight)), area.getHeight());
    button.setBounds(area.removeFromBottom(height).removeFromRight(width));
    area.removeFromBottom(
        std::min(static_cast<int>(std::ceil(dialog.getContentPadding().getBottom())), area.getHeight()));
    return area;
}

void layOutPairRows(juce::Rectangle<int> bounds, const std::vector<PairLayout>& pairs)
{
    juce::FlexBox box(juce::FlexBox::Direction::row, juce::FlexBox::Wrap::wrap, juce::FlexBox::AlignContent::flexStart,
        juce::FlexBox::AlignItems::flexStart, juce::FlexBox::JustifyContent::center);
    // Minimum and preferred sizes are equal, so a pair that does not fit wraps to the next row
    // instead of shrinking. The pair pointers must not be null.
    for (const auto& entry : pairs)
        box.items.add(juce::FlexItem(*entry.pair)
                          .withMinWidth(entry.width)
                          .withMinHeight(entry.height)
                          .withWidth(entry.width)
                          .withHeight(entry.height)
                          .withMargin(juce::FlexItem::Margin(static_cast<float>(pairMarginVertical),
                              static_cast<float>(pairMarginHorizontal), static_cast<float>(pairMarginVertical),
                              static_cast<float>(pairMarginHorizontal))));
    box.performLayout(bounds);
}

// Empty if either channel has gone from the model, or if the left one reports no link state. The
// left channel speaks for the pair.
std::optional<bool> findLinkState(const Model& model, const StereoInputPair& pair)
{
    const auto left = model.getInputChannel(pair.left.id);
    if (! left.has_value() || ! model.getInputChannel(pair.right.id).has_value())
        return std::nullopt;
    return left->controls.linked;
}

std::vector<StereoInputPair> getAutoGainPairs(const Model& model)
{
    // Both sides must support auto gain; a pair with only one such input is left out.
    return model.getStereoInputPairs([](const InputChannel& left, const InputChannel& right)
        { return left.supportsAutoGain && right.supportsAutoGain; });
}

} // namespace tamberly::autoGainDialog
