/*
 * Builds the content of the about window: an icon, a section for the application, one for the
 * connected device, a licence link and the legal notices. Texts come from the model and the
 * project information, and a version row with an empty text hides itself and takes no height. One
 * flex column, made anew by buildLayout, serves both to compute the window's height and to place
 * the components, so the two cannot drift apart. When a device comes or goes, the sections change
 * first, then the size is computed again, and the children are laid out even if the size stays the
 * same.
 */
#include "app/AboutContent.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/platform/ProjectInfo.h"

#include <algorithm>
#include <cmath>

#ifndef KC_WEBSITE_URL
// With no site defined, licenceTermsAddress returns an empty string and the link gets an empty
// URL.
#define KC_WEBSITE_URL ""
#endif

namespace tamberly
{

namespace
{

// Passed as the width when measuring a text that should stay on one line: no text reaches it, so
// the height returned is that of a single line.
constexpr float unlimitedWidth = 10'000'000.0f;
constexpr int horizontalInset = 32;
constexpr int verticalInset = 16;

// The three spacers of the column, 16, 8 and 4 high.
const juce::FlexItem& spacer(int height)
{
    // Static items, so a reference can be returned; the column stores copies. Any height other
    // than 16 or 8 gives the 4 high spacer, so a new height needs its own item.
    static const juce::FlexItem full = juce::FlexItem().withHeight(16.0f).withFlex(0.0f);
    static const juce::FlexItem half = juce::FlexItem().withHeight(8.0f).withFlex(0.0f);
    static const juce::FlexItem quarter = juce::FlexItem().withHeight(4.0f).withFlex(0.0f);
    return height == 16 ? full : height == 8 ? half : quarter;
}

// The rights notice carries the year the window was built in, after the copyright sign.
juce::String withYear(const juce::String& notice)
{
    // Written as UTF-8 bytes so that the result does not depend on the source file's encoding. A
    // notice without the sign comes back unchanged, and one with several signs gets the year after
    // each.
    const juce::String sign(juce::CharPointer_UTF8("\xc2\xa9"));
    return notice.replace(sign, sign + " " + juce::String(juce::Time::getCurrentTime().getYear()));
}

juce::String licenceTermsAddress()
{
    const juce::String site(KC_WEBSITE_URL);
    // Slashes at the end of the site are trimmed first, so the path's own leading slash does not
    // become a double one.
    return site.isEmpty() ? juce::String() : site.trimCharactersAtEnd("/") + "/en/korvalund-technology-license-terms";
}

} // namespace

// Falls back to the project's name when no JUCE application object exists, as when the content is
// built outside a running application.
juce::String getApplicationName()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        return application->getApplicationName();
    return korvalund::getProjectName();
}

// Draws at twice the logical size, so a 64 point icon is a 128 pixel image and stays sharp on
// dense displays. All measures are fractions of that size, so the picture scales as a whole.
juce::Image getAppIcon(int logicalSize)
{
    // A dark rounded tile with a level knob and its ring of lit steps.
    const auto size = logicalSize * 2;
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size));
    const auto tile = area.reduced(size * 0.04f);
    g.setGradientFill(juce::ColourGradient(
        juce::Colour(0xff3a3d44), tile.getTopLeft(), juce::Colour(0xff17181b), tile.getBottomRight(), false));
    g.fillRoundedRectangle(tile, size * 0.22f);

    const auto centre = area.getCentre();
    const auto ringRadius = size * 0.32f;
    constexpr int steps = 11;
    for (int step = 0; step < steps; ++step)
    {
        // Spreads the steps over 270 degrees, clockwise from the top: step 0 lies at -135 degrees,
        // step 5 at 0, straight up, and step 10 at 135.
        const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * step / (steps - 1));
        const auto point = centre.getPointOnCircumference(ringRadius, angle);
        g.setColour(step < 8 ? juce::Colour(0xff4fd18b) : juce::Colour(0xff5a5d66));
        g.fillEllipse(juce::Rectangle<float>(size * 0.06f, size * 0.06f).withCentre(point));
    }
    const auto knob = juce::Rectangle<float>(size * 0.42f, size * 0.42f).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(
        juce::Colour(0xffe9eaec), knob.getTopLeft(), juce::Colour(0xff9a9ca3), knob.getBottomRight(), false));
    g.fillEllipse(knob);
    // The same formula with step 7, the last lit one since steps 0 to 7 are lit: -0.75 + 1.05 =
    // 0.3 pi, or 54 degrees. Change this 7 together with the 8 in the loop, or the pointer and the
    // ring disagree.
    const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * 7.0f / (steps - 1));
    g.setColour(juce::Colour(0xff17181b));
    g.drawLine(juce::Line<float>(centre.getPointOnCircumference(size * 0.05f, angle),
                   centre.getPointOnCircumference(size * 0.18f, angle)),
        size * 0.035f);
    return image;
}

