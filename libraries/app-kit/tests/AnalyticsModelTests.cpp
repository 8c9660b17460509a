/*
 * Checks a model that keeps analytics consent and session state in a juce::ValueTree, so that
 * objects made on one tree share their values and hear each other's changes. Each test puts a
 * ScopedCommandLine in place before it reads consent, because the bypass argument changes what is
 * read.
 */
#include "korvalund/analytics/AnalyticsModel.h"
#include "korvalund/platform/CommandLine.h"

#include <gtest/gtest.h>

namespace korvalund::analytics
{
namespace analyticsModelTests
{

namespace
{

// Reads the value back from the model during the call, so the vectors show both how often the
// listener was called and what it could see at that moment.
struct CountingListener : Model::AnalyticsListener
{
    void consentChanged(Model& model) override { consents.push_back(model.getConsent()); }
    void sessionActiveChanged(Model& model) override { sessions.push_back(model.isSessionActive()); }

    std::vector<Model::Consent> consents;
    std::vector<bool> sessions;
};

TEST(AnalyticsModel, StoresConsentAndSessionWhereTheFileExpectsThem)
{
    const ScopedCommandLine commandLine({});
    juce::ValueTree tree("Analytics");
    Model model(tree);
    EXPECT_EQ(model.getConsent(), Model::Consent::notAsked);
    EXPECT_FALSE(model.isSessionActive());

    model.setConsent(Model::Consent::granted);
    model.setSessionActive(true);
    EXPECT_TRUE(static_cast<bool>(tree.getChildWithName("UserPreferences")["userConsentsToAnalytics"]));
    EXPECT_TRUE(static_cast<bool>(tree["isSessionActive"]));
    EXPECT_EQ(Model(tree).getConsent(), Model::Consent::granted) << "a second object reads the same tree";

    model.setConsent(Model::Consent::notAsked);
    EXPECT_EQ(model.getConsent(), Model::Consent::notAsked);
}

TEST(AnalyticsModel, BypassOnTheCommandLineReadsAsDenied)
{
    juce::ValueTree tree("Analytics");
    Model model(tree);
    model.setConsent(Model::Consent::granted);
    // Set only after consent was granted, so the denial has to come from reading, not from
    // storing.
    const ScopedCommandLine commandLine({ "--bypass-analytics" });
    EXPECT_EQ(model.getConsent(), Model::Consent::denied);
}

TEST(AnalyticsModel, ListenersOfEachObjectHearChangesMadeThroughAnother)
{
    const ScopedCommandLine commandLine({});
    juce::ValueTree tree("Analytics");
    Model first(tree);
    const Model second(first);
    CountingListener listener;
    second.addListener(listener);
    // Added twice on purpose: one entry per change below shows that a duplicate is not called
    // twice, and a single removal is enough.
    second.addListener(listener);

    first.setConsent(Model::Consent::denied);
    first.setConsent(Model::Consent::denied);
    first.setSessionActive(true);
    EXPECT_EQ(listener.consents, std::vector<Model::Consent> { Model::Consent::denied }) << "only real changes";
    EXPECT_EQ(listener.sessions, std::vector<bool> { true });

    second.removeListener(listener);
    first.setSessionActive(false);
    EXPECT_EQ(listener.sessions.size(), 1u);
}

} // namespace

} // namespace analyticsModelTests
} // namespace korvalund::analytics
