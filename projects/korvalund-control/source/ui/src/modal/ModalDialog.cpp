/*
 * Builds the common frame of a modal: a panel with shadow, a header with title and close button, a
 * content area that can scroll, and an optional footer with two buttons. Subclasses fill the
 * content and add its height to the minimum size, by which the host then sizes the dialog. Closing
 * goes through the host: the close button asks it to dismiss the current modal, while close first
 * marks the user's answer and then dispatches the close action. Colours are looked up through the
 * parents, so they are read again whenever the hierarchy or the look and feel changes.
 */
#include "ui/modal/ModalDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/modal/ModalHost.h"
#include "ui/text/TextField.h"

#include "korvalund/widgets/Focus.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float headerHeight = 40.0f;
constexpr int headerSidePadding = 16;
constexpr float titleToCloseButton = 8.0f;
constexpr int footerPadding = 16;
constexpr int footerButtonGap = 8;

int ceilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

// A title font id of 0 in the style stands for the default heading font.
ModalDialog::Header::Header(
    const juce::String& titleText, const korvalund::ActionDispatcher& actionDispatcher, const Style& style)
    : dispatcher(actionDispatcher)
    , title(titleText, style.titleFontId != 0 ? style.titleFontId : h6FontId)
    , secondaryText(juce::String(), bodySmallFontId)
    , closeButton(std::make_unique<korvalund::Icon>(icons::close::medium))
{
    title.setComponentID(ChildComponentIds::headerTitleId);
    title.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setVisible(style.showTitle);
    addChildComponent(title);

    secondaryText.setComponentID(ChildComponentIds::headerSecondaryTextId);
    secondaryText.setWrappingEnabled(true);
    addChildComponent(secondaryText);

    closeButton.setComponentID(ChildComponentIds::closeButtonId);
    closeButton.setButtonText(localise(strings::exitModalDialog));
    closeButton.onClick = [this]
    {
        // The dialog's own handler runs before the host is asked, so it still sees the dialog
        // open. The host is looked up on each click, as the dialog is added to one only after
        // construction.
        if (onClose)
            onClose();
        // Its own window's host closes it, and no dialog of the other window.
        if (auto* host = findParentComponentOfClass<ModalHost>())
            host->dismissModal(ModalHost::DismissalMethod::closeButton);
        else
            dispatcher.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::closeButton);
    };
    addAndMakeVisible(closeButton);
}

ModalDialog::Header::~Header() = default;

void ModalDialog::Header::setText(const juce::String& text)
{
    title.setText(text);
    resized();
}

void ModalDialog::Header::setSecondaryText(const juce::String& text)
{
    secondaryText.setText(text);
    // An empty text also removes the extra height in getMinimumHeight, which leaves just the 40 of
    // the title row.
    secondaryText.setVisible(text.isNotEmpty());
    resized();
}

void ModalDialog::Header::setCloseButtonVisible(bool shouldBeVisible)
{
    closeButton.setVisible(shouldBeVisible);
}

float ModalDialog::Header::getMinimumHeight() const
{
    if (secondaryText.getText().isEmpty())
        return headerHeight;
    // The text wraps, so its height depends on the current width: a header 400 wide leaves 368 for
    // it. The lower bound of 1 covers a header that has no size yet.
    const auto width = std::max(1, getWidth() - 2 * headerSidePadding);
    return headerHeight + secondaryText.getMinimumHeight(static_cast<float>(width));
}

float ModalDialog::Header::getTitleMinimumWidth() const
{
    // A hidden title must not widen the dialog.
    return title.isVisible() ? title.getMinimumWidth() : 0.0f;
}

float ModalDialog::Header::getCloseButtonMinimumWidth() const
{
    return closeButton.getMinimumWidth();
}

void ModalDialog::Header::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop(ceilToInt(headerHeight)).reduced(headerSidePadding, 0);
    const auto buttonWidth = ceilToInt(closeButton.getMinimumWidth());
    const auto buttonHeight = ceilToInt(closeButton.getMinimumHeight());
    // The button takes its width first and the title gets what is left, shortened by an ellipsis
    // if need be. In a header 300 wide with a button of 24, the title has 300 - 32 - 24 - 8 = 236.
    closeButton.setBounds(top.removeFromRight(buttonWidth).withSizeKeepingCentre(buttonWidth, buttonHeight));
    top.removeFromRight(ceilToInt(titleToCloseButton));
    title.setBounds(top);
    secondaryText.setBounds(area.reduced(headerSidePadding, 0));
}