juce::String formatFirmwareVersion(const std::optional<juce::String>& version)
{
    if (! version.has_value())
        return {};
    juce::StringArray parts;
    parts.addTokens(*version, ".", "\"");
    while (parts.size() < 4)
        parts.add("0");
    return parts.joinIntoString(".");
}

// A row's title reaches to the version beside it, which an outline round the whole title would
// cross.
juce::Rectangle<int> AboutContent::Text::getFocusOutlineArea() const
{
    if (isWrappingEnabled())
        return {};
    // Rounded up so the outline does not cut into the last letter, and capped at the label's width
    // when the text is wider. The rectangle is then placed by the label's own justification, so it
    // follows left, centred or right text.
    const auto textWidth = std::min(getWidth(), static_cast<int>(std::ceil(getMinimumWidth())));
    return getJustificationType().appliedToRectangle(juce::Rectangle<int>(textWidth, getHeight()), getLocalBounds());
}

// The row is itself the title label, and the version label is its sibling in the parent, not its
// child. Hence both need their own visibility, focus and place in the layout. They are added
// hidden, and updateVisibility shows them only if there is a version.
AboutContent::NamedVersion::NamedVersion(juce::Component& parent, const TitleAndVersion& texts)
    : Text(texts.title, bodyMediumFontId)
    , versionLabel(texts.version, bodyMediumFontId)
{
    setWantsKeyboardFocus(true);
    versionLabel.setWantsKeyboardFocus(true);
    parent.addChildComponent(*this);
    parent.addChildComponent(versionLabel);
    updateVisibility();
}

void AboutContent::NamedVersion::update(const juce::String& version)
{
    versionLabel.setText(version);
    updateVisibility();
}

// The version's text alone decides: title and version appear and vanish together, so no title is
// left without a value.
void AboutContent::NamedVersion::updateVisibility()
{
    const auto shown = versionLabel.getText().isNotEmpty();
    setVisible(shown);
    versionLabel.setVisible(shown);
}

void AboutContent::NamedVersion::setComponentIDs(const TitleAndVersion& ids)
{
    setComponentID(ids.title);
    versionLabel.setComponentID(ids.version);
}

// Must agree with buildLayout: a hidden row reports 0 and lays out nothing, so the window shrinks
// by its height. Otherwise the taller of the two labels counts.
float AboutContent::NamedVersion::getRowHeight() const
{
    if (! versionLabel.isVisible())
        return 0.0f;
    return std::max(getMinimumHeight(unlimitedWidth), versionLabel.getMinimumHeight(unlimitedWidth));
}

juce::FlexBox AboutContent::NamedVersion::buildLayout()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    if (! versionLabel.isVisible())
        return row;
    // The title takes all the width left over, while the version keeps exactly the width of its
    // text, which puts it at the right edge.
    row.items.add(juce::FlexItem(*this)
                      .withFlex(1.0f)
                      .withMinWidth(getMinimumWidth())
                      .withHeight(getMinimumHeight(unlimitedWidth)));
    row.items.add(juce::FlexItem(versionLabel)
                      .withFlex(0.0f)
                      .withMinWidth(versionLabel.getMinimumWidth())
                      .withWidth(versionLabel.getMinimumWidth())
                      .withHeight(versionLabel.getMinimumHeight(unlimitedWidth)));
    return row;
}

