/*
 * Tests the arithmetic that turns a row of mixer inputs and a bus into left and right gains, and
 * the rules that keep mutes and solos consistent. Rows are passed by value semantics: the
 * functions return a new row, and the tests compare it with the one passed in. For linked stereo
 * pairs, the balance step first rewrites the levels and pans of the row, and its result then goes
 * into the same solver as an ordinary row.
 */
#include "vov/behaviours/MixCoefficients.h"
#include "vov/routing/MixerInputIndices.h"
#include "vov/t4gmixer/MixSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace mixSolverTests
{

namespace
{

using t4gmixer::ChannelParams;
using t4gmixer::Mute;
using t4gmixer::Solo;

// A NaN or infinite level has to come out as silence, because a gain that is not finite could not
// be sent on as a coefficient.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The input's own mute and solo stay off even when it is effectively muted. A silent result
// therefore shows that the solver follows the effective mute. The same helper also builds buses.
ChannelParams input(float levelDb, float pan, bool effectivelyMuted = false)
{
    return { levelDb, pan, Mute::off, Solo::off, t4gmixer::toMute(effectivelyMuted) };
}

TEST(MixSolver, ThePanLawsQuarterTurnIsTheSinglePrecisionOne)
{
    // Compared exactly, not within a tolerance: the expected coefficients in this file were
    // computed with single-precision constants, and a pi of another precision could shift their
    // last digits.
    EXPECT_EQ(t4gmixer::pi, std::acos(-1.0f));
    EXPECT_EQ(t4gmixer::halfPi, std::acos(-1.0f) * 0.5f);
}

// The expected values come from tests/oracles/mix_coefficients.py, which redoes the float32
// arithmetic step by step in double precision, rounding each step; paste its output here.
TEST(MixSolver, CoefficientsMatchTheIndependentlyComputedTable)
{
    struct Case
    {
        const char* name;
        float levelDb;
        float pan;
        bool effectivelyMuted;
        float busLevelDb;
        bool busEffectivelyMuted;
        // Worked for "half right at -6 dB": the gain is 10^(-6/20) = 0.5012, and pan 0.5 gives the
        // angle (0.5 + 1) / 2 * pi/2 = 3pi/8. Left is 0.5012 * cos(3pi/8) = 0.1918 and right is
        // 0.5012 * sin(3pi/8) = 0.4630. Pans beyond -1 or 1 act like the nearest end.
        float left;
        float right;
    };
    // clang-format off
    const Case cases[] = {
        { "centred at 0 dB", 0.0f, 0.0f, false, 0.0f, false, 0.7071067690849304f, 0.7071067690849304f },
        { "hard left", 0.0f, -1.0f, false, 0.0f, false, 1.0f, 0.0f },
        { "hard right", 0.0f, 1.0f, false, 0.0f, false, 0.0f, 1.0f },
        { "beyond hard left", 0.0f, -2.0f, false, 0.0f, false, 1.0f, 0.0f },
        { "beyond hard right", 0.0f, 5.0f, false, 0.0f, false, 0.0f, 1.0f },
        { "half right at -6 dB", -6.0f, 0.5f, false, 0.0f, false, 0.19179604947566986f, 0.46303659677505493f },
        { "bus at -6 dB", 0.0f, 0.0f, false, -6.0f, false, 0.3543928563594818f, 0.3543928563594818f },
        { "input and bus levels multiply", -10.0f, -0.25f, false, -3.0f, false, 0.18614286184310913f, 0.12437668442726135f },
        { "exactly -128 dB is not silence", -128.0f, -1.0f, false, 0.0f, false, 3.9810709040466463e-07f, 0.0f },
        { "below -128 dB is silence", -128.5f, 0.0f, false, 0.0f, false, 0.0f, 0.0f },
        { "muted input", 0.0f, 0.0f, true, 0.0f, false, 0.0f, 0.0f },
        { "muted bus", 0.0f, 0.0f, false, 0.0f, true, 0.0f, 0.0f },
        { "level not a number", nan, 0.0f, false, 0.0f, false, 0.0f, 0.0f },
        { "infinite level", inf, 0.0f, false, 0.0f, false, 0.0f, 0.0f },
        { "overflowing level", 1000.0f, 0.0f, false, 0.0f, false, 0.0f, 0.0f },
        { "infinite bus level", 0.0f, 0.0f, false, inf, false, 0.0f, 0.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto coefficients = t4gmixer::solveChannelCoefficients(
            input(c.levelDb, c.pan, c.effectivelyMuted), input(c.busLevelDb, 0.0f, c.busEffectivelyMuted));
        // This comparison allows a few units in the last place, since the sine, cosine and power
        // functions may round differently between maths libraries.
        EXPECT_FLOAT_EQ(coefficients.left, c.left);
        EXPECT_FLOAT_EQ(coefficients.right, c.right);
    }
}

TEST(MixSolver, TheBusContributesOnlyItsLevelAndEffectiveMute)
{
    const std::vector row { input(0.0f, -1.0f), input(-6.0f, 0.0f), input(0.0f, 1.0f, true) };
    // Pan hard right, mute on and solo on would all change the result if the solver read them. The
    // effective mute is off, so the bus must still sound.
    const ChannelParams bus { -6.0f, 1.0f, Mute::on, Solo::on, Mute::off };

    const auto coefficients = t4gmixer::solveMixCoefficients(row, bus);
    ASSERT_EQ(coefficients.size(), row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The reference bus has the same level but a centred pan and no mute or solo. Exact
        // equality with it proves that those fields of the bus had no influence.
        EXPECT_EQ(coefficients[i], t4gmixer::solveChannelCoefficients(row[i], input(-6.0f, 0.0f)));
    }
    // Input 0 is hard left at 0 dB, so its left gain is the bus gain alone, 10^(-6/20) = 0.5012.
    EXPECT_FLOAT_EQ(coefficients[0].left, 0.5011872053146362f);
    EXPECT_EQ(coefficients[2], t4gmixer::StereoChannelCoefficients {});

    auto mutedBus = bus;
    // The bus already had its own mute on above and was heard. Setting the effective mute is what
    // silences the whole row.
    mutedBus.effectiveMute = Mute::on;
    for (const auto& silent : t4gmixer::solveMixCoefficients(row, mutedBus))
        EXPECT_EQ(silent, t4gmixer::StereoChannelCoefficients {});
}

// One action on one input, with the effective mutes of the whole row expected after it. Steps of a
// case build on each other, so their order is part of the case.
struct Step
{
    enum class Kind
    {
        mute,
        solo
    } kind;
    int index;
    bool on;
    std::vector<int> effectiveMutes;
};

// Gives back a new row and leaves the argument as it was, which lets the caller keep the earlier
// row for comparison.
std::vector<ChannelParams> applied(const std::vector<ChannelParams>& row, const Step& step)
{
    if (step.kind == Step::Kind::mute)
        return t4gmixer::withMuteApplied(row, step.index, t4gmixer::toMute(step.on));
    return t4gmixer::withSoloApplied(row, step.index, step.on ? Solo::on : Solo::off);
}

std::vector<int> effectiveMutesOf(const std::vector<ChannelParams>& row)
{
    std::vector<int> mutes;
    for (const auto& channel : row)
        mutes.push_back(static_cast<int>(channel.effectiveMute));
    return mutes;
}

TEST(MixSolver, MutesAndSolosKeepEveryEffectiveMuteConsistent)
{
    using enum Step::Kind;
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // Traced for the second case: muting input 0 gives 1 0 0. Soloing it gives 0 1 1, as a solo
    // overrides the input's own mute and silences the others. Muting it again gives 1 1 1,
    // although its mute was already on, and the solo still holds the other two silent.
    const Case cases[] = {
        { "a solo silences the others and unsoloing restores them",
            { { solo, 1, true, { 1, 0, 1 } }, { solo, 1, false, { 0, 0, 0 } } } },
        { "a soloed input is heard though muted, until muted again",
            { { mute, 0, true, { 1, 0, 0 } }, { solo, 0, true, { 0, 1, 1 } }, { mute, 0, true, { 1, 1, 1 } } } },
        { "muting beside two solos changes only the muted input",
            { { solo, 0, true, { 0, 1, 1 } }, { solo, 1, true, { 0, 0, 1 } }, { mute, 2, true, { 0, 0, 1 } },
                { mute, 2, false, { 0, 0, 1 } } } },
        { "unsoloing one of two solos leaves the other as it was",
            { { solo, 0, true, { 0, 1, 1 } }, { solo, 1, true, { 0, 0, 1 } }, { solo, 0, false, { 1, 0, 1 } } } },
        { "a mute never reaches another input",
            { { mute, 1, true, { 0, 1, 0 } }, { mute, 0, true, { 1, 1, 0 } }, { mute, 1, false, { 1, 0, 0 } } } },
        { "the last solo gone, every input follows its own mute",
            { { mute, 2, true, { 0, 0, 1 } }, { solo, 0, true, { 0, 1, 1 } }, { solo, 0, false, { 0, 0, 1 } } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector row(3, input(0.0f, 0.0f));
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Taken before the step so that the loop below can show that the other inputs keep
            // their own mute and solo. Just their effective mutes may change through a neighbour.
            const auto before = row;
            row = applied(row, c.steps[i]);
            EXPECT_EQ(effectiveMutesOf(row), c.steps[i].effectiveMutes);
            for (std::size_t j = 0; j < row.size(); ++j)
                if (static_cast<int>(j) != c.steps[i].index)
                {
                    EXPECT_EQ(row[j].mute, before[j].mute);
                    EXPECT_EQ(row[j].solo, before[j].solo);
                }
        }
    }
}

TEST(MixSolver, AnInputOutsideTheListThrowsAndLeavesItAlone)
{
    const std::vector row(2, input(0.0f, 0.0f));
    // The two nearest invalid indices for a row of two: one before the start and one past the end.
    for (const int index : { -1, 2 })
    {
        SCOPED_TRACE(index);
        EXPECT_THROW(t4gmixer::withMuteApplied(row, index, Mute::on), std::out_of_range);
        EXPECT_THROW(t4gmixer::withSoloApplied(row, index, Solo::on), std::out_of_range);
    }
    EXPECT_EQ(row, std::vector(2, input(0.0f, 0.0f)));
}

// Mixer destinations 768 to 771 are mixer inputs 0 to 3; sources 1 and 2 are a pair.
class Balance : public ::testing::Test
{
protected:
    static vov::Channel<vov::DestinationId> mixerInput(int id)
    {
        return { vov::DestinationId(id), vov::ChannelType::mixer, static_cast<std::uint16_t>(id), "Mixer", "" };
    }

    static vov::Routing routing(int source, int destination)
    {
        return { vov::ValidSourceId(source), vov::ValidDestinationId(destination) };
    }

    // The position in this list fixes the mixer input index, so 768 is input 0 and 771 is input 3.
    const std::vector<vov::Channel<vov::DestinationId>> destinations { mixerInput(768), mixerInput(769),
        mixerInput(770), mixerInput(771) };
    // The first id is the left side of the pair and the second the right. Swapping them would swap
    // which input is panned hard left.
    const std::vector<vov::SourceLink> links { { vov::SourceId(1), vov::SourceId(2), "1/2", "1/2" } };
};

// Oracle output as above.
TEST_F(Balance, LinkedPairsAreHardPannedWithTheBalanceLoweringOneSide)
{
    // In the hard right case the left input is floored at -128 dB and the bus adds -6 dB, giving
    // 10^(-134/20) = 1.995e-7. The right input keeps its -3 dB, so it ends at -9 dB, or 0.3548.
    struct Case
    {
        const char* name;
        float leftLevelDb;
        float rightLevelDb;
        float pan;
        float busLevelDb;
        t4gmixer::StereoChannelCoefficients left;
        t4gmixer::StereoChannelCoefficients right;
    };
    // clang-format off
    const Case cases[] = {
        { "centred pair keeps both levels", -6.0f, -6.0f, 0.0f, 0.0f, { 0.5011872053146362f, 0.0f }, { 0.0f, 0.5011872053146362f } },
        { "balance at 0.5 lowers the left by sin(pi/8)", 0.0f, 0.0f, 0.5f, 0.0f, { 0.3826834261417389f, 0.0f }, { 0.0f, 1.0f } },
        { "balance at -0.5 lowers the right by sin(pi/8)", 0.0f, 0.0f, -0.5f, 0.0f, { 1.0f, 0.0f }, { 0.0f, 0.3826834261417389f } },
        { "balance hard right floors the left at -128 dB", -3.0f, -3.0f, 1.0f, -6.0f, { 1.9952618401930522e-07f, 0.0f }, { 0.0f, 0.3548133671283722f } },
    };
    // clang-format on
    // The pair sits on inputs 3 (left) and 1 (right): the link's order decides, not the inputs'.
    const auto indices = vov::MixerInputIndices::build(destinations, { routing(1, 771), routing(2, 769) });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Inputs 0 and 2 take no part in the pair and start below -128 dB, which the solver treats
        // as silence.
        std::vector row(4, input(-128.5f, 0.0f));
        row[3] = input(c.leftLevelDb, c.pan);
        // The right side gets a pan that differs from the left's. The centred case still keeps
        // both levels, so the balance is taken from the left side and this -0.75 is ignored.
        row[1] = input(c.rightLevelDb, -0.75f);
        const auto stored = row;

        const auto balanced = vov::withUpdatedBalanceCoefficients(row, indices, links);
        // The balanced row is for solving only. The row that was passed in must keep its pans, or
        // the pair would lose its balance setting.
        EXPECT_EQ(row, stored);
        EXPECT_EQ(balanced[3].pan, -1.0f);
        EXPECT_EQ(balanced[1].pan, 1.0f);

        const auto coefficients = t4gmixer::solveMixCoefficients(balanced, input(c.busLevelDb, 0.0f));
        EXPECT_FLOAT_EQ(coefficients[3].left, c.left.left);
        EXPECT_FLOAT_EQ(coefficients[3].right, c.left.right);
        EXPECT_FLOAT_EQ(coefficients[1].left, c.right.left);
        EXPECT_FLOAT_EQ(coefficients[1].right, c.right.right);
    }
}

TEST_F(Balance, PairsNotRoutedOnBothSidesOrNotActiveKeepTheirOwnPans)
{
    // The first two inputs have pans that differ from hard left and hard right, so any balancing
    // of them would show as a changed row.
    std::vector row { input(0.0f, 0.5f), input(0.0f, -0.5f), input(0.0f, 0.25f), input(0.0f, 0.0f) };

    // Source 1 has no mixer input here, so the pair is incomplete and source 2 on input 1 keeps
    // its pan.
    const auto oneSide = vov::MixerInputIndices::build(destinations, { routing(2, 769) });
    EXPECT_EQ(vov::withUpdatedBalanceCoefficients(row, oneSide, links), row);

    const auto bothSides = vov::MixerInputIndices::build(destinations, { routing(1, 768), routing(2, 769) });
    // The routing is complete but no link is passed, so the two inputs count as separate. The next
    // line adds the link and the row changes.
    EXPECT_EQ(vov::withUpdatedBalanceCoefficients(row, bothSides, {}), row);
    EXPECT_NE(vov::withUpdatedBalanceCoefficients(row, bothSides, links), row);

    const auto beyondTheRow = vov::MixerInputIndices::build(destinations, { routing(1, 768), routing(2, 771) });
    // Source 2 is routed to input 3, but the shortened row ends at input 2. The lookup must throw
    // rather than reach past the end.
    row.resize(3);
    EXPECT_THROW(vov::withUpdatedBalanceCoefficients(row, beyondTheRow, links), std::out_of_range);
}

} // namespace

} // namespace mixSolverTests