void ModalDialog::Header::paint(juce::Graphics& g)
{
    // The validity check serves as the alpha factor: it is 0 while no valid look and feel is set,
    // so the fill is invisible until then.
    g.fillAll(findColour(dialogHeaderBackgroundColourId, true).withMultipliedAlpha(LookAndFeel::isValid(*this)));
}

void ModalDialog::Header::lookAndFeelChanged()
{
    // Without a valid look and feel the colours cannot be resolved; parentHierarchyChanged tries
    // again once the header is attached.
    if (! LookAndFeel::isValid(*this))
        return;
    title.setColour(korvalund::Label::textColourId, findColour(dialogHeaderTextColourId, true));
    secondaryText.setColour(korvalund::Label::textColourId, findColour(dialogHeaderSecondaryTextColourId, true));
    repaint();
}

void ModalDialog::Header::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

ModalDialog::Footer::Footer()
{
    primaryButton.setComponentID(ChildComponentIds::primaryButtonId);
    secondaryButton.setComponentID(ChildComponentIds::secondaryButtonId);
    addAndMakeVisible(primaryButton);
    addAndMakeVisible(secondaryButton);
    // A dialog that names its answers anew (a "Delete" that becomes "Overwrite") sizes them anew.
    for (auto* button : { static_cast<TextButton*>(&primaryButton), static_cast<TextButton*>(&secondaryButton) })
        button->onLayoutChanged = [this] { resized(); };
}

ModalDialog::Footer::~Footer()
{
    // The callbacks capture the footer, so they are cleared before its members are destroyed.
    primaryButton.onLayoutChanged = nullptr;
    secondaryButton.onLayoutChanged = nullptr;
}

float ModalDialog::Footer::getMinimumHeight() const
{
    // The taller button sets the height, with padding above and below: 36 gives 68.
    return std::max(primaryButton.getMinimumHeight(), secondaryButton.getMinimumHeight()) + 2.0f * footerPadding;
}

void ModalDialog::Footer::resized()
{
    auto area = getLocalBounds().reduced(footerPadding);
    // Laid out from the right, so the primary button ends up outermost. A hidden button takes
    // neither width nor gap, and the other one moves into its place.
    for (auto* button : { static_cast<TextButton*>(&primaryButton), static_cast<TextButton*>(&secondaryButton) })
    {
        if (! button->isVisible())
            continue;
        // Never wider than what remains. In a footer 400 wide, 368 are usable; a primary button of
        // 90 and the gap leave 270 for the secondary one.
        const auto width = std::min(area.getWidth(), ceilToInt(button->getMinimumWidth()));
        button->setBounds(area.removeFromRight(width));
        area.removeFromRight(footerButtonGap);
    }
}

void ModalDialog::Footer::paint(juce::Graphics& g)
{
    g.fillAll(findColour(dialogFooterBackgroundColourId, true).withMultipliedAlpha(LookAndFeel::isValid(*this)));
}

void ModalDialog::Footer::lookAndFeelChanged()
{
    repaint();
}

void ModalDialog::Footer::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

ModalDialog::ModalDialog(
    Modal::Dialog ownKind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher, const Style& style)
    : kind(ownKind)
    , bus(dispatcher)
    , header(title, dispatcher, style)
{
    panel.setCornerRadius(style.cornerRadius);
    panel.setBorderThickness(1.0f);
    addAndMakeVisible(panel);
    addAndMakeVisible(header);
    addAndMakeVisible(content);
    scrollContainer.setScrollBarsShown(true, false);
    // Both start hidden: the scroll container waits for setScrollable and the footer for
    // setFooterVisible.
    addChildComponent(scrollContainer);
    addChildComponent(footer);

    // Tab and Shift+Tab go round the dialog's own controls: past its last one lie the controls
    // its backdrop covers.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);

    shadow.shadow.setParameters({ { juce::Colours::black.withAlpha(0.3f), 16, { 0, 4 }, 0 } });
    shadow.margin = 24;
    // In a constructor the virtual calls reach this class's versions, so this first size covers
    // the frame alone. The host sets the real one with the subclass's measurements.
    setSize(ceilToInt(getMinimumWidth()), ceilToInt(getMinimumHeight(getMinimumWidth())));
}

ModalDialog::~ModalDialog()
{
    // The content is a member of this dialog, so the scroll container must let go of it before
    // either is destroyed.
    scrollContainer.setViewedComponent(nullptr, false);
}

void ModalDialog::setFooterVisible(bool shouldBeVisible)
{
    footer.setVisible(shouldBeVisible);
    resized();
}

void ModalDialog::setContentPadding(const juce::BorderSize<float>& padding)
{
    contentPadding = padding;
    resized();
}