// The section is its own title label. Its rows are added to the same parent and held by pointer,
// so their addresses stay put while the vector grows, as a component known to its parent must not
// move.
AboutContent::TitledVersion::TitledVersion(
    juce::Component& parent, const juce::String& title, int fontId, const std::vector<TitleAndVersion>& texts)
    : Text(title, fontId)
{
    setWantsKeyboardFocus(true);
    setJustificationType(juce::Justification::centred);
    parent.addAndMakeVisible(*this);
    for (const auto& text : texts)
        rows.push_back(std::make_unique<NamedVersion>(parent, text));
}

// Versions are matched to rows by position, so callers must pass them in the order given to the
// constructor. Surplus entries on either side are ignored.
void AboutContent::TitledVersion::update(const juce::String& title, const std::vector<juce::String>& versions)
{
    setText(title);
    for (std::size_t index = 0; index < rows.size() && index < versions.size(); ++index)
        rows[index]->update(versions[index]);
}

// Rows decide for themselves through updateVisibility, so one with an empty version stays hidden
// even when its section is shown.
void AboutContent::TitledVersion::show()
{
    setVisible(true);
    for (auto& row : rows)
        row->updateVisibility();
}

void AboutContent::TitledVersion::hide()
{
    setVisible(false);
    for (auto& row : rows)
    {
        // Hidden directly, because updateVisibility would bring back a row whose version text is
        // still set. The texts are kept, so a later update of a row can make it visible again.
        row->setVisible(false);
        const_cast<Text&>(row->getVersionLabel()).setVisible(false);
    }
}

void AboutContent::TitledVersion::setComponentIDs(
    const juce::String& sectionId, const std::vector<TitleAndVersion>& ids)
{
    setComponentID(sectionId);
    for (std::size_t index = 0; index < rows.size() && index < ids.size(); ++index)
        rows[index]->setComponentIDs(ids[index]);
}

void AboutContent::TitledVersion::lookAndFeelChanged()
{
    // The colour is looked up only once a suitable look and feel is in reach; before that the
    // lookup is skipped.
    if (LookAndFeel::isValid(*this))
        setColour(korvalund::labelTextColourId, findColour(aboutVersionTextColourId, true));
}

// A component without its own look and feel takes its parent's, so a new parent can mean new
// colours, and the text colour is fetched again.
void AboutContent::TitledVersion::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

