#pragma once

// The frame of every dialog: a bordered panel with a drop shadow, a header (title, secondary text,
// close button), the dialog's content, optionally inside a scroll container, and a footer with two
// buttons that starts hidden. Each dialog is the one of its kind: the dialog host decides when it
// shows; the dialog lays itself out, reports the size it needs and closes itself by its kind.
// Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/navigation/ScrollContainer.h"
#include "ui/buttons/TextButtonStyles.h"

#include "model/Modal.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"
#include "korvalund/widgets/ShadowComponent.h"

namespace tamberly
{

class ModalDialog : public juce::Component
{
public:
    struct Style
    {
        float cornerRadius = 8.0f;
        int titleFontId = 0;
        bool showTitle = true;
    };

    class Header : public juce::Component
    {
    public:
        using ChildComponentIds = componentIds::ModalDialogHeaderIds;

        Header(const juce::String& title, const korvalund::ActionDispatcher& dispatcher, const Style& style);
        ~Header() override;

        // Runs before the close button dispatches its dismissal.
        std::function<void()> onClose;

        void setText(const juce::String& text);
        void setSecondaryText(const juce::String& text);
        void setCloseButtonVisible(bool shouldBeVisible);

        // 40, and the secondary line's height when there is one.
        float getMinimumHeight() const;
        float getTitleMinimumWidth() const;
        float getCloseButtonMinimumWidth() const;

        const korvalund::Label& getTitle() const noexcept { return title; }
        const korvalund::Label& getSecondaryText() const noexcept { return secondaryText; }
        IconButton& getCloseButton() noexcept { return closeButton; }

        void resized() override;
        void paint(juce::Graphics& g) override;
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;

    private:
        korvalund::ActionDispatcher dispatcher;
        korvalund::Label title;
        korvalund::Label secondaryText;
        IconButton closeButton;
    };

    class Footer : public juce::Component
    {
    public:
        using ChildComponentIds = componentIds::ModalDialogFooterIds;

        Footer();
        ~Footer() override;

        PrimaryButton& getPrimaryButton() noexcept { return primaryButton; }
        SecondaryButton& getSecondaryButton() noexcept { return secondaryButton; }

        // The taller button and 16 above and below it.
        float getMinimumHeight() const;

        void resized() override;
        void paint(juce::Graphics& g) override;
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;

    private:
        PrimaryButton primaryButton;
        SecondaryButton secondaryButton;
    };

    ModalDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher,
        const Style& style);
    ~ModalDialog() override;

    Modal::Dialog getKind() const noexcept { return kind; }

    Header& getHeader() noexcept { return header; }
    const Header& getHeader() const noexcept { return header; }
    Footer& getFooter() noexcept { return footer; }
    const Footer& getFooter() const noexcept { return footer; }
    void setFooterVisible(bool shouldBeVisible);

    void setHeaderText(const juce::String& text) { header.setText(text); }
    void setContentPadding(const juce::BorderSize<float>& padding);
    juce::BorderSize<float> getContentPadding() const noexcept { return contentPadding; }
    void setScrollable(bool shouldScroll);
    bool isScrollable() const noexcept { return scrollable; }
    // Whether the user may close the dialog himself: shows or hides the close button.
    void setUserDismissible(bool isDismissible);

    juce::Component& getContentComponent() noexcept { return content; }
    ScrollContainer& getContentScrollContainer() noexcept { return scrollContainer; }

    virtual float getMinimumWidth() const;
    // The dialog's height at that width.
    virtual float getMinimumHeight(float width) const;

    // Its own host closed it: the user answered or dismissed it, code closed its kind, or another
    // dialog took its place. A dialog that another covers for a while has not closed.
    virtual void hasClosed() { }

    // Where the keyboard goes as the dialog opens: into its first text field that takes typing, its
    // text selected, so that the user types at once and Return confirms; else to its first control.
    void grabInitialFocus();

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

protected:
    // The header's and, when shown, the footer's heights.
    float getFrameHeight() const;
    // Closes this dialog and no other, as its own buttons do: the user's answer, or the end of
    // what his answer began (a preset written, a phone paired), and so his closing.
    void close() const;

private:
    // The content's own colour: the kit label colour inside it follows the dialog's text colour.
    struct Content : juce::Component
    {
    };

    const Modal::Dialog kind;
    const korvalund::ActionDispatcher bus;
    korvalund::BorderedPanel panel;
    Header header;
    Content content;
    ScrollContainer scrollContainer;
    Footer footer;
    korvalund::OuterShadowComponent shadow { *this };
    juce::BorderSize<float> contentPadding { 16.0f };
    bool scrollable = false;
};

} // namespace tamberly