void ModalDialog::setScrollable(bool shouldScroll)
{
    if (scrollable == shouldScroll)
        return;
    scrollable = shouldScroll;
    if (scrollable)
    {
        // Passing false keeps ownership here: the scroll container shows the content but must not
        // delete it.
        scrollContainer.setViewedComponent(&content, false);
        scrollContainer.setVisible(true);
    }
    else
    {
        scrollContainer.setViewedComponent(nullptr, false);
        scrollContainer.setVisible(false);
        // Being viewed made the content a child of the scroll container, so it has to be added to
        // the dialog again.
        addAndMakeVisible(content);
    }
    if (! getLocalBounds().isEmpty())
        resized();
}

void ModalDialog::setUserDismissible(bool isDismissible)
{
    header.setCloseButtonVisible(isDismissible);
}

float ModalDialog::getMinimumWidth() const
{
    // The header keeps its own side padding whatever the content's: a menu's narrow padding
    // would otherwise cut the title short.
    const auto sides = std::max(contentPadding.getLeft() + contentPadding.getRight(), 2.0f * headerSidePadding);
    // For a menu with padding 4 the sides are max(8, 32) = 32; a title of 120 and a button of 24
    // then need 120 + 8 + 24 + 32 = 184.
    return header.getTitleMinimumWidth() + titleToCloseButton + header.getCloseButtonMinimumWidth() + sides;
}

// Covers frame and padding, not the content, and ignores the width. A subclass adds its content's
// height, as MenuDialog does with its items.
float ModalDialog::getMinimumHeight(float) const
{
    return getFrameHeight() + contentPadding.getTop() + contentPadding.getBottom();
}

void ModalDialog::grabInitialFocus()
{
    // While the host holds back input that was typed before the dialog appeared, it keeps the
    // keyboard itself. It calls this method again when the hold ends.
    if (auto* host = findParentComponentOfClass<ModalHost>(); host != nullptr && host->holdsKeyboardForInputOnItsWay())
        return;
    auto* field = korvalund::findChildWithTypeRecursively<TextField>(content);
    // A text field that cannot be typed into is no use as a target, so the dialog itself takes the
    // focus and keys still arrive inside it.
    if (field == nullptr || ! field->isShowing() || ! field->isEnabled() || field->getReadOnly())
    {
        grabKeyboardFocus();
        return;
    }
    field->getEditor().grabKeyboardFocus();
    // The text the dialog proposes goes as soon as the user types.
    field->selectAll();
}

void ModalDialog::close() const
{
    // Must come before the dispatch: closeModal in the host reads this mark to tell the user's
    // answer from a close by the program, and after a user's answer does not bring back the dialog
    // the request had replaced.
    if (auto* host = findParentComponentOfClass<ModalHost>())
        host->answeredByTheUser(kind);
    bus.dispatch<actions::CloseModalDialog>(kind);
}

float ModalDialog::getFrameHeight() const
{
    return header.getMinimumHeight() + (footer.isVisible() ? footer.getMinimumHeight() : 0.0f);
}

void ModalDialog::resized()
{
    auto area = getLocalBounds();
    panel.setBounds(area);
    // Header and footer are cut to the height that is left, header first. At a height of 50 with
    // no secondary text, the header takes 40 and the footer gets 10.
    header.setBounds(area.removeFromTop(std::min(ceilToInt(header.getMinimumHeight()), area.getHeight())));
    if (footer.isVisible())
        footer.setBounds(area.removeFromBottom(std::min(ceilToInt(footer.getMinimumHeight()), area.getHeight())));

    const auto inner = contentPadding.subtractedFrom(area.toFloat()).getSmallestIntegerContainer();
    // When scrolling, only the viewport is sized here; the subclass sets the content's size, which
    // may be taller.
    if (scrollable)
        scrollContainer.setBounds(inner);
    else
        content.setBounds(inner);

    shadow.path = panel.getFillPath();
    // The path comes in the panel's coordinates and is moved to the dialog's. The shadow's bounds
    // are updated after that, since they follow from the path.
    shadow.path.applyTransform(juce::AffineTransform::translation(panel.getPosition().toFloat()));
    shadow.updateBounds();
    shadow.updateVisibility();
    shadow.repaint();
}

void ModalDialog::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    const auto background = findColour(dialogBackgroundColourId, true);
    panel.setColour(korvalund::BorderedPanel::backgroundColourId, background);
    panel.setColour(korvalund::BorderedPanel::borderColourId, background);
    content.setColour(korvalund::labelTextColourId, findColour(dialogTextColourId, true));
    shadow.shadowChanged();
    panel.repaint();
}

// A new parent can supply other colours, or the first valid look and feel.
void ModalDialog::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