AboutContent::AboutContent(const Model& modelToFollow)
    : model(modelToFollow)
    , applicationSection(*this, getApplicationName(), korvalund::h5FontId,
          { appVersion(), { localise(strings::driverVersion), driverVersion(modelToFollow) } })
    , deviceSection(*this, productName(modelToFollow), h6FontId,
          { { localise(strings::firmwareVersion), firmwareVersionForDisplay(modelToFollow) },
              { localise(strings::serialNumber), serialNumber(modelToFollow) } })
    , acknowledgements(localise(strings::acknowledgements), juce::URL(licenceTermsAddress()), linkMediumFontId)
    , copyrightNotice(withYear(localise(strings::copyrightNotice)), bodyMediumFontId)
    , intellectualPropertyNotice(localise(strings::intellectualPropertyNotice), captionFontId)
{
    model.addListener(*this, true);

    icon.setImage(getAppIcon(iconSize), juce::RectanglePlacement::centred);
    // The icon is decoration, so screen readers pass over it.
    icon.setAccessible(false);
    addAndMakeVisible(icon);
    addAndMakeVisible(acknowledgements);
    addAndMakeVisible(copyrightNotice);
    addAndMakeVisible(intellectualPropertyNotice);

    // Wrapping has to be on before updateSize below, since the measured heights depend on it.
    deviceSection.setWrappingEnabled(true);
    copyrightNotice.setJustificationType(juce::Justification::centred);
    copyrightNotice.setWrappingEnabled(true);
    copyrightNotice.setWantsKeyboardFocus(true);
    intellectualPropertyNotice.setColour(korvalund::labelTextColourId, LookAndFeel::getColourScheme(*this).grey8);
    intellectualPropertyNotice.setJustificationType(juce::Justification::centred);
    intellectualPropertyNotice.setWrappingEnabled(true);
    intellectualPropertyNotice.setWantsKeyboardFocus(true);

    applicationSection.setComponentIDs("aboutPageApplicationVersionSectionTitle",
        { { "aboutPageApplicationVersionTitle", "aboutPageApplicationVersion" },
            { "aboutPageDriverVersionTitle", "aboutPageDriverVersion" } });
    deviceSection.setComponentIDs("aboutPageDeviceVersionSectionTitle",
        { { "aboutPageDeviceVersionTitle", "aboutPageDeviceVersion" },
            { "aboutPageDeviceSerialTitle", "aboutPageDeviceSerial" } });
    acknowledgements.setComponentID("aboutPageAcknowledgements");
    copyrightNotice.setComponentID("aboutPageCopyrightNotice");
    intellectualPropertyNotice.setComponentID("aboutPageIntellectualPropertyNotice");
    icon.setComponentID("aboutPageIcon");

    // The section was made visible in its constructor, so without a device it is hidden here,
    // before the first size is computed.
    if (! model.hasDevice())
        deviceSection.hide();
    focusOutline.setAlwaysOnTop(true);
    addAndMakeVisible(focusOutline);
    // Comes last because it measures the children, so their texts, wrapping and visibility must be
    // final.
    updateSize();
}

AboutContent::~AboutContent()
{
    model.removeListener(*this);
}

// This and the next helpers turn a missing value into an empty string, the form that the rows read
// as nothing to show.
juce::String AboutContent::productName(const Model& model)
{
    const auto name = model.getProductName();
    return name.has_value() ? name->full() : juce::String();
}

juce::String AboutContent::serialNumber(const Model& model)
{
    return model.getDeviceSerialNumber().value_or(juce::String());
}

juce::String AboutContent::driverVersion(const Model& model)
{
    return model.getDriverVersion().value_or(juce::String());
}

juce::String AboutContent::firmwareVersionForDisplay(const Model& model)
{
    return formatFirmwareVersion(model.getDeviceFirmwareVersion());
}

AboutContent::TitleAndVersion AboutContent::appVersion()
{
    return { localise(strings::appVersion), korvalund::getProjectVersion() };
}

juce::FlexBox AboutContent::buildLayout()
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignContent = juce::FlexBox::AlignContent::stretch;
    column.alignItems = juce::FlexBox::AlignItems::center;
    column.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;

    // Each item is as high as its text needs, and never less: a text squeezed below its font's
    // height loses the bottoms of its g, p and y.
    const auto fixed = [](juce::Component& component, float itemWidth, float itemHeight)
    {
        // No flex and a minimum equal to the height keep the item from growing or shrinking when
        // the window is higher or lower than the column.
        return juce::FlexItem(component)
            .withWidth(itemWidth)
            .withHeight(itemHeight)
            .withMinHeight(itemHeight)
            .withFlex(0.0f);
    };
    // The column refers to the rows' boxes: they live in the content until the next layout. A
    // row's box takes its height as well as its least height, so that the window's size counts it.
    std::size_t nextRow = 0;
    const auto row = [this, &nextRow](NamedVersion& version)
    {
        // Slots are handed out in call order, starting again at 0 for each layout. The three calls
        // below use 0, 1 and 2, so a further row needs another slot in rowLayouts.
        auto& box = rowLayouts[nextRow++];
        box = version.buildLayout();
        const auto height = version.getRowHeight();
        return juce::FlexItem(box)
            .withWidth(static_cast<float>(itemWidth))
            .withHeight(height)
            .withMinHeight(height)
            .withFlex(0.0f);
    };
    const auto width248 = static_cast<float>(itemWidth);

    column.items.add(spacer(16));
    column.items.add(fixed(icon, iconSize, iconSize));
    column.items.add(spacer(16));
    column.items.add(fixed(applicationSection, width248, applicationSection.getMinimumHeight(width248)));
    column.items.add(spacer(8));
    column.items.add(row(applicationSection.getRow(0)));
    column.items.add(spacer(16));
    column.items.add(fixed(deviceSection, width248, deviceSection.getMinimumHeight(width248)));
    column.items.add(spacer(8));
    column.items.add(row(deviceSection.getRow(0)));
    column.items.add(spacer(4));
    column.items.add(row(deviceSection.getRow(1)));
    // The only item that grows. It takes up spare height, so the link and notices stay at the
    // bottom while the window is higher than its content, as during the resize animation.
    column.items.add(juce::FlexItem().withFlex(1.0f));
    column.items.add(spacer(16));
    column.items.add(
        fixed(acknowledgements, acknowledgements.getMinimumWidth(), acknowledgements.getMinimumHeight(unlimitedWidth)));
    column.items.add(spacer(16));
    column.items.add(fixed(copyrightNotice, width248, copyrightNotice.getMinimumHeight(width248)));
    column.items.add(spacer(16));
    column.items.add(fixed(intellectualPropertyNotice, static_cast<float>(noticeWidth),
        intellectualPropertyNotice.getMinimumHeight(static_cast<float>(noticeWidth))));
    column.items.add(spacer(16));
    return column;
}

juce::Rectangle<int> AboutContent::computeSize()
{
    // Starts with the top and bottom insets, 2 x 16, which resized takes off again; change them
    // together. Items without a height, such as the growing gap, hold a negative value and are
    // counted as 0. The spacers add 132, so the window is 164 high before the icon and texts.
    float height = 32.0f;
    for (const auto& item : buildLayout().items)
        height += std::max(0.0f, item.height);
    return { 0, 0, width, juce::roundToInt(height) };
}

void AboutContent::updateSize()
{
    const auto size = computeSize();
    // Off screen there is nothing to animate, so the size is set at once. On screen the width
    // jumps and only the height is animated; each step that changes the size lays the children out
    // again through resized.
    if (! isShowing())
    {
        setSize(size.getWidth(), size.getHeight());
        return;
    }
    setSize(size.getWidth(), getHeight());
    juce::Desktop::getInstance().getAnimator().animateComponent(this, size, 1.0f, resizeDuration, false, 0.0, 0.0);
}

void AboutContent::resized()
{
    const auto area = getLocalBounds().reduced(horizontalInset, verticalInset);
    buildLayout().performLayout(area.withSize(std::max(0, area.getWidth()), std::max(0, area.getHeight())));
    // The outline spans the whole content, insets included, so it can be drawn round any child.
    focusOutline.setBounds(getLocalBounds());
}

void AboutContent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(aboutBackgroundColourId, true));
}

void AboutContent::onTamberlyDeviceConnected()
{
    applicationSection.update(getApplicationName(), { korvalund::getProjectVersion(), driverVersion(model) });
    // The order follows the constructor's rows, firmware first and then serial number. The new
    // texts must be in place before updateSize measures them.
    deviceSection.update(productName(model), { firmwareVersionForDisplay(model), serialNumber(model) });
    deviceSection.show();
    // If the new size equals the old one, JUCE does not call resized, though the texts may have
    // changed; hence the explicit call after it.
    updateSize();
    if (! getLocalBounds().isEmpty())
        resized();
}

void AboutContent::onTamberlyDeviceDisconnected()
{
    deviceSection.hide();
    // The product name is cleared as well, because the title stays in the column while hidden and
    // its text still determines the height it takes there.
    deviceSection.setText(juce::String());
    updateSize();
    if (! getLocalBounds().isEmpty())
        resized();
}

} // namespace tamberly
